#include <windows.h>
// The common controls after windows.h.
#include <commctrl.h>
#include <uxtheme.h>

#include "platform/win32/Win32Dialog.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/Files.h"
#include "platform/files/win32/WideText.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace ls {

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
// A fixed dialog frame with the context-help button beside the close box.
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP;
// IDC_HAND, whose macro takes the character width from UNICODE.
const wchar_t* const kHandCursor = MAKEINTRESOURCEW(32649);
// "宋体", the dialogs' font.
const wchar_t* const kSongTi = L"\u5B8B\u4F53";
// Controls are numbered from here in the design's order; OK and Cancel are IDOK and IDCANCEL.
constexpr int kFirstControlId = 1001;

int IdOf(const DialogControl& control, size_t index) {
  if (control.kind == ControlKind::Button && control.role == ButtonRole::Ok) return IDOK;
  if (control.kind == ControlKind::Button && control.role == ButtonRole::Cancel) return IDCANCEL;
  return kFirstControlId + static_cast<int>(index);
}

// Functions of newer systems, looked up at run time so that the program still
// starts where they are missing (the dialog then keeps 96 dots per inch or
// the system's one setting).
struct DpiFunctions {
  UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
  BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  BOOL(WINAPI* setDialogDpiChangeBehavior)(HWND, int, int) = nullptr;

  static const DpiFunctions& Get() {
    static const DpiFunctions functions = [] {
      DpiFunctions f;
      if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        f.getDpiForWindow = reinterpret_cast<decltype(f.getDpiForWindow)>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
        f.adjustWindowRectExForDpi = reinterpret_cast<decltype(f.adjustWindowRectExForDpi)>(
            reinterpret_cast<void*>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
        f.setDialogDpiChangeBehavior = reinterpret_cast<decltype(f.setDialogDpiChangeBehavior)>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetDialogDpiChangeBehavior")));
      }
      return f;
    }();
    return functions;
  }
};

UINT DpiOf(HWND window) {
  if (const auto get = DpiFunctions::Get().getDpiForWindow) {
    if (const UINT dpi = get(window)) return dpi;
  }
  const HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// An edit control breaks lines at CR LF only.
std::wstring EditLines(const std::string& text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return Widen(lines);
}

// The dialog's template: only the frame, its style and its caption. The
// controls are made in WM_INITDIALOG at pixel positions, which a template in
// dialog units cannot express.
std::vector<WORD> DialogTemplate(const std::wstring& caption) {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  DLGTEMPLATE header{};
  header.style = kDialogStyle;
  header.dwExtendedStyle = kDialogExStyle;
  std::memcpy(words.data(), &header, sizeof(header));
  words.push_back(0);  // no menu
  words.push_back(0);  // the standard dialog class
  words.insert(words.end(), caption.begin(), caption.end());
  words.push_back(0);
  return words;
}

}  // namespace

struct Win32DialogWindow::Impl {
  Impl(const DialogDesign& d, DialogEvents e) : design(d), events(std::move(e)) {}

  const DialogDesign design;
  DialogEvents events;
  HWND dialog = nullptr;
  HWND pageControl = nullptr;
  int pageCount = 0;
  HFONT font = nullptr;
  HFONT nameFont = nullptr;
  UINT dpi = 96;
  std::vector<HWND> windows;  // by the design's index; none for a page

  ~Impl() { DeleteFonts(); }

  void DeleteFonts() {
    if (font) DeleteObject(font);
    if (nameFont) DeleteObject(nameFont);
    font = nameFont = nullptr;
  }

