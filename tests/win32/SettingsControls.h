#pragma once
// The control ids of the settings dialog on Windows, as another program
// finds them: from the form's design, by the components' names.

#include <string>

#include "platform/win32/Win32Dialog.h"
#include "settingform/OptionDialog.h"

namespace ls::test {

inline int SettingsControlId(const std::string& name) {
  static const DialogDesign design = [] {
    TOptionForm form("unused.scr");
    return DesignOf(form);
  }();
  return Win32DialogWindow::ControlId(design, name);
}

}  // namespace ls::test
