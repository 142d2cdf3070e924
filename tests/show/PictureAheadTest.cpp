// Slide pictures decoded ahead and away from the loop: the one asked for is
// handed over once, others are dropped, and a slow decoder holds up neither
// the keys nor the show's end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/headless/HeadlessWindow.h"
#include "show/PictureAhead.h"
#include "show/ScreensaverForm.h"
#include "tests/support/Packages.h"
#include "tests/support/Pictures.h"
#include "tests/support/Sounds.h"
#include "tests/support/Tool.h"

namespace ls {
namespace {

// A decoder that holds every request until the test releases it, then
// answers through the loop as a decoding thread does.
class HeldDecoder : public PictureDecoder {
 public:
  explicit HeldDecoder(EventLoop& loop) : loop_(loop) {}
  void Start(const PictureRequest& request, Done done) override {
    held_.push_back({request, std::move(done)});
    started.push_back(request.path);
  }
  size_t Held() const { return held_.size(); }
  // Answers the oldest request held with a small picture.
  void ReleaseOne() {
    auto [request, done] = std::move(held_.front());
    held_.erase(held_.begin());
    loop_.Post([done = std::move(done)] {
      LoadedPicture d;
      d.picture = Bitmap(16, 12);
      done(std::move(d));
    });
  }
  std::vector<std::string> started;

