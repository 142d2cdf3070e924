#pragma once
// TOptionForm: the settings dialog of configure mode, without a toolkit.
//
// The form holds its components as fields: each with its name, the control
// it lies in and its place there (pixels at 96 dots per inch), as the form
// was designed, and its caption, state or picture. A toolkit shows them
// (settingform/OptionDialog), lets the user change the check boxes and the
// track bar, and hands the form back to FormClose with the result. The texts
// of the controls are the form's own and live here, so every toolkit shows
// the same ones.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/IniFile.h"
#include "package/Settings.h"
#include "platform/dialog/Dialog.h"
#include "platform/graphics/Bitmap.h"

namespace ls {

using TModalResult = ModalResult;

struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;  // 0 with Height 0: sized to the caption
  int Height = 0;
};

class TControl;
// The form's components in creation order; each one enters itself.
using TComponentList = std::vector<TControl*>;

// A component of the form: placed at Bounds inside Parent (nullptr: the
// form's client area).
class TControl {
 public:
  TControl(TComponentList& owner, std::string name, const TControl* parent, TBounds bounds)
      : Name(std::move(name)), Parent(parent), Bounds(bounds) {
    owner.push_back(this);
  }
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  virtual ControlKind Kind() const = 0;
  // Whether a toolkit shows it; a panel without a bevel only places its controls.
  virtual bool Shown() const { return true; }
  // Its caption, state and picture, for the toolkit.
  virtual void Describe(DialogControl& control) const { (void)control; }
  // Takes the state the user left the toolkit's control `index` in.
  virtual void TakeState(const DialogWindow& window, int index) { (void)window, (void)index; }

  const std::string Name;
  const TControl* const Parent;
  const TBounds Bounds;
};

class TPanel : public TControl {
 public:
  TPanel(TComponentList& owner, std::string name, const TControl* parent, TBounds bounds, bool loweredBevel)
      : TControl(owner, std::move(name), parent, bounds), LoweredBevel(loweredBevel) {}
  ControlKind Kind() const override { return ControlKind::Panel; }
  bool Shown() const override { return LoweredBevel; }
  const bool LoweredBevel;
};

// A picture control that stretches its picture over its bounds.
class TImage : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::Image; }
  void Describe(DialogControl& control) const override;
  Bitmap Picture;
  bool HandCursor = false;  // the hand-point cursor instead of the arrow
  std::string Hint;         // tool tip; empty = none
};

class TPageControl : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::PageControl; }
};

// A caption and a place: the base of the controls that show one text.
class TCaptioned : public TControl {
 public:
  TCaptioned(TComponentList& owner, std::string name, const TControl* parent, TBounds bounds,
             std::string caption)
      : TControl(owner, std::move(name), parent, bounds), Caption(std::move(caption)) {}
  void Describe(DialogControl& control) const override { control.text = Caption; }
  std::string Caption;
};

// A page of the page control that is its parent; its controls lie in its area.
class TTabSheet : public TCaptioned {
 public:
  using TCaptioned::TCaptioned;
  ControlKind Kind() const override { return ControlKind::Page; }
};

class TGroupBox : public TCaptioned {
 public:
  using TCaptioned::TCaptioned;
  ControlKind Kind() const override { return ControlKind::GroupBox; }
};

class TLabel : public TCaptioned {
 public:
  using TCaptioned::TCaptioned;
  ControlKind Kind() const override { return ControlKind::Label; }
  void Describe(DialogControl& control) const override;
  bool TitleFont = false;  // bold, in the title's face
};

class TCheckBox : public TCaptioned {
 public:
  using TCaptioned::TCaptioned;
  ControlKind Kind() const override { return ControlKind::CheckBox; }
  void Describe(DialogControl& control) const override;
  void TakeState(const DialogWindow& window, int index) override { Checked = window.Checked(index); }
  bool Checked = false;
};