  int Scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi), 96); }

  // The design's index of a control id; -1 for none.
  int IndexOf(int id) const {
    for (size_t i = 0; i < design.controls.size(); ++i)
      if (IdOf(design.controls[i], i) == id) return static_cast<int>(i);
    return -1;
  }
  const DialogControl* ControlOf(int id) const {
    const int index = IndexOf(id);
    return index < 0 ? nullptr : &design.controls[index];
  }

  // Makes control `index` of the design; Layout places it.
  HWND Add(size_t index, const wchar_t* windowClass, const std::string& text, DWORD style,
           DWORD exStyle = 0) {
    const int id = IdOf(design.controls[index], index);
    return windows[index] = CreateWindowExW(
               exStyle, windowClass, Widen(text).c_str(),
               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, dialog,
               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  }

  // A group box draws only its frame and caption, and the page beneath does
  // not paint where a sibling lies above it: the box fills its inside itself
  // (its controls, above it, are clipped out).
  static LRESULT CALLBACK PaintGroupInside(HWND box, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR) {
    if (message == WM_PAINT) {
      RECT inside{};
      GetClientRect(box, &inside);
      const HDC dc = GetDC(box);
      FillRect(dc, &inside, GetSysColorBrush(COLOR_BTNFACE));
      ReleaseDC(box, dc);
    } else if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(box, &PaintGroupInside, 0);
    }
    return DefSubclassProc(box, message, wParam, lParam);
  }

  void CreateControls() {
    windows.assign(design.controls.size(), nullptr);
    for (size_t i = 0; i < design.controls.size(); ++i) {
      const DialogControl& c = design.controls[i];
      switch (c.kind) {
        case ControlKind::Panel:
          Add(i, L"STATIC", "", SS_OWNERDRAW);
          break;
        case ControlKind::Image: {
          const HWND image = Add(i, L"STATIC", "", SS_OWNERDRAW | SS_NOTIFY);
          if (!c.hint.empty()) AddTip(image, c.hint);
          break;
        }
        case ControlKind::PageControl:
          pageControl = Add(i, WC_TABCONTROLW, "", TCS_MULTILINE | WS_TABSTOP);
          // The pages keep the dialog's button-face colour: a themed tab pane
          // would show the controls' plain backgrounds as grey boxes on it.
          SetWindowTheme(pageControl, L"", L"");
          break;
        case ControlKind::Page: {
          if (!pageControl) break;
          std::wstring caption = Widen(c.text);
          TCITEMW item{};
          item.mask = TCIF_TEXT;
          item.pszText = caption.data();
          SendMessageW(pageControl, TCM_INSERTITEMW, pageCount++, reinterpret_cast<LPARAM>(&item));
          break;
        }
        case ControlKind::GroupBox:
          SetWindowSubclass(Add(i, L"BUTTON", c.text, BS_GROUPBOX), &PaintGroupInside, 0, 0);
          break;
        case ControlKind::CheckBox:
          SendMessageW(Add(i, L"BUTTON", c.text, BS_AUTOCHECKBOX | WS_TABSTOP), BM_SETCHECK,
                       c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
          break;
        case ControlKind::Label:
          Add(i, L"STATIC", c.text, SS_LEFTNOWORDWRAP | SS_NOPREFIX);
          break;
        case ControlKind::TrackBar: {
          const HWND trackBar = Add(i, TRACKBAR_CLASSW, "",
                                    TBS_HORZ | TBS_BOTH | TBS_AUTOTICKS | TBS_FIXEDLENGTH | WS_TABSTOP);
          SendMessageW(trackBar, TBM_SETRANGE, FALSE, MAKELPARAM(c.min, c.max));
          SendMessageW(trackBar, TBM_SETLINESIZE, 0, 1);
          SendMessageW(trackBar, TBM_SETPAGESIZE, 0, 1);
          SendMessageW(trackBar, TBM_SETTICFREQ, 1, 0);
          SendMessageW(trackBar, TBM_SETPOS, TRUE, c.position);
          break;
        }
        case ControlKind::Memo:
          SetWindowTextW(Add(i, L"EDIT", "",
                             ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
                             WS_EX_CLIENTEDGE),
                         EditLines(c.text).c_str());
          break;
        case ControlKind::Button:
          Add(i, L"BUTTON", c.text,
              c.role == ButtonRole::Ok ? BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP : BS_PUSHBUTTON | WS_TABSTOP);
          if (c.role == ButtonRole::Ok) SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
          break;
        case ControlKind::Bevel:
          Add(i, L"STATIC", "", SS_ETCHEDHORZ);
          break;
      }
    }

    // Frames lie beneath what they frame (each one pushed to the bottom goes
    // below the ones before): the group boxes, the bevels, the pages, the panels.
    for (const ControlKind kind :
         {ControlKind::GroupBox, ControlKind::Bevel, ControlKind::PageControl, ControlKind::Panel})
      for (size_t i = 0; i < design.controls.size(); ++i)
        if (design.controls[i].kind == kind)
          SetWindowPos(windows[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  void AddTip(HWND banner, const std::string& hint) {
    const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    if (!tip) return;
    std::wstring text = Widen(hint);
    TTTOOLINFOW tool{};
    // The size every version of the common controls accepts.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(banner);
    tool.lpszText = text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }

  void MakeFonts() {
    DeleteFonts();
    // "宋体" in the Chinese character set: the system substitutes its own
    // face for the character set where the font itself is not installed.
    font = CreateFontW(-Scale(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, kSongTi);
    nameFont = CreateFontW(-Scale(13), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, L"Verdana");
    // Verdana has no Chinese: a name it cannot draw is shown in the bold
    // Chinese face instead of as boxes.
    bool covered = true;
    for (const DialogControl& c : design.controls)
      if (c.titleFont && !Covers(nameFont, Widen(c.text))) covered = false;
    if (!covered) {
      DeleteObject(nameFont);
      nameFont = CreateFontW(-Scale(13), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, kSongTi);
    }
  }

  // True when the font has a glyph for every character of the text.
  bool Covers(HFONT textFont, const std::wstring& text) const {
    if (text.empty()) return true;
    const HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, textFont);
    std::vector<WORD> glyphs(text.size());
    const DWORD done = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                                        glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    if (done == GDI_ERROR) return true;
    for (const WORD glyph : glyphs)
      if (glyph == 0xFFFF) return false;
    return true;
  }

  SIZE TextSize(HWND control, HFONT textFont) const {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    SIZE size{0, 0};
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, textFont);
    if (length > 0) {
      GetTextExtentPoint32W(dc, text.c_str(), length, &size);
    } else {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      size.cy = metrics.tmHeight;
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
  }

  // Places the dialog and every control for the current dpi; centres the
  // dialog on its monitor's work area, or puts it at `at` (the system's
  // suggestion after a DPI change).
  void Layout(const RECT* at) {
    MakeFonts();
    for (size_t i = 0; i < windows.size(); ++i)
      if (windows[i])
        SendMessageW(windows[i], WM_SETFONT,
                     reinterpret_cast<WPARAM>(design.controls[i].titleFont ? nameFont : font), FALSE);

    RECT frame{0, 0, Scale(design.clientWidth), Scale(design.clientHeight)};
    if (const auto adjust = DpiFunctions::Get().adjustWindowRectExForDpi)
      adjust(&frame, kDialogStyle, FALSE, kDialogExStyle, dpi);
    else
      AdjustWindowRectEx(&frame, kDialogStyle, FALSE, kDialogExStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int left = 0, top = 0;
    if (at) {
      left = at->left;
      top = at->top;
    } else {
      MONITORINFO monitor{};
      monitor.cbSize = sizeof(monitor);
      GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
      const RECT& area = monitor.rcWork;
      left = area.left + (area.right - area.left - width) / 2;
      top = area.top + (area.bottom - area.top - height) / 2;
    }
    SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    // The pages' area is the page control's display area.
    POINT sheet{0, 0};
    for (size_t i = 0; i < windows.size(); ++i) {
      if (windows[i] != pageControl) continue;
      const ControlPlace& p = design.controls[i].place;
      MoveWindow(pageControl, Scale(p.left), Scale(p.top), Scale(p.width), Scale(p.height), FALSE);
      RECT display{0, 0, Scale(p.width), Scale(p.height)};
      SendMessageW(pageControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
      sheet = {Scale(p.left) + display.left, Scale(p.top) + display.top};
    }
    for (size_t i = 0; i < windows.size(); ++i) {
      const DialogControl& c = design.controls[i];
      if (!windows[i] || windows[i] == pageControl) continue;
      const POINT origin = c.page < 0 ? POINT{0, 0} : sheet;
      // A place of no size is a label sized to its text.
      const SIZE size = c.place.width == 0 && c.place.height == 0
                            ? TextSize(windows[i], c.titleFont ? nameFont : font)
                            : SIZE{Scale(c.place.width), Scale(c.place.height)};
      MoveWindow(windows[i], origin.x + Scale(c.place.left), origin.y + Scale(c.place.top), size.cx,
                 size.cy, FALSE);
      if (c.kind == ControlKind::TrackBar) SendMessageW(windows[i], TBM_SETTHUMBLENGTH, Scale(10), 0);
    }
    InvalidateRect(dialog, nullptr, TRUE);
  }

  void ShowPage(int page) {
    if (page < 0 || page >= pageCount) page = 0;
    if (SendMessageW(pageControl, TCM_GETCURSEL, 0, 0) != page)
      SendMessageW(pageControl, TCM_SETCURSEL, page, 0);
    for (size_t i = 0; i < windows.size(); ++i)
      if (windows[i] && design.controls[i].page >= 0)
        ShowWindow(windows[i], design.controls[i].page == page ? SW_SHOWNA : SW_HIDE);
  }

  void End(ModalResult result) {
    if (!dialog) return;
    EndDialog(dialog, result == ModalResult::Ok       ? IDOK
                      : result == ModalResult::Cancel ? IDCANCEL
                                                      : 0);
  }

  void Clicked(int index) {
    if (index < 0 || !events.clicked) return;
    try {
      events.clicked(index);
    } catch (...) {
      // Nothing may unwind through the system; what a click starts reports its own failures.
    }
  }

  void DrawItem(const DRAWITEMSTRUCT& item) {
    RECT area = item.rcItem;
    const DialogControl* control = ControlOf(static_cast<int>(item.CtlID));
    if (!control) return;
    if (control->kind == ControlKind::Panel) {
      FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(item.hDC, &area, BDR_SUNKENOUTER, BF_RECT);
      return;
    }
    if (control->kind != ControlKind::Image) return;
    const Bitmap& picture = control->picture;
    if (picture.IsEmpty()) {
      FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
      return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.Width();
    info.bmiHeader.biHeight = -picture.Height();  // rows top-down, as in memory
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int width = area.right - area.left, height = area.bottom - area.top;
    // One to one the picture is copied as it is; stretched, it is smoothed.
    const bool same = width == picture.Width() && height == picture.Height();
    SetStretchBltMode(item.hDC, same ? COLORONCOLOR : HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    StretchDIBits(item.hDC, area.left, area.top, width, height, 0, 0, picture.Width(),
                  picture.Height(), picture.Data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }

  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDCANCEL) {
          End(ModalResult::Cancel);
          return TRUE;
        }
        const int index = IndexOf(id);
        if (index < 0) return FALSE;
        const DialogControl& control = design.controls[index];
        const WORD code = HIWORD(wParam);
        // The second click of a double click on a picture comes as a double
        // click: each click is reported once.
        if ((control.kind == ControlKind::Button && code == BN_CLICKED) ||
            (control.kind == ControlKind::Image && (code == STN_CLICKED || code == STN_DBLCLK))) {
          Clicked(index);
          return TRUE;
        }
        return FALSE;
      }
      case WM_CLOSE:
        End(ModalResult::Cancel);
        return TRUE;
      case WM_ENDSESSION:
        // The session ends: the dialog closes as its close box does.
        if (wParam) End(ModalResult::Cancel);
        return TRUE;
      case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == pageControl && header->code == TCN_SELCHANGE) {
          ShowPage(static_cast<int>(SendMessageW(pageControl, TCM_GETCURSEL, 0, 0)));
          return TRUE;
        }
        return FALSE;
      }
      case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      case WM_SETCURSOR: {
        const DialogControl* control = ControlOf(GetDlgCtrlID(reinterpret_cast<HWND>(wParam)));
        if (control && control->kind == ControlKind::Image && control->handCursor &&
            LOWORD(lParam) == HTCLIENT) {
          SetCursor(LoadCursorW(nullptr, kHandCursor));
          SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
          return TRUE;
        }
        return FALSE;
      }
      case WM_HELP:
        // The help button has no help to show.
        return TRUE;
      case WM_DPICHANGED:
        dpi = HIWORD(wParam);
        Layout(reinterpret_cast<const RECT*>(lParam));
        return TRUE;
      default:
        return FALSE;
    }
  }

  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      Impl* self = reinterpret_cast<Impl*>(lParam);
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      self->dialog = window;
      // The controls are placed here for every DPI; the dialog manager's
      // own rescaling would move them a second time.
      if (const auto behave = DpiFunctions::Get().setDialogDpiChangeBehavior)
        behave(window, 0x0001 | 0x0002 | 0x0004, 0x0001 | 0x0002 | 0x0004);
      self->dpi = DpiOf(window);
      self->CreateControls();
      self->Layout(nullptr);
      self->ShowPage(self->design.activePage);
      SetFocus(GetDlgItem(window, IDOK));
      return FALSE;  // the focus is set
    }
    Impl* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!self) return FALSE;
    if (message == WM_NCDESTROY) {
      self->dialog = nullptr;
      self->pageControl = nullptr;
      self->pageCount = 0;
      self->windows.clear();
      return FALSE;
    }
    return self->Handle(message, wParam, lParam);
  }
};

