#include "platform/app/Window.h"

#include <algorithm>

#include "platform/app/EventLoop.h"

namespace ls {

Window::Window(EventLoop& loop) : loop_(loop) { loop_.WindowCreated(this); }

Window::~Window() { loop_.WindowDestroyed(this); }

void Window::Invalidate(const Rect& r) {
  const Rect area = r.Intersect(ClientRect());
  if (area.IsEmpty()) return;
  if (invalid_.IsEmpty()) {
    invalid_ = area;
    return;
  }
  invalid_ = {std::min(invalid_.left, area.left), std::min(invalid_.top, area.top),
              std::max(invalid_.right, area.right), std::max(invalid_.bottom, area.bottom)};
}

void Window::Update() {
  if (invalid_.IsEmpty()) return;
  const Rect area = invalid_;
  invalid_ = {};
  if (handlers.onPaint) loop_.RunHandler([&] { handlers.onPaint(area); });
}

void Window::KeyDown(int virtualKey, bool alt) {
  if (handlers.onKeyDown) loop_.RunHandler([&] { handlers.onKeyDown(virtualKey, alt); });
}

void Window::Click() {
  if (handlers.onClick) loop_.RunHandler(handlers.onClick);
}

void Window::MouseMove(int x, int y) {
  if (handlers.onMouseMove) loop_.RunHandler([&] { handlers.onMouseMove(x, y); });
}

void Window::MouseEnter() {
  if (handlers.onMouseEnter) loop_.RunHandler(handlers.onMouseEnter);
}

void Window::MouseLeave() {
  if (handlers.onMouseLeave) loop_.RunHandler(handlers.onMouseLeave);
}

void Window::Deactivated() {
  if (!everActivated_) return;
  if (handlers.onDeactivate) loop_.RunHandler(handlers.onDeactivate);
}

void Window::CloseRequested() {
  if (handlers.onClose)
    loop_.RunHandler(handlers.onClose);
  else
    loop_.Terminate();
}

}  // namespace ls