// A horizontal track bar: Position always lies within Min..Max, so a value
// outside the range is shown (and read back) as the nearer end.
class TTrackBar : public TControl {
 public:
  TTrackBar(TComponentList& owner, std::string name, const TControl* parent, TBounds bounds, int min,
            int max, int position)
      : TControl(owner, std::move(name), parent, bounds), min_(min), max_(max) {
    SetPosition(position);
  }
  ControlKind Kind() const override { return ControlKind::TrackBar; }
  void Describe(DialogControl& control) const override;
  void TakeState(const DialogWindow& window, int index) override { SetPosition(window.Position(index)); }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetPosition(int value) { position_ = value < min_ ? min_ : value > max_ ? max_ : value; }

 private:
  int min_;
  int max_;
  int position_ = 0;
};

// A read-only multi-line text.
class TMemo : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::Memo; }
  void Describe(DialogControl& control) const override;
  std::vector<std::string> Lines;
};

class TBitBtn : public TCaptioned {
 public:
  TBitBtn(TComponentList& owner, std::string name, const TControl* parent, TBounds bounds,
          std::string caption, ButtonRole role)
      : TCaptioned(owner, std::move(name), parent, bounds, std::move(caption)), Role(role) {}
  ControlKind Kind() const override { return ControlKind::Button; }
  void Describe(DialogControl& control) const override;
  const ButtonRole Role;
};

// An etched line.
class TBevel : public TControl {
 public:
  using TControl::TControl;
  ControlKind Kind() const override { return ControlKind::Bevel; }
};

// Opens a document or address with the desktop's handler.
using ShellOpenFunction = std::function<void(const std::string& target)>;

// The note shown on the About page when the package has no readme text.
extern const char* const kDefaultReadmeNote;

class TOptionForm {
 public:
  // programPath: the screensaver file whose package the dialog describes and
  // whose base name names the user settings file. shellOpen opens the
  // banner link (tests pass a recorder).
  explicit TOptionForm(std::string programPath, ShellOpenFunction shellOpen = nullptr);
  // Components point at the controls they lie in.
  TOptionForm(const TOptionForm&) = delete;
  TOptionForm& operator=(const TOptionForm&) = delete;

  // Fills the dialog: reads the package (when the file carries one), resets
  // a missing or foreign user settings file to the package's Id, chooses the
  // preferences and sets every control. Throws IniWriteError when the user
  // settings file cannot be written.
  void FormCreate();
  // Writes the eight preferences from the controls on Ok; nothing otherwise.
  // Throws IniWriteError when the user settings file cannot be written.
  void FormClose(TModalResult result);
  // Opens the banner link, when there is one.
  void BannerImageClick();

  // The components in creation order (later ones lie above earlier ones).
  const TComponentList& Components() const { return components_; }

 private:
  TComponentList components_;  // filled by the fields below, so declared first

 public:
  // The dialog's caption: the screensaver's name and the words for screen
  // saver settings.
  std::string Caption = std::string(kDefaultScreensaverName) + " 屏幕保护程序设置";
  static constexpr int ClientWidth = 433;
  static constexpr int ClientHeight = 332;
  int ActivePageIndex = 0;  // 0 "全局", 1 "退出选项", 2 "关于"

  // The banner at the top, in a lowered bevel.
  TPanel Panel1{components_, "Panel1", nullptr, {8, 4, 417, 65}, true};
  TImage BannerImage{components_, "BannerImage", &Panel1, {2, 2, 413, 61}};
  // Aligned to the bottom: the pages and the two buttons.
  TPanel Panel2{components_, "Panel2", nullptr, {0, 67, 433, 265}, false};
  TPageControl PageControl1{components_, "PageControl1", &Panel2, {8, 8, 417, 217}};

