// What reaches the screen: every frame whole, although only what changed
// since the previous frame is presented.
#include "TransitionView/StyleCatalogue.h"
#include "ViewFixture.h"

namespace ls::test {
namespace {

Bitmap Pattern(int w, int h, int seed) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Set(x, y, static_cast<Pixel>((x * 37 + y * 11 + seed * 101) & 0xFF) << 16 |
                      static_cast<Pixel>((x * y + seed) & 0xFF) << 8 | static_cast<Pixel>(seed));
  return b;
}

class ScreenTest : public ViewTest {
 protected:
  int64_t presentedThisFrame = 0;
  std::vector<int64_t> presented;  // pixels presented per frame
  int mismatches = 0;

  void SetUp() override {
    ViewTest::SetUp();
    // No frame handlers: frames are invalidated as in the show.
    view.OnBeforeNewFrame = nullptr;
    view.OnAfterNewFrame = nullptr;
    window.onPresented = [this](const Rect& r) {
      presentedThisFrame += int64_t{r.Width()} * r.Height();
    };
    view.OnProgress = [this] {
      if (!(window.Screen() == view.ScreenBitmap())) ++mismatches;
      presented.push_back(presentedThisFrame);
      presentedThisFrame = 0;
    };
  }

  void Run(int style, int step, int seed) {
    view.SetStyle(static_cast<TShowStyle>(style));
    view.SetStep(static_cast<uint16_t>(step));
    view.SetPicture(Pattern(W, H, seed));
    presented.clear();
    presentedThisFrame = 0;
    view.Execute();
  }
};

TEST_F(ScreenTest, EveryFrameOfEveryStyleReachesTheScreenWhole) {
  for (int style = 0; style < kStyleCount; ++style) {
    mismatches = 0;
    Run(style, 7, 2 * style);
    Run(style, 9, 2 * style + 1);  // from a frame the previous run left
    view.SetReverse(true);
    Run(style, 11, 2 * style);
    view.SetReverse(false);
    EXPECT_EQ(mismatches, 0) << "style " << style;
  }
}

TEST_F(ScreenTest, ManualJumpsBackAndForthStillShowTheirFrame) {
  view.SetManual(true);
  for (int style : {5, 12, 47, 58, 84}) {
    mismatches = 0;
    view.SetStyle(static_cast<TShowStyle>(style));
    view.SetPicture(Pattern(W, H, style));
    view.Execute();
    for (int p : {30, 60, 20, 90, 10, 100}) view.SetProgress(p);
    view.Stop();
    EXPECT_EQ(mismatches, 0) << "style " << style;
  }
}

TEST_F(ScreenTest, AWipeSendsItsBandAndPiecesApartStayApart) {
  Run(0, 100, 1);  // a picture on screen first
  // "Reveal from left" in steps of 10 %: each frame past the first adds a
  // band of 4 columns of the 40. (A reset frame of the old image may come
  // first.)
  Run(kRevealFromLeft, 10, 2);
  ASSERT_GE(presented.size(), 10u);
  for (size_t i = presented.size() - 9; i + 1 < presented.size(); ++i)
    EXPECT_EQ(presented[i], 4 * H) << i;
  // "Reveal in from sides": two bands at opposite edges, not the width
  // between them.
  Run(12, 10, 3);
  ASSERT_GE(presented.size(), 10u);
  for (size_t i = presented.size() - 9; i + 1 < presented.size(); ++i)
    EXPECT_LE(presented[i], 6 * H) << i;
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace ls::test
