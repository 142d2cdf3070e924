#include "platform/app/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/sdl/SdlLoop.h"
#include "platform/app/sdl/X11Host.h"

namespace ls {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The X display and window behind an SDL window; none on other video systems.
struct X11Window {
  Display* display;
  ::Window window;
};
std::optional<X11Window> X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}
#endif

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// Whether a window manager looks after the window's screen (on X11: one
// that announces itself on the root window, as every current one does);
// other video systems always have one.
bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return true;
  Display* display = x11->display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool announced =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return announced;
#else
  (void)window;
  return true;
#endif
}

// Frames reach the screen through the window's own pixels, sending only the
// changed rectangles (shared memory on X11). SDL's renderers redraw the whole
// window every frame, and where no GPU drives them they run OpenGL in
// software at many times the cost of a copy. Read once, before the first
// window surface.
void PreferTheWindowSurface() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

}  // namespace

SdlWindow::SdlWindow(SdlLoop& loop, const std::string& title)
    : Window(loop), sdlLoop_(loop), hostWatch_(loop) {
  // The first click on the show must count as a click, not only focus it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Losing focus ends the show anyway; minimising first would only flicker.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  PreferTheWindowSurface();
  // Video stays up for the life of the process once started: shutting it
  // down unloads the display libraries, which some of them do not survive
  // cleanly when a window is opened again.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    Fail("cannot start SDL video");

  SDL_DisplayMode mode;
  SDL_Rect bounds;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayBounds(0, &bounds) != 0) {
    Fail("cannot read the primary display");
  }
  // The window has the desktop's place and size; full screen is asked of
  // the window manager, where one runs. Without one nobody would answer the
  // request, and SDL waits a tenth of a second for that answer.
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                       SDL_WINDOW_SKIP_TASKBAR;
  window_ = SDL_CreateWindow(title.c_str(), bounds.x, bounds.y, mode.w, mode.h, flags);
  if (!window_) Fail("cannot open the show window");
  if (WindowManagerRuns(window_)) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  Attach();
}

SdlWindow::SdlWindow(SdlLoop& loop, unsigned long host)
    : Window(loop), sdlLoop_(loop), hostWatch_(loop) {
  // The screensaver is the host's business: SDL would otherwise hold off the
  // desktop's blanking from the moment video starts.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  PreferTheWindowSurface();
  // The host is an X window whatever video driver the environment names.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    Fail("cannot start SDL video");
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11")
    throw std::runtime_error("drawing in another program's window needs the X11 video driver");
  host_ = std::make_unique<X11Host>(host);
  window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(host_->Child()));
  if (!window_) Fail("cannot draw in the given window");
  Attach();
  // The host's changes reach us on our own connection; a tenth of a second
  // is soon enough to follow a resize or to end after the host is gone.
  hostWatch_.SetInterval(100);
  hostWatch_.OnTimer = [this] {
    const X11Host::Change change = host_->Poll();
    if (change.gone) {
      hostWatch_.SetEnabled(false);
      CloseRequested();
    }
  };
  hostWatch_.SetEnabled(true);
}

void SdlWindow::Attach() {
  if (!AttachSurface()) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw std::runtime_error("cannot reach the show window's pixels: " + why);
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  presentPath_ = std::string("SDL window surface on ") + (driver ? driver : "?") +
                 ", changed rectangles";
  id_ = SDL_GetWindowID(window_);
  sdlLoop_.AddSdlWindow(this);
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// One frame's pixels in a shared memory segment the X server has attached:
// XShmPutImage then shows them without a copy on our side. Lives as long as
// the bitmap over it (its last owner detaches it), not as long as the window.
struct SharedSegment {
  Display* display = nullptr;  // once attached
  XShmSegmentInfo info{};
  XImage* image = nullptr;     // the frame's image over the segment
  ~SharedSegment() {
    if (image) {
      image->data = nullptr;  // the segment's, not the image's
      XDestroyImage(image);
    }
    if (!display) return;  // never attached
    XShmDetach(display, &info);
    XSync(display, False);
    shmdt(info.shmaddr);
  }
};

int g_shmErrors = 0;
int CountShmError(Display*, XErrorEvent*) {
  ++g_shmErrors;
  return 0;
}

}  // namespace