  TTabSheet TabSheet1{components_, "TabSheet1", &PageControl1, {}, "全局"};
  TGroupBox GroupBox3{components_, "GroupBox3", &TabSheet1, {8, 8, 393, 81}, "显示"};
  TCheckBox ShowCaptionCheckBox{components_, "ShowCaptionCheckBox", &GroupBox3, {24, 24, 137, 17}, "显示图片标题"};
  TCheckBox ShowBackgroundCheckBox{components_, "ShowBackgroundCheckBox", &GroupBox3, {200, 24, 161, 17}, "显示背景图片"};
  TCheckBox PlayMusicCheckBox{components_, "PlayMusicCheckBox", &GroupBox3, {24, 46, 153, 25}, "播放背景音乐"};
  TCheckBox ShowTransitionCheckBox{components_, "ShowTransitionCheckBox", &GroupBox3, {200, 49, 145, 17}, "显示转换特效"};
  TGroupBox GroupBox2{components_, "GroupBox2", &TabSheet1, {8, 96, 393, 81}, "转换速度"};
  TLabel Label1{components_, "Label1", &GroupBox2, {24, 32, 0, 0}, "最慢"};
  TTrackBar TransitionStepTrackBar{components_, "TransitionStepTrackBar", &GroupBox2, {69, 24, 257, 33}, 1, 10, 3};
  TLabel Label2{components_, "Label2", &GroupBox2, {336, 32, 0, 0}, "最快"};

  TTabSheet TabSheet2{components_, "TabSheet2", &PageControl1, {}, "退出选项"};
  TGroupBox GroupBox1{components_, "GroupBox1", &TabSheet2, {8, 8, 393, 81}, "屏保退出条件"};
  TCheckBox MouseMoveCheckBox{components_, "MouseMoveCheckBox", &GroupBox1, {32, 24, 137, 17}, "移动鼠标"};
  TCheckBox KeyPressCheckBox{components_, "KeyPressCheckBox", &GroupBox1, {192, 20, 145, 25}, "按任意键"};
  TCheckBox MouseClickCheckBox{components_, "MouseClickCheckBox", &GroupBox1, {32, 48, 129, 17}, "鼠标点击"};
  TLabel Label3{components_, "Label3", &TabSheet2, {16, 104, 361, 13}, "提示：任何时间按下“ESC”键，都会退出屏保。."};

  TTabSheet TabSheet3{components_, "TabSheet3", &PageControl1, {}, "关于"};
  TLabel ScreensaverNameLabel{components_, "ScreensaverNameLabel", &TabSheet3, {8, 10, 0, 0}, kDefaultScreensaverName};
  TBevel Bevel1{components_, "Bevel1", &TabSheet3, {8, 30, 393, 2}};
  TGroupBox GroupBox4{components_, "GroupBox4", &TabSheet3, {8, 40, 393, 65}, "作者信息"};
  TLabel AuthorLabel{components_, "AuthorLabel", &GroupBox4, {9, 21, 0, 0}, ""};
  TLabel CompanyLabel{components_, "CompanyLabel", &GroupBox4, {11, 40, 0, 0}, ""};
  TMemo readmeedit{components_, "readmeedit", &TabSheet3, {8, 112, 393, 65}};

  TBitBtn BitBtn1{components_, "BitBtn1", &Panel2, {208, 232, 89, 25}, "确定", ButtonRole::Ok};
  TBitBtn BitBtn2{components_, "BitBtn2", &Panel2, {304, 232, 89, 25}, "取消", ButtonRole::Cancel};

  // The preferences as FormCreate chose them.
  const Preferences& ChosenPreferences() const { return prefs_; }
  const std::string& BannerLink() const { return bannerLink_; }
  const std::string& UserSettingsFile() const { return userSettingsPath_; }

 private:
  std::string programPath_;
  ShellOpenFunction shellOpen_;
  std::string userSettingsPath_;
  Preferences prefs_;
  std::string bannerLink_;
};

// Splits a text into lines at CR LF, LF or CR, as a memo shows it.
std::vector<std::string> SplitLines(const std::string& text);

// The built-in banner picture (drawn for this program, 413 x 61).
Bitmap BuiltinBanner();

}  // namespace ls
