// The form laid out for a toolkit, and its OK button's rule, on a toolkit
// played by the test: where each control lands, which ones a toolkit makes,
// and what a click on OK or the banner does with the toolkit's states.

#include "settingform/OptionDialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(OptionDialogDesign, ControlsLandInTheirPagesOrTheClientAreaAtTheirDesignedPlaces) {
  ls::TOptionForm form("unused.scr");
  form.ActivePageIndex = 2;
  const ls::DialogDesign design = ls::DesignOf(form);
  EXPECT_EQ(design.caption, form.Caption);
  EXPECT_EQ(design.clientWidth, 433);
  EXPECT_EQ(design.clientHeight, 332);
  EXPECT_EQ(design.activePage, 2);
  struct Case {
    const char* name;
    ls::ControlKind kind;
    int page;
    int left, top, width, height;
  };
  // Panels and group boxes on the way shift their controls; pages do not.
  for (const Case& c : {Case{"Panel1", ls::ControlKind::Panel, -1, 8, 4, 417, 65},
                        Case{"BannerImage", ls::ControlKind::Image, -1, 10, 6, 413, 61},
                        Case{"PageControl1", ls::ControlKind::PageControl, -1, 8, 75, 417, 217},
                        Case{"ShowCaptionCheckBox", ls::ControlKind::CheckBox, 0, 32, 32, 137, 17},
                        Case{"TransitionStepTrackBar", ls::ControlKind::TrackBar, 0, 77, 120, 257, 33},
                        Case{"Label2", ls::ControlKind::Label, 0, 344, 128, 0, 0},
                        Case{"KeyPressCheckBox", ls::ControlKind::CheckBox, 1, 200, 28, 145, 25},
                        Case{"Label3", ls::ControlKind::Label, 1, 16, 104, 361, 13},
                        Case{"CompanyLabel", ls::ControlKind::Label, 2, 19, 80, 0, 0},
                        Case{"readmeedit", ls::ControlKind::Memo, 2, 8, 112, 393, 65},
                        Case{"BitBtn1", ls::ControlKind::Button, -1, 208, 299, 89, 25}}) {
    const int index = ls::ControlIndex(design, c.name);
    ASSERT_GE(index, 0) << c.name;
    const ls::DialogControl& control = design.controls[index];
    EXPECT_EQ(control.kind, c.kind) << c.name;
    EXPECT_EQ(control.page, c.page) << c.name;
    EXPECT_EQ((std::vector<int>{control.place.left, control.place.top, control.place.width,
                                control.place.height}),
              (std::vector<int>{c.left, c.top, c.width, c.height}))
        << c.name;
  }
  // A panel without a bevel only places its controls; the pages come in
  // order after their page control, each before its own controls.
  EXPECT_EQ(ls::ControlIndex(design, "Panel2"), -1);
  std::vector<std::string> pages;
  for (const ls::DialogControl& control : design.controls)
    if (control.kind == ls::ControlKind::Page) pages.push_back(control.text);
  EXPECT_EQ(pages, (std::vector<std::string>{"全局", "退出选项", "关于"}));
  EXPECT_LT(ls::ControlIndex(design, "PageControl1"), ls::ControlIndex(design, "TabSheet1"));
  EXPECT_LT(ls::ControlIndex(design, "TabSheet2"), ls::ControlIndex(design, "MouseMoveCheckBox"));
  EXPECT_TRUE(design.controls[ls::ControlIndex(design, "ScreensaverNameLabel")].titleFont);
  EXPECT_EQ(design.controls[ls::ControlIndex(design, "BitBtn1")].role, ls::ButtonRole::Ok);
  EXPECT_EQ(design.controls[ls::ControlIndex(design, "BitBtn2")].role, ls::ButtonRole::Cancel);
}

// A toolkit whose one window holds states set by the test, and remembers how
// it was closed.
class PlayedToolkit : public ls::DialogToolkit {
 public:
  class Window : public ls::DialogWindow {
   public:
    Window(ls::DialogDesign design, ls::DialogEvents events, PlayedToolkit& toolkit)
        : design(std::move(design)), events(std::move(events)), toolkit_(toolkit) {}
    ls::ModalResult ShowModal() override { return closed; }
    void Close(ls::ModalResult result) override { closed = result; }
    bool Checked(int index) const override { return toolkit_.checked.count(design.controls.at(index).name) > 0; }
    int Position(int index) const override {
      const auto p = toolkit_.positions.find(design.controls.at(index).name);
      return p == toolkit_.positions.end() ? 0 : p->second;
    }
    void Click(const std::string& name) { events.clicked(ls::ControlIndex(design, name)); }
    ls::DialogDesign design;
    ls::DialogEvents events;
    ls::ModalResult closed = ls::ModalResult::None;

   private:
    PlayedToolkit& toolkit_;
  };

  std::unique_ptr<ls::DialogWindow> Make(const ls::DialogDesign& design, ls::DialogEvents events) override {
    auto made = std::make_unique<Window>(design, std::move(events), *this);
    window = made.get();
    return made;
  }
  void ShowError(const ls::DialogWindow*, const std::string& message) override { errors.push_back(message); }

  Window* window = nullptr;
  std::map<std::string, bool> checked;  // the boxes the user ticked
  std::map<std::string, int> positions;
  std::vector<std::string> errors;
};

TEST(OptionDialogDesign, OkTakesTheToolkitsStatesAndClosesOnlyWhenTheyAreKept) {
  ls::TOptionForm form("unused.scr");
  form.ShowCaptionCheckBox.Checked = true;
  PlayedToolkit toolkit;
  int asked = 0;
  ls::TOptionDialog dialog(form, toolkit, [&] { return ++asked == 2; });
  ASSERT_NE(toolkit.window, nullptr);
  EXPECT_TRUE(toolkit.window->design.controls[ls::ControlIndex(toolkit.window->design, "ShowCaptionCheckBox")].checked);

  toolkit.checked = {{"KeyPressCheckBox", true}};
  toolkit.positions = {{"TransitionStepTrackBar", 9}};
  toolkit.window->Click("BitBtn1");  // not kept: the dialog stays open
  EXPECT_EQ(toolkit.window->closed, ls::ModalResult::None);
  EXPECT_TRUE(form.KeyPressCheckBox.Checked);
  EXPECT_FALSE(form.ShowCaptionCheckBox.Checked);
  EXPECT_EQ(form.TransitionStepTrackBar.Position(), 9);
  toolkit.window->Click("BitBtn1");
  EXPECT_EQ(toolkit.window->closed, ls::ModalResult::Ok);
  EXPECT_EQ(asked, 2);

  // A click elsewhere takes nothing and closes nothing.
  toolkit.window->closed = ls::ModalResult::None;
  toolkit.checked.clear();
  toolkit.window->Click("BannerImage");
  EXPECT_EQ(toolkit.window->closed, ls::ModalResult::None);
  EXPECT_TRUE(form.KeyPressCheckBox.Checked);
}

}  // namespace
