// The settings dialog's logic, without a display: what FormCreate reads and
// writes, what FormClose stores, and what a banner click opens.

#include "settingform/OptionForm.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "package/IniFile.h"
#include "settingform/RunConfigure.h"
#include "tests/support/Packages.h"
#include "tests/support/Pictures.h"

namespace {

using ls::test::ReadFile;
using ls::test::ScreensaverFile;
using ls::test::WriteFile;

// Package settings shared by most tests: step 7, and the exit options move 0, click 1, key 0. They
// have no UserSetting section, so the user-box values seen after FormCreate come from defaults.
const char* const kPackageSettings =
    "[Identify]\r\nId=2026-12-11 09:30:00\r\n"
    "[Transition]\r\nTransitionStep=7\r\n"
    "[ExitOption]\r\nExitOnMouseMove=0\r\nExitOnMouseClick=1\r\nExitOnKeyPress=0\r\n";

class OptionFormTest : public ls::test::SandboxTest {
 protected:
  // Writes the screensaver to Saver(name) and returns its path. The tests read the matching user
  // file at UserFile("Lakes") for the default name.
  std::string MakeSaver(const ScreensaverFile& file, const std::string& name = "Lakes.scr") {
    file.Write(Saver(name));
    return Saver(name).string();
  }
  // Wraps the settings text in an otherwise default ScreensaverFile.
  std::string MakeSaver(const std::string& settings) {
    ScreensaverFile file;
    file.settings = settings;
    return MakeSaver(file);
  }
  // Builds a new IniFile on each call rather than keeping one, so each check goes through the
  // file's path at the time of the call.
  ls::IniFile UserIni() const { return ls::IniFile(UserFile("Lakes").string()); }

