#include "settingform/OptionDialog.h"

#include <map>
#include <utility>

namespace ls {
namespace {

// The components a toolkit shows, in creation order: the design's controls.
std::vector<TControl*> ShownComponents(const TOptionForm& form) {
  std::vector<TControl*> shown;
  for (TControl* component : form.Components())
    if (component->Shown()) shown.push_back(component);
  return shown;
}

}  // namespace

DialogDesign DesignOf(const TOptionForm& form) {
  DialogDesign design;
  design.name = "OptionForm";
  design.caption = form.Caption;
  design.clientWidth = TOptionForm::ClientWidth;
  design.clientHeight = TOptionForm::ClientHeight;
  design.activePage = form.ActivePageIndex;
  std::map<const TControl*, int> pages;
  for (const TControl* component : ShownComponents(form)) {
    if (component->Kind() == ControlKind::Page) {
      const int index = static_cast<int>(pages.size());
      pages[component] = index;
    }
    DialogControl control;
    control.kind = component->Kind();
    control.name = component->Name;
    control.place = {component->Bounds.Left, component->Bounds.Top, component->Bounds.Width,
                     component->Bounds.Height};
    // A control's place counts from its page, or from the client area: the
    // controls it lies in on the way only shift it.
    for (const TControl* parent = component->Parent; parent; parent = parent->Parent) {
      if (const auto page = pages.find(parent); page != pages.end()) {
        control.page = page->second;
        break;
      }
      control.place.left += parent->Bounds.Left;
      control.place.top += parent->Bounds.Top;
    }
    component->Describe(control);
    design.controls.push_back(std::move(control));
  }
  return design;
}

TOptionDialog::TOptionDialog(TOptionForm& form, DialogToolkit& toolkit, std::function<bool()> keepChoices)
    : form_(form), keepChoices_(std::move(keepChoices)), shown_(ShownComponents(form)) {
  window_ = toolkit.Make(DesignOf(form), {[this](int index) { Clicked(index); }});
}

void TOptionDialog::Clicked(int index) {
  if (index < 0 || index >= static_cast<int>(shown_.size())) return;
  if (shown_[index] == &form_.BannerImage) {
    form_.BannerImageClick();
  } else if (shown_[index] == &form_.BitBtn1) {
    // Choices that cannot be kept stay in the open dialog.
    TakeChoices();
    if (!keepChoices_ || keepChoices_()) window_->Close(TModalResult::Ok);
  }
}

void TOptionDialog::TakeChoices() {
  for (size_t i = 0; i < shown_.size(); ++i) shown_[i]->TakeState(*window_, static_cast<int>(i));
}

}  // namespace ls