Win32DialogWindow::Win32DialogWindow(const DialogDesign& design, DialogEvents events)
    : impl_(std::make_unique<Impl>(design, std::move(events))) {}

Win32DialogWindow::~Win32DialogWindow() = default;

ModalResult Win32DialogWindow::ShowModal() {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof(classes);
  classes.dwICC = ICC_TAB_CLASSES | ICC_BAR_CLASSES;
  InitCommonControlsEx(&classes);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The dialog belongs to a hidden tool window, as the forms belong to the
  // application window: so it gets no taskbar button of its own.
  const HWND application = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0,
                                           nullptr, nullptr, instance, nullptr);
  const std::vector<WORD> dialogTemplate = DialogTemplate(Widen(impl_->design.caption));
  const INT_PTR result = DialogBoxIndirectParamW(
      instance, reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), application,
      &Impl::Procedure, reinterpret_cast<LPARAM>(impl_.get()));
  const DWORD error = GetLastError();
  if (application) DestroyWindow(application);
  impl_->DeleteFonts();
  if (result == -1)
    throw std::runtime_error("cannot show the settings dialog (system error " +
                             std::to_string(error) + ")");
  return result == IDOK       ? ModalResult::Ok
         : result == IDCANCEL ? ModalResult::Cancel
                              : ModalResult::None;
}