  // The eight stored preferences, as "key=value" in a fixed order ("-" when absent).
  std::vector<std::string> StoredPreferences() const {
    const ls::IniFile ini = UserIni();
    std::vector<std::string> out;
    const std::pair<const char*, const char*> keys[] = {
        {"UserSetting", "UserShowCaption"},  {"UserSetting", "UserShowBackground"},
        {"UserSetting", "UserPlayMusic"},    {"UserSetting", "UserShowTransition"},
        {"UserSetting", "TransitionStep"},   {"ExitOption", "ExitOnMouseMove"},
        {"ExitOption", "ExitOnMouseClick"}, {"ExitOption", "ExitOnKeyPress"}};
    // "-" marks an absent key, so a value that is missing is told apart from a stored "0".
    for (const auto& [section, key] : keys)
      out.push_back(std::string(key) + "=" + ini.ReadString(section, key, "-"));
    return out;
  }
};

TEST_F(OptionFormTest, FirstStartCreatesTheUserFileWithThePackageIdAndShowsThePackageValues) {
  const std::string saver = MakeSaver(kPackageSettings);
  // First start: no user file exists before FormCreate.
  ASSERT_FALSE(std::filesystem::exists(UserFile("Lakes")));

  ls::TOptionForm form(saver);
  form.FormCreate();

  ASSERT_TRUE(std::filesystem::exists(UserFile("Lakes")));
  EXPECT_EQ(UserIni().ReadString("Identify", "Id", "?"), "2026-12-11 09:30:00");
  // Only the Id is written. The form shows the package's step and exit options, with every user
  // box ticked.
  EXPECT_FALSE(UserIni().SectionExists("UserSetting"));
  EXPECT_TRUE(form.ShowCaptionCheckBox.Checked);
  EXPECT_TRUE(form.ShowBackgroundCheckBox.Checked);
  EXPECT_TRUE(form.PlayMusicCheckBox.Checked);
  EXPECT_TRUE(form.ShowTransitionCheckBox.Checked);
  EXPECT_EQ(form.TransitionStepTrackBar.Position(), 7);
  EXPECT_FALSE(form.MouseMoveCheckBox.Checked);
  EXPECT_TRUE(form.MouseClickCheckBox.Checked);
  EXPECT_FALSE(form.KeyPressCheckBox.Checked);
  EXPECT_EQ(form.ActivePageIndex, 0);
}

TEST_F(OptionFormTest, AUserFileOfAnotherBuildIsReplacedByOneHoldingOnlyThePackageId) {
  const std::string saver = MakeSaver(kPackageSettings);
  std::filesystem::create_directories(UserFile("Lakes").parent_path());
  // The stored Id differs from the package's, so the stored step 9 and exit values 1 must not
  // reach the form.
  WriteFile(UserFile("Lakes"),
                "[Identify]\r\nId=2025-01-01 00:00:00\r\n[UserSetting]\r\nUserShowCaption=0\r\n"
                "TransitionStep=9\r\n[ExitOption]\r\nExitOnMouseMove=1\r\nExitOnKeyPress=1\r\n");

  ls::TOptionForm form(saver);
  form.FormCreate();

  EXPECT_EQ(UserIni().ReadString("Identify", "Id", "?"), "2026-12-11 09:30:00");
  EXPECT_FALSE(UserIni().SectionExists("UserSetting"));
  // Both preference sections are gone: the replacement file holds only the package Id.
  EXPECT_FALSE(UserIni().SectionExists("ExitOption"));
  EXPECT_TRUE(form.ShowCaptionCheckBox.Checked);
  EXPECT_EQ(form.TransitionStepTrackBar.Position(), 7);
  EXPECT_FALSE(form.MouseMoveCheckBox.Checked);
  EXPECT_FALSE(form.KeyPressCheckBox.Checked);
}

TEST_F(OptionFormTest, AMatchingUserFileIsReadAndLeftAsItWas) {
  const std::string saver = MakeSaver(kPackageSettings);
  std::filesystem::create_directories(UserFile("Lakes").parent_path());
  const std::string stored =
      "[Identify]\r\nId=2026-12-11 09:30:00\r\n[UserSetting]\r\nUserShowCaption=0\r\n"
      "UserPlayMusic=0\r\nTransitionStep=4\r\n[ExitOption]\r\nExitOnMouseClick=0\r\n";
  WriteFile(UserFile("Lakes"), stored);

  ls::TOptionForm form(saver);
  form.FormCreate();

  // Compared byte for byte, so any rewrite at all, even one with the same values, would fail here.
  EXPECT_EQ(ReadFile(UserFile("Lakes")), stored);
  EXPECT_FALSE(form.ShowCaptionCheckBox.Checked);
  EXPECT_TRUE(form.ShowBackgroundCheckBox.Checked);
  EXPECT_FALSE(form.PlayMusicCheckBox.Checked);
  EXPECT_EQ(form.TransitionStepTrackBar.Position(), 4);
  // Keys missing from the user's file take the user file's defaults, not the package's.
  EXPECT_TRUE(form.MouseMoveCheckBox.Checked);
  EXPECT_FALSE(form.MouseClickCheckBox.Checked);
  EXPECT_TRUE(form.KeyPressCheckBox.Checked);
}

TEST_F(OptionFormTest, OkWritesAllEightValuesAndCancelOrTheCloseBoxWritesNone) {
  struct Case {
    ls::TModalResult result;
    bool writes;
  };
  for (const Case& c : {Case{ls::TModalResult::Ok, true}, Case{ls::TModalResult::Cancel, false},
                        Case{ls::TModalResult::None, false}}) {
    // Each case starts as a first start, so FormCreate writes a fresh file with only the Id.
    std::filesystem::remove(UserFile("Lakes"));
    const std::string saver = MakeSaver(kPackageSettings);
    ls::TOptionForm form(saver);
    form.FormCreate();
    // Taken after FormCreate, because FormCreate itself may write the file; only FormClose's
    // effect is checked against it.
    const std::string afterCreate = ReadFile(UserFile("Lakes"));
    form.ShowCaptionCheckBox.Checked = false;
    form.ShowBackgroundCheckBox.Checked = true;
    form.PlayMusicCheckBox.Checked = false;
    form.ShowTransitionCheckBox.Checked = true;
    form.TransitionStepTrackBar.SetPosition(9);
    form.MouseMoveCheckBox.Checked = true;
    form.MouseClickCheckBox.Checked = false;
    form.KeyPressCheckBox.Checked = true;
    form.FormClose(c.result);

    if (c.writes) {
      // Every value differs from what FormCreate showed, so each of the eight keys proves it was
      // written on OK.
      EXPECT_EQ(StoredPreferences(),
                (std::vector<std::string>{"UserShowCaption=0", "UserShowBackground=1",
                                          "UserPlayMusic=0", "UserShowTransition=1",
                                          "TransitionStep=9", "ExitOnMouseMove=1",
                                          "ExitOnMouseClick=0", "ExitOnKeyPress=1"}));
      EXPECT_EQ(UserIni().ReadString("Identify", "Id", "?"), "2026-12-11 09:30:00");
    } else {
      // Cancel and None, the close box, must leave the file exactly as FormCreate left it.
      EXPECT_EQ(ReadFile(UserFile("Lakes")), afterCreate) << static_cast<int>(c.result);
    }
  }
}

TEST_F(OptionFormTest, AStoredStepOutsideTheTrackBarIsShownAndStoredAsTheNearerEnd) {
  const std::string saver = MakeSaver(kPackageSettings);
  std::filesystem::create_directories(UserFile("Lakes").parent_path());
  // The track bar runs from 1 to 10: a stored 15 shows and is saved as 10, while 0 and -3 both
  // become 1. OK then writes the clamped value, not the stored one.
  for (const auto& [stored, shown] : {std::pair{15, 10}, std::pair{0, 1}, std::pair{-3, 1}}) {
    // The user file is rewritten with the package's Id before each form, so the stored step is
    // read rather than thrown away.
    WriteFile(UserFile("Lakes"), "[Identify]\r\nId=2026-12-11 09:30:00\r\n[UserSetting]\r\n"
                                     "TransitionStep=" + std::to_string(stored) + "\r\n");
    ls::TOptionForm form(saver);
    form.FormCreate();
    EXPECT_EQ(form.TransitionStepTrackBar.Position(), shown) << stored;
    form.FormClose(ls::TModalResult::Ok);
    EXPECT_EQ(UserIni().ReadInteger("UserSetting", "TransitionStep", -100), shown) << stored;
  }
}

TEST_F(OptionFormTest, TickingOnlyAnyKeyStoresThatAndReopeningShowsTheSameBoxes) {
  const std::string saver = MakeSaver(kPackageSettings);
  {
    ls::TOptionForm form(saver);
    form.FormCreate();
    form.MouseMoveCheckBox.Checked = false;
    form.MouseClickCheckBox.Checked = false;
    form.KeyPressCheckBox.Checked = true;
    form.FormClose(ls::TModalResult::Ok);
  }
  // All three exit keys are written even when only one is ticked, and the reopened form shows the
  // same single tick.
  EXPECT_EQ(UserIni().ReadString("ExitOption", "ExitOnKeyPress", "-"), "1");
  EXPECT_EQ(UserIni().ReadString("ExitOption", "ExitOnMouseClick", "-"), "0");
  EXPECT_EQ(UserIni().ReadString("ExitOption", "ExitOnMouseMove", "-"), "0");

  ls::TOptionForm again(saver);
  again.FormCreate();
  EXPECT_FALSE(again.MouseMoveCheckBox.Checked);
  EXPECT_FALSE(again.MouseClickCheckBox.Checked);
  EXPECT_TRUE(again.KeyPressCheckBox.Checked);
}

TEST_F(OptionFormTest, OnlyTheKeysAuthosAndCompansFillTheAuthorAndCompanyLines) {
  struct Case {
    std::string keys;
    std::string author;
    std::string company;
  };
  // The keys named Author and Company are ignored, and the defaults stay. When both spellings are
  // present, only Authos and Compans count.
  const Case cases[] = {
      {"Author=Wrong Author\r\nCompany=Wrong Company\r\n", ls::kDefaultAuthor, ls::kDefaultCompany},
      {"Authos=Li Wei\r\nCompans=Lakeside Studio\r\nAuthor=Wrong\r\n", "Li Wei", "Lakeside Studio"},
      // Text written in the Chinese ANSI code page shows as Chinese.
      {"Authos=\xC0\xEE\xCE\xB0\r\n", "李伟", ls::kDefaultCompany},
  };
  for (const Case& c : cases) {
    ScreensaverFile file;
    file.settings = "[CustomizeSettingDlg]\r\nScreensaverName=Lakes of the North\r\n" + c.keys;
    const std::string saver = MakeSaver(file);
    ls::TOptionForm form(saver);
    form.FormCreate();
    EXPECT_EQ(form.AuthorLabel.Caption, c.author) << c.keys;
    EXPECT_EQ(form.CompanyLabel.Caption, c.company) << c.keys;
    EXPECT_EQ(form.ScreensaverNameLabel.Caption, "Lakes of the North");
    // The window caption is the ScreensaverName value followed by a fixed suffix.
    EXPECT_EQ(form.Caption, "Lakes of the North 屏幕保护程序设置");
  }
}

TEST_F(OptionFormTest, TheBannerLinkOpensOnClickUnlessUsingBannerLinkIsOff) {
  struct Case {
    std::string keys;
    std::string link;  // "" = none
  };
  // An explicit link is used, a missing key gives the default link, and UsingBannerLink=0 turns
  // the link off even when one is given.
  const Case cases[] = {
      {"BannerLink=https://lakes.example/\r\n", "https://lakes.example/"},
      {"", ls::kDefaultBannerLink},
      {"BannerLink=https://lakes.example/\r\nUsingBannerLink=0\r\n", ""},
  };
  for (const Case& c : cases) {
    ScreensaverFile file;
    file.settings = "[CustomizeSettingDlg]\r\n" + c.keys;
    const std::string saver = MakeSaver(file);
    std::vector<std::string> opened;
    // The opener is injected, so a click is recorded instead of launching anything.
    ls::TOptionForm form(saver, [&opened](const std::string& target) { opened.push_back(target); });
    form.FormCreate();
    form.BannerImageClick();
    if (c.link.empty()) {
      EXPECT_TRUE(opened.empty()) << c.keys;
      // With no link the banner also loses its hand cursor and its hint.
      EXPECT_FALSE(form.BannerImage.HandCursor);
      EXPECT_EQ(form.BannerImage.Hint, "");
    } else {
      EXPECT_EQ(opened, std::vector<std::string>{c.link}) << c.keys;
      EXPECT_TRUE(form.BannerImage.HandCursor);
      EXPECT_EQ(form.BannerImage.Hint, c.link);
    }
  }
}

TEST_F(OptionFormTest, BannerAndReadmeBlocksAreShownWithoutAnyFileBeingWritten) {
  ScreensaverFile file;
  file.settings = kPackageSettings;
  // The 6x3 banner is red in columns 0 to 2 and blue plus the row number in columns 3 to 5. So
  // pixel (5,2) is 0x0000FF+2, and the mask drops the top byte before comparing.
  file.banner = ls::test::ToString(ls::test::EncodeBmp24(6, 3, [](int x, int y) { return x < 3 ? 0xFF0000u : 0x0000FFu + y; }));
  file.bannerType = ".BMP";
  file.readme = "\xB5\xDA\xD2\xBB\xD0\xD0\r\nsecond line\r\n\r\nlast";  // "第一行" in GB18030
  const std::string saver = MakeSaver(file);

  ls::TOptionForm form(saver);
  form.FormCreate();

  ASSERT_EQ(form.BannerImage.Picture.Width(), 6);
  ASSERT_EQ(form.BannerImage.Picture.Height(), 3);
  EXPECT_EQ(form.BannerImage.Picture.At(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(form.BannerImage.Picture.At(5, 2) & 0xFFFFFF, 0x0000FFu + 2);
  // Split at CRLF, with the blank third line kept as an empty string.
  EXPECT_EQ(form.readmeedit.Lines, (std::vector<std::string>{"第一行", "second line", "", "last"}));
  // Only the user settings file was written: nothing in the temporary folder.
  EXPECT_TRUE(std::filesystem::is_empty(TempFolder()));
}

TEST_F(OptionFormTest, ABannerThatDoesNotDecodeLeavesTheBuiltInBanner) {
  for (const auto& [bytes, type] :
       {std::pair<std::string, std::string>{"not a picture at all", ".jpg"},
        std::pair<std::string, std::string>{"\x89PNG\r\n\x1a\n....", ".png"}}) {
    ScreensaverFile file;
    file.banner = bytes;
    file.bannerType = type;
    file.readme = "Lakes";
    const std::string saver = MakeSaver(file);
    ls::TOptionForm form(saver);
    form.FormCreate();
    // Decoding failure is silent: the built-in banner stays and nothing is thrown.
    EXPECT_EQ(form.BannerImage.Picture, ls::BuiltinBanner()) << type;
    // The steps after the banner still run.
    EXPECT_EQ(form.readmeedit.Lines, std::vector<std::string>{"Lakes"}) << type;
  }
}

TEST_F(OptionFormTest, AFileWithoutAPackageShowsTheBuiltInContent) {
  ScreensaverFile file;
  file.settings = "[CustomizeSettingDlg]\r\nScreensaverName=Should not be read\r\n";
  file.readme = "not read";
  // A zero marker makes the file count as having no package, so neither the settings nor the
  // readme below are read.
  file.marker = 0;
  const std::string saver = MakeSaver(file);

  ls::TOptionForm form(saver);
  form.FormCreate();

  EXPECT_EQ(form.ScreensaverNameLabel.Caption, "Untitled Screen Saver");
  EXPECT_EQ(form.AuthorLabel.Caption, ls::kDefaultAuthor);
  EXPECT_EQ(form.BannerLink(), ls::kDefaultBannerLink);
  EXPECT_EQ(form.readmeedit.Lines, ls::SplitLines(ls::kDefaultReadmeNote));
  // The built-in banner is 413x61, the same size as the BannerImage control in the dialog layout.
  EXPECT_EQ(form.BannerImage.Picture.Width(), 413);
  EXPECT_EQ(form.BannerImage.Picture.Height(), 61);
  // Without a package the step shows 2 and key press is ticked, both from built-in defaults.
  EXPECT_EQ(form.TransitionStepTrackBar.Position(), 2);
  EXPECT_TRUE(form.KeyPressCheckBox.Checked);
}

// A view that plays the user's part: ticks boxes, then closes. On OK it
// keeps the choices as the toolkits' OK buttons do; when they cannot be kept
// the user reads the message, `onFailure` runs (the user may make room) and
// OK is pressed again, up to `attempts` times, then the dialog is cancelled.
class ScriptedView : public ls::TOptionFormView {
 public:
  ls::TModalResult ShowModal(ls::TOptionForm& form) override {
    shownCaption = form.Caption;
    // The same two changes are made for every result, so Cancel and None still leave the form
    // altered in memory.
    form.ShowCaptionCheckBox.Checked = false;
    form.TransitionStepTrackBar.SetPosition(10);
    // A non-OK result returns before KeepChoices, so nothing is stored.
    if (result != ls::TModalResult::Ok) return result;
    if (beforeOk) beforeOk();
    // beforeOk runs once before the first attempt. onFailure runs after every failed attempt, the
    // last one included, and after `attempts` failures the result is Cancel.
    for (int i = 0; i < attempts; ++i) {
      if (KeepChoices(form)) return ls::TModalResult::Ok;
      if (onFailure) onFailure();
    }
    return ls::TModalResult::Cancel;
  }
  int attempts = 1;
  std::function<void()> beforeOk, onFailure;
  void ShowError(const std::string& message) override { errors.push_back(message); }
  ls::TModalResult result = ls::TModalResult::Ok;
  std::string shownCaption;
  std::vector<std::string> errors;
};

TEST_F(OptionFormTest, ConfigureModeStoresWhatTheViewChoseOnOk) {
  const std::string saver = MakeSaver(kPackageSettings);
  ScriptedView view;
  EXPECT_EQ(ls::RunConfigureMode(saver, view), 0);
  // kPackageSettings has no ScreensaverName, so the caption uses the default name.
  EXPECT_EQ(view.shownCaption, "Untitled Screen Saver 屏幕保护程序设置");
  EXPECT_EQ(UserIni().ReadString("UserSetting", "UserShowCaption", "-"), "0");
  EXPECT_EQ(UserIni().ReadString("UserSetting", "TransitionStep", "-"), "10");
}

TEST_F(OptionFormTest, ConfigureModeFailsLoudlyWhenTheUserFileCannotBeWritten) {
  const std::string saver = MakeSaver(kPackageSettings);
  // A folder in the user settings file's place cannot be replaced by a file.
  std::filesystem::create_directories(UserFile("Lakes"));
  ScriptedView view;
  testing::internal::CaptureStderr();
  // The folder makes every OK fail. With one attempt the view cancels, and RunConfigureMode
  // returns 1.
  const int code = ls::RunConfigureMode(saver, view);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("Unable to write to"), std::string::npos) << err;
  // Exactly one newline: the message is printed to standard error once, not once per attempt or
  // step.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The view shows it too: a program without a console has no standard error.
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(view.errors[0].rfind("Unable to write to ", 0), 0u) << view.errors[0];
}

// The dialog stays open after a failed save with the user's choices in it:
// once the user makes room, OK keeps exactly those choices.
TEST_F(OptionFormTest, AFailedSaveKeepsTheChoicesForTheNextOk) {
  const std::string saver = MakeSaver(kPackageSettings);
  ScriptedView view;
  // The first OK fails on the folder put in place by beforeOk. onFailure removes it, and the
  // second OK succeeds with the same form state, so exactly one error is shown.
  view.attempts = 2;
  // While the dialog is open the file's place is taken by a folder.
  view.beforeOk = [&] {
    std::filesystem::remove(UserFile("Lakes"));
    std::filesystem::create_directories(UserFile("Lakes"));
  };
  view.onFailure = [&] { std::filesystem::remove(UserFile("Lakes")); };
  testing::internal::CaptureStderr();
  EXPECT_EQ(ls::RunConfigureMode(saver, view), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(view.errors.size(), 1u) << err;
  EXPECT_EQ(view.errors.at(0).rfind("Unable to write to ", 0), 0u) << view.errors[0];
  // The stored values are the ones ScriptedView set before the first OK: caption 0 and step 10.
  EXPECT_EQ(UserIni().ReadString("UserSetting", "UserShowCaption", "-"), "0");
  EXPECT_EQ(UserIni().ReadString("UserSetting", "TransitionStep", "-"), "10");
}

TEST(SplitLinesTest, SplitsAtEveryKindOfLineBreak) {
  // A CRLF counts as one break, and a lone LF or lone CR each break too.
  EXPECT_EQ(ls::SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A trailing break adds no empty last line, but a blank line between two breaks is kept.
  EXPECT_EQ(ls::SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  // Empty input gives one empty line, not an empty list.
  EXPECT_EQ(ls::SplitLines(""), std::vector<std::string>{""});
}

}  // namespace