struct SdlWindow::SharedFrames {
  Display* display = nullptr;
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  // The segments handed out, to know a frame in one when it is presented.
  std::vector<std::weak_ptr<SharedSegment>> segments;
  ~SharedFrames() {
    if (gc) XFreeGC(display, gc);
  }
};

Bitmap SdlWindow::NewFrameBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return Bitmap(width, height);
  if (!shared_) {
    const std::optional<X11Window> x11 = X11WindowOf(window_);
    XWindowAttributes attributes;
    if (!x11 || !XShmQueryExtension(x11->display) ||
        !XGetWindowAttributes(x11->display, x11->window, &attributes) || attributes.depth < 24)
      return Bitmap(width, height);
    shared_ = std::make_unique<SharedFrames>();
    shared_->display = x11->display;
    shared_->window = x11->window;
    shared_->visual = attributes.visual;
    shared_->depth = attributes.depth;
    shared_->gc = XCreateGC(shared_->display, shared_->window, 0, nullptr);
  }
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(Pixel);
  auto segment = std::make_shared<SharedSegment>();
  segment->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment->info.shmid < 0) return Bitmap(width, height);
  segment->info.shmaddr = static_cast<char*>(shmat(segment->info.shmid, nullptr, 0));
  // Removed once detached everywhere: nothing is left behind if we die.
  shmctl(segment->info.shmid, IPC_RMID, nullptr);
  if (segment->info.shmaddr == reinterpret_cast<char*>(-1)) return Bitmap(width, height);
  segment->info.readOnly = True;
  // A server elsewhere, or one that refuses, answers with an error.
  XSync(shared_->display, False);
  g_shmErrors = 0;
  auto* previous = XSetErrorHandler(&CountShmError);
  const bool attached = XShmAttach(shared_->display, &segment->info);
  XSync(shared_->display, False);
  XSetErrorHandler(previous);
  if (!attached || g_shmErrors > 0) {
    shmdt(segment->info.shmaddr);
    return Bitmap(width, height);
  }
  segment->display = shared_->display;
  // The server must read the bitmap's own rows: 32-bit pixels, no padding.
  segment->image = XShmCreateImage(shared_->display, shared_->visual,
                                   static_cast<unsigned>(shared_->depth), ZPixmap,
                                   segment->info.shmaddr, &segment->info,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!segment->image || segment->image->bits_per_pixel != 32 ||
      static_cast<size_t>(segment->image->bytes_per_line) != static_cast<size_t>(width) * sizeof(Pixel))
    return Bitmap(width, height);
  std::erase_if(shared_->segments, [](const auto& weak) { return weak.expired(); });
  shared_->segments.push_back(segment);
  auto* pixels = reinterpret_cast<Pixel*>(segment->info.shmaddr);
  return Bitmap(pixels, width, height, segment);
}

bool SdlWindow::PresentShared(const Bitmap& frame, std::span<const Rect> areas) {
  if (!shared_ || !frame.SharedStorage()) return false;
  const SharedSegment* segment = nullptr;
  for (const auto& weak : shared_->segments)
    if (weak.lock().get() == frame.SharedStorage().get()) {
      // The bitmap holds the segment: it outlives this call.
      segment = static_cast<const SharedSegment*>(frame.SharedStorage().get());
      break;
    }
  if (!segment) return false;
  const Rect bounds = frame.Bounds().Intersect(ClientRect());
  for (const Rect& area : areas) {
    const Rect r = area.Intersect(bounds);
    if (r.IsEmpty()) continue;
    XShmPutImage(shared_->display, shared_->window, shared_->gc, segment->image, r.left, r.top,
                 r.left, r.top, static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()),
                 False);
  }
  // What was presented is on screen when this returns, and the frame may be
  // drawn again.
  XSync(shared_->display, False);
  return true;
}