 private:
  EventLoop& loop_;
  std::vector<std::pair<PictureRequest, Done>> held_;
};

PictureRequest Request(const std::string& path) { return {path, {}}; }

class PictureAheadTest : public ::testing::Test {
 protected:
  HeadlessLoop loop{0};
  HeldDecoder decoder{loop};
  PictureAhead ahead{decoder};
  std::vector<std::string> got;
  PictureDecoder::Done Into(const std::string& name) {
    return [this, name](LoadedPicture d) { got.push_back(name + (d.picture ? "" : " failed")); };
  }
};

TEST_F(PictureAheadTest, APictureAskedAheadIsDecodedOnceAndHandedOverOnce) {
  ahead.Prefetch(Request("a.jpg"));
  ahead.Prefetch(Request("a.jpg"));  // already on its way
  decoder.ReleaseOne();
  loop.ProcessMessages();
  EXPECT_TRUE(got.empty());  // held until taken
  ahead.Take(Request("a.jpg"), Into("a"));
  EXPECT_EQ(got, (std::vector<std::string>{"a"}));
  // Let go once handed over: the next showing decodes again.
  ahead.Take(Request("a.jpg"), Into("again"));
  EXPECT_EQ(decoder.started, (std::vector<std::string>{"a.jpg", "a.jpg"}));
  decoder.ReleaseOne();
  loop.ProcessMessages();
  EXPECT_EQ(got, (std::vector<std::string>{"a", "again"}));
}

TEST_F(PictureAheadTest, ATakeWaitsForItsOwnPictureOnlyAndClearDropsEverything) {
  ahead.Prefetch(Request("a.jpg"));
  // Another picture is wanted (random order, or the window changed size):
  // the first one's result is dropped when it comes.
  ahead.Take(Request("b.jpg"), Into("b"));
  decoder.ReleaseOne();
  loop.ProcessMessages();
  EXPECT_TRUE(got.empty());
  decoder.ReleaseOne();
  loop.ProcessMessages();
  EXPECT_EQ(got, (std::vector<std::string>{"b"}));

  ahead.Take(Request("c.jpg"), Into("c"));
  ahead.Clear();
  decoder.ReleaseOne();
  loop.ProcessMessages();
  EXPECT_EQ(got, (std::vector<std::string>{"b"}));
}

TEST(ThreadPictureDecoder, DecodesOffTheLoopAndAnswersOnIt) {
  HeadlessLoop loop{0};
  SetApplication(&loop);
  test::Sandbox box;
  const std::string good = box.WriteFile("p.bmp", test::SolidBmp(8, 6, 0x00FF00));
  const std::string bad = box.WriteFile("q.bmp", "not a picture");
  std::vector<std::string> got;
  bool onLoopThread = true;
  {
    ThreadPictureDecoder decoder(loop);
    for (const std::string& path : {good, bad, box.Path("missing.bmp")})
      decoder.Start({path, {}}, [&](LoadedPicture d) {
        onLoopThread = onLoopThread && loop.IsMainThread();
        got.push_back(d.picture ? std::to_string(d.picture->Width())
                                : d.error == PictureError::kMissing ? "missing" : "undecodable");
      });
    // Real time: the decoding thread knows nothing of the loop's clock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < 3 && std::chrono::steady_clock::now() < end) {
      loop.ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_EQ(got, (std::vector<std::string>{"8", "undecodable", "missing"}));
  EXPECT_TRUE(onLoopThread);
  SetApplication(nullptr);
}

// The show with a decoder held by the test, in virtual time.
class SlowDecoderShow : public ::testing::Test, public ShowObserver {
 protected:
  void SetUp() override {
    SetApplication(&loop);
    window.Show();
  }
  void TearDown() override { SetApplication(nullptr); }

  std::unique_ptr<TScreensaverForm> Start(bool withSound) {
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i)
      files.push_back(box.WriteFile("media/p" + std::to_string(i) + ".bmp",
                                    test::SolidBmp(32, 24, 0x102030u * (i + 1))));
    const std::string sound = box.WriteFile("media/s.wav", test::WavOfLength(200));
    test::WriteDirectRunSettings(
        box, test::PicturesSection(files, 1, withSound ? "File{i}Sound=" + sound + "\n" : ""));
    ShowEnvironment env;
    env.programPath = box.WriteFile("player", "no package here");
    env.window = &window;
    env.media = BackendKind::kHeadless;
    env.observer = this;
    env.pictures = &decoder;
    return std::make_unique<TScreensaverForm>(env);
  }

  void ShowStarted(bool, int, int) override {}
  void SplashStarted(const std::optional<std::string>&, int) override {}
  void SlideStarted(int index, int, int, bool) override {
    slides.push_back({index, loop.GetTickCount()});
  }
  void SlideSkipped(int, SkipReason) override {}
  void TransitionCompleted(std::optional<int>) override {}
  void SoundStarted(int, const std::string&) override { soundAt = loop.GetTickCount(); }
  void TrackStarted(int, const std::string&) override {}
  void TrackEnded(int) override {}
  void ShowEnding(ExitReason) override { endedAt = loop.GetTickCount(); }

  test::Sandbox box;
  HeadlessLoop loop{0};
  HeadlessWindow window{loop, 400, 300};
  HeldDecoder decoder{loop};
  std::vector<std::pair<int, uint32_t>> slides;  // index, time
  std::optional<uint32_t> soundAt, endedAt;
};

TEST_F(SlowDecoderShow, KeysAreHandledWhileAPictureDecodesAndItsSlideStartsWhenItArrives) {
  auto form = Start(false);
  ASSERT_TRUE(loop.RunUntil([&] { return decoder.Held() > 0; }, 10000));
  const uint32_t tick = loop.GetTickCount();
  // Decoding takes three seconds: the loop goes on meanwhile, and the slide
  // starts the moment the picture is there.
  loop.RunFor(3000);
  EXPECT_TRUE(slides.empty());
  decoder.ReleaseOne();
  loop.ProcessMessages();
  ASSERT_EQ(slides.size(), 1u);
  EXPECT_EQ(slides[0].first, 0);
  EXPECT_LE(slides[0].second - tick, 3001u);
  // In package order the next picture is asked for once the transition has
  // ended, while the slide is on screen.
  ASSERT_TRUE(loop.RunUntil([&] { return decoder.started.size() == 2; }, 10000));
  EXPECT_NE(decoder.started[1].find("p1.bmp"), std::string::npos);
  EXPECT_EQ(slides.size(), 1u);
}

TEST_F(SlowDecoderShow, EscEndsTheShowRightAfterTheSoundsWaitWhilePictureIsStillDecoding) {
  auto form = Start(true);
  ASSERT_TRUE(loop.RunUntil([&] { return soundAt.has_value(); }, 10000));
  // The key comes during the half second after the picture's sound starts.
  ScriptedInput esc;
  esc.kind = ScriptedInput::Kind::kKey;
  esc.code = 0x1B;
  esc.at = *soundAt + 100;
  window.Schedule(esc);
  loop.RunUntil([&] { return loop.Terminated(); }, 10000);
  ASSERT_TRUE(endedAt.has_value());
  EXPECT_LE(*endedAt - *soundAt, 500u + 100u);
  EXPECT_EQ(decoder.Held(), 1u);  // the picture never arrived
  // When it does, after the end, nothing starts.
  decoder.ReleaseOne();
  loop.ProcessMessages();
  EXPECT_TRUE(slides.empty());
  form.reset();
}

}  // namespace
}  // namespace ls
