/*
 * Base window behaviour shared by every backend: registration with the loop for painting, the
 * invalid area, and routing of backend input to the optional handlers, each run through RunHandler
 * so a throwing handler ends only itself.
 */
#include "platform/app/Window.h"

#include "platform/app/EventLoop.h"

namespace ls {

Window::Window(EventLoop& loop) : loop_(loop) { loop_.WindowCreated(this); }

Window::~Window() { loop_.WindowDestroyed(this); }

void Window::Invalidate(const Rect& r) {
  // Parts outside the client area are dropped, so a rectangle wholly off the window marks nothing.
  invalid_.Add(r.Intersect(ClientRect()));
}

std::optional<Pixel> Window::ScreenPixel(int, int) const { return std::nullopt; }

void Window::Update() {
  if (invalid_.IsEmpty()) return;
  // Copied and cleared before onPaint, so an area invalidated during the paint is painted on a
  // later pass.
  const DirtyArea area = invalid_;
  invalid_.Clear();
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