void Win32DialogWindow::Close(ModalResult result) { impl_->End(result); }

bool Win32DialogWindow::Checked(int index) const {
  if (!impl_->dialog || index < 0 || index >= static_cast<int>(impl_->design.controls.size())) return false;
  return IsDlgButtonChecked(impl_->dialog, IdOf(impl_->design.controls[index], index)) == BST_CHECKED;
}

int Win32DialogWindow::Position(int index) const {
  if (!impl_->dialog || index < 0 || index >= static_cast<int>(impl_->design.controls.size())) return 0;
  return static_cast<int>(SendDlgItemMessageW(impl_->dialog, IdOf(impl_->design.controls[index], index),
                                              TBM_GETPOS, 0, 0));
}

HWND__* Win32DialogWindow::Handle() const { return impl_->dialog; }

HWND__* Win32DialogWindow::Find(const std::string& name) const {
  const int id = ControlId(impl_->design, name);
  return impl_->dialog && id ? GetDlgItem(impl_->dialog, id) : nullptr;
}

int Win32DialogWindow::ControlId(const DialogDesign& design, const std::string& name) {
  const int index = ControlIndex(design, name);
  if (index < 0 || design.controls[index].kind == ControlKind::Page) return 0;
  return IdOf(design.controls[index], index);
}

std::unique_ptr<DialogWindow> Win32DialogToolkit::Make(const DialogDesign& design, DialogEvents events) {
  return std::make_unique<Win32DialogWindow>(design, std::move(events));
}

void Win32DialogToolkit::ShowError(const DialogWindow* owner, const std::string& message) {
  const auto* dialog = dynamic_cast<const Win32DialogWindow*>(owner);
  const std::wstring title = Widen(ProgramBaseName(ProgramFilePath()));
  MessageBoxW(dialog ? dialog->Handle() : nullptr, Widen(message).c_str(), title.c_str(),
              MB_OK | MB_ICONERROR | MB_TOPMOST);
}

std::unique_ptr<DialogToolkit> OpenDialogToolkit() { return std::make_unique<Win32DialogToolkit>(); }

}  // namespace ls