bool SdlWindow::SharesFrames() const {
  return shared_ && std::any_of(shared_->segments.begin(), shared_->segments.end(),
                                [](const auto& weak) { return !weak.expired(); });
}
#else
Bitmap SdlWindow::NewFrameBitmap(int width, int height) { return Bitmap(width, height); }
bool SdlWindow::PresentShared(const Bitmap&, std::span<const Rect>) { return false; }
bool SdlWindow::SharesFrames() const { return false; }
#endif

SdlWindow::~SdlWindow() {
  sdlLoop_.RemoveSdlWindow(this);
  if (screensaverHeld_) SDL_EnableScreenSaver();
  SDL_DestroyWindow(window_);
}

bool SdlWindow::AttachSurface() {
  // A new size makes SDL drop the surface; asking again gives one of the
  // window's present size. Without one (an empty window) nothing is shown.
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_) {
    SDL_GetWindowSizeInPixels(window_, &width_, &height_);
    return false;
  }
  width_ = surface_->w;
  height_ = surface_->h;
  // X servers at depth 24 and 32 give our own layout; any other is converted
  // rectangle by rectangle.
  sameLayout_ = surface_->format->format == SDL_PIXELFORMAT_XRGB8888 ||
                surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
  return true;
}

void SdlWindow::Show() {
  SDL_ShowWindow(window_);
  if (!host_) SDL_RaiseWindow(window_);
  if (!host_ && !screensaverHeld_) {
    SDL_DisableScreenSaver();
    screensaverHeld_ = true;
  }
  visible_ = true;
  AttachSurface();
  InvalidateAll();
}

void SdlWindow::Hide() {
  SDL_HideWindow(window_);
  if (screensaverHeld_) {
    SDL_EnableScreenSaver();
    screensaverHeld_ = false;
  }
  visible_ = false;
}

std::string SdlWindow::PresentPath() const {
  if (SharesFrames()) return "frames in X shared memory (MIT-SHM, no copy), changed rectangles";
  return presentPath_;
}

void SdlWindow::Present(const Bitmap& frame, std::span<const Rect> areas) {
  if (PresentShared(frame, areas)) return;
  if (!surface_) return;
  const Rect bounds = frame.Bounds().Intersect({0, 0, surface_->w, surface_->h});
  std::vector<SDL_Rect> sent;
  sent.reserve(areas.size());
  auto* pixels = static_cast<uint8_t*>(surface_->pixels);
  const size_t pitch = static_cast<size_t>(surface_->pitch);
  for (const Rect& area : areas) {
    const Rect r = area.Intersect(bounds);
    if (r.IsEmpty()) continue;
    uint8_t* to = pixels + static_cast<size_t>(r.top) * pitch + static_cast<size_t>(r.left) * 4;
    if (sameLayout_ && r.Width() == frame.Width() && pitch == frame.StrideBytes()) {
      // Whole rows are one block: one large copy streams past the caches.
      std::memcpy(to, frame.Row(r.top), pitch * static_cast<size_t>(r.Height()));
    } else if (sameLayout_) {
      for (int y = r.top; y < r.bottom; ++y, to += pitch)
        std::memcpy(to, frame.Row(y) + r.left, static_cast<size_t>(r.Width()) * sizeof(Pixel));
    } else {
      SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_XRGB8888, frame.Row(r.top) + r.left,
                        static_cast<int>(frame.StrideBytes()), surface_->format->format,
                        pixels + static_cast<size_t>(r.top) * pitch +
                            static_cast<size_t>(r.left) * surface_->format->BytesPerPixel,
                        surface_->pitch);
    }
    sent.push_back({r.left, r.top, r.Width(), r.Height()});
  }
  // On X11 this waits until the server has the pixels: what was presented
  // is on screen when it returns.
  if (!sent.empty())
    SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
}

unsigned long SdlWindow::XWindowId() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (const std::optional<X11Window> x11 = X11WindowOf(window_))
    return static_cast<unsigned long>(x11->window);
#endif
  return 0;
}

std::optional<Pixel> SdlWindow::ScreenPixel(int x, int y) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  const std::optional<X11Window> x11 = X11WindowOf(window_);
  if (!ClientRect().Contains(x, y) || !x11) return std::nullopt;
  // From the server, not from our surface: what the display holds now.
  XImage* image = XGetImage(x11->display, x11->window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const Pixel p = static_cast<Pixel>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return p;
#else
  (void)x;
  (void)y;
  return std::nullopt;
#endif
}

