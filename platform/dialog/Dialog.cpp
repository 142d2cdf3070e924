/*
 * Linear search by name; with duplicate names, the first control found wins.
 */
#include "platform/dialog/Dialog.h"

namespace ls {

int ControlIndex(const DialogDesign& design, const std::string& name) {
  for (size_t i = 0; i < design.controls.size(); ++i)
    if (design.controls[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace ls