Point SdlWindow::CursorPos() const {
  int x = 0, y = 0;
  // Under X the global state is only read at start-up and goes stale; while
  // the pointer is over our window its position follows the motion events.
  if (SDL_GetMouseFocus() == window_) {
    int wx = 0, wy = 0;
    SDL_GetMouseState(&x, &y);
    SDL_GetWindowPosition(window_, &wx, &wy);
    return {x + wx, y + wy};
  }
  SDL_GetGlobalMouseState(&x, &y);
  return {x, y};
}

void SdlWindow::ShowCursor(bool visible) {
  if (host_) return;  // the cursor belongs to the host's program
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      CloseRequested();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
          InvalidateAll();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          AttachSurface();
          InvalidateAll();
          if (handlers.onResize) handlers.onResize();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Activated();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Deactivated();
          break;
        case SDL_WINDOWEVENT_ENTER:
          MouseEnter();
          break;
        case SDL_WINDOWEVENT_LEAVE:
          MouseLeave();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          CloseRequested();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      KeyDown(VirtualKeyFromSdl(e.key.keysym.sym), (e.key.keysym.mod & KMOD_ALT) != 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) leftDown_ = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && leftDown_) {
        leftDown_ = false;
        Click();
      }
      break;
    case SDL_MOUSEMOTION:
      MouseMove(e.motion.x, e.motion.y);
      break;
    default:
      break;
  }
}

int VirtualKeyFromSdl(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return vk::kF1 + (k - SDLK_F1);
  if (k >= SDLK_F13 && k <= SDLK_F24) return vk::kF1 + 12 + (k - SDLK_F13);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return vk::kNumpad0 + 1 + (k - SDLK_KP_1);
  switch (k) {
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_TAB: return vk::kTab;
    case SDLK_BACKSPACE: return vk::kBack;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_PAGEUP: return vk::kPrior;
    case SDLK_PAGEDOWN: return vk::kNext;
    case SDLK_HOME: return vk::kHome;
    case SDLK_END: return vk::kEnd;
    case SDLK_INSERT: return vk::kInsert;
    case SDLK_DELETE: return vk::kDelete;
    case SDLK_PRINTSCREEN: return vk::kSnapshot;
    case SDLK_PAUSE: return vk::kPause;
    case SDLK_CAPSLOCK: return vk::kCapital;
    case SDLK_NUMLOCKCLEAR: return vk::kNumLock;
    case SDLK_SCROLLLOCK: return vk::kScroll;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::kShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::kControl;
    case SDLK_LALT:
    case SDLK_RALT: return vk::kMenu;
    case SDLK_LGUI: return vk::kLWin;
    case SDLK_RGUI: return vk::kRWin;
    case SDLK_APPLICATION: return vk::kApps;
    case SDLK_KP_0: return vk::kNumpad0;
    case SDLK_KP_MULTIPLY: return vk::kMultiply;
    case SDLK_KP_PLUS: return vk::kAdd;
    case SDLK_KP_MINUS: return vk::kSubtract;
    case SDLK_KP_PERIOD: return vk::kDecimal;
    case SDLK_KP_DIVIDE: return vk::kDivide;
    case SDLK_SEMICOLON: return vk::kOem1;
    case SDLK_EQUALS: return vk::kOemPlus;
    case SDLK_COMMA: return vk::kOemComma;
    case SDLK_MINUS: return vk::kOemMinus;
    case SDLK_PERIOD: return vk::kOemPeriod;
    case SDLK_SLASH: return vk::kOem2;
    case SDLK_BACKQUOTE: return vk::kOem3;
    case SDLK_LEFTBRACKET: return vk::kOem4;
    case SDLK_BACKSLASH: return vk::kOem5;
    case SDLK_RIGHTBRACKET: return vk::kOem6;
    case SDLK_QUOTE: return vk::kOem7;
    default: return vk::kUnknown;
  }
}

}  // namespace ls
