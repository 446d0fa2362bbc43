/*
 * Opens an SDL window, shows rendered frames in it and turns its events into callbacks. open()
 * must succeed before the rest has an effect; until then the other calls find null handles and
 * return. Each frame, pump() drains the event queue into the handlers and present() uploads the
 * rendered image as a texture. Scripted touches and the back key are pushed into that same queue,
 * so they reach the handlers only at the next pump(). Both directions convert through the design
 * size saved by open() and the current window size.
 */
#include "host/window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// The window library is loaded when a window opens, not when the program starts: a headless run
// then never pays for loading it and the display libraries it pulls in. Its header gives only the
// types of the functions used here.
#define MM_SDL_FUNCTIONS(X)                                                                        \
  X(SDL_Init) X(SDL_Quit) X(SDL_GetError) X(SDL_GetDisplayUsableBounds) X(SDL_CreateWindow)       \
  X(SDL_DestroyWindow) X(SDL_SetWindowTitle) X(SDL_GetWindowSize) X(SDL_GetWindowID)              \
  X(SDL_CreateRenderer) X(SDL_DestroyRenderer) X(SDL_GetRendererOutputSize) X(SDL_RenderClear)    \
  X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_CreateTexture) X(SDL_DestroyTexture)                \
  X(SDL_UpdateTexture) X(SDL_PollEvent) X(SDL_PushEvent)

// One function pointer per listed name, typed from the SDL header. decltype does not evaluate its
// operand, so naming the functions here creates no link dependency. A newly used SDL function must
// be added to the list above.
struct Sdl {
#define MM_SDL_MEMBER(f) decltype(&::f) f = nullptr;
  MM_SDL_FUNCTIONS(MM_SDL_MEMBER)
#undef MM_SDL_MEMBER
};

constexpr const char kSdlLibrary[] = "libSDL2-2.0.so.0";

// The loaded library, or null with the reason (the same every time: it is loaded once).
const Sdl* loadSdl(std::string& error) {
  static std::string failure;
  static const Sdl* api = [] () -> const Sdl* {
    // RTLD_NOW resolves the library's symbols here, where a failure can still be reported, instead
    // of at some later call. RTLD_LOCAL keeps them out of global lookup, so they are fetched
    // through this handle with dlsym.
    void* lib = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      // dlerror may return null, which must not be used to build a std::string.
      const char* why = ::dlerror();
      failure = std::string("the window library ") + kSdlLibrary + " cannot be loaded (" + (why ? why : "?") + ")";
      return nullptr;
    }
    static Sdl loaded;
#define MM_SDL_LOAD(f)                                                                   \
    loaded.f = reinterpret_cast<decltype(&::f)>(::dlsym(lib, #f));                      \
    if (!loaded.f) {                                                                     \
      failure = std::string("the window library ") + kSdlLibrary + " lacks " #f;         \
      return nullptr;                                                                    \
    }
    // The first name that cannot be found ends the lambda with null, so a non-null result has
    // every pointer filled in.
    MM_SDL_FUNCTIONS(MM_SDL_LOAD)
#undef MM_SDL_LOAD
    // Kept loaded for the process's life: its threads and handlers may outlive the window.
    return &loaded;
  }();
  if (!api) error = failure;
  return api;
}

}  // namespace

// Handles stay null until open() creates them, and the destructor relies on that. textureW and
// textureH hold the size the texture was last created for, so present() can tell when it no longer
// fits.
struct Window::Impl {
  const Sdl* sdl = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0, textureH = 0;
  bool sdlStarted = false;
};

// Looks only at the environment and opens nothing, so open() can still fail after this returns
// true. An explicitly chosen driver is accepted without a display variable, since one such as
// dummy needs none. A variable set to an empty text counts as unset.
bool Window::displayAvailable(std::string& why) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  bool explicitDriver = driver && *driver;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!explicitDriver && !(x11 && *x11) && !(wayland && *wayland)) {
    why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  return true;
}

Window::Window() : impl_(new Impl) {}

// Releases children before parents: the texture belongs to the renderer and the renderer to the
// window. The separate tests also cover an open() that failed halfway, which leaves its partial
// handles for this destructor.
Window::~Window() {
  const Sdl* sdl = impl_->sdl;
  if (!sdl) return;
  if (impl_->texture) sdl->SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer) sdl->SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) sdl->SDL_DestroyWindow(impl_->window);
  if (impl_->sdlStarted) sdl->SDL_Quit();
}

bool Window::open(const stage::Size& design, const std::string& title, std::string& error) {
  design_ = design;
  impl_->sdl = loadSdl(error);
  if (!impl_->sdl) return false;
  const Sdl* sdl = impl_->sdl;
  if (sdl->SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + sdl->SDL_GetError() + ")";
    return false;
  }
  impl_->sdlStarted = true;
  SDL_Rect usable{0, 0, static_cast<int>(design.width), static_cast<int>(design.height)};
  if (sdl->SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1280, 1024};
  // The 0.92 leaves a margin around the window. A 640 x 960 design on a usable 1280 x 1024 gives
  // min(1, 1.84, 0.981), so the window becomes 628 x 942. The floor of 64 below applies to each
  // side separately.
  float scale = std::min({1.0f, usable.w * 0.92f / design.width, usable.h * 0.92f / design.height});
  int w = std::max(64, static_cast<int>(std::lround(design.width * scale)));
  int h = std::max(64, static_cast<int>(std::lround(design.height * scale)));
  impl_->window = sdl->SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!impl_->window) {
    error = std::string("cannot open a window (") + sdl->SDL_GetError() + ")";
    return false;
  }
  impl_->renderer = sdl->SDL_CreateRenderer(impl_->window, -1, 0);
  if (!impl_->renderer) {
    error = std::string("cannot draw into the window (") + sdl->SDL_GetError() + ")";
    return false;
  }
  sdl->SDL_GetRendererOutputSize(impl_->renderer, &width_, &height_);
  return true;
}

void Window::setTitle(const std::string& title) {
  if (impl_->window) impl_->sdl->SDL_SetWindowTitle(impl_->window, title.c_str());
}

namespace {

// Window y grows downwards and design y upwards, hence winH - y. In a 320 x 480 window with a 640
// x 960 design, the point (80, 120) becomes (160, 720). A zero window size yields 0 instead of a
// division by zero.
stage::Vec2 toDesign(int x, int y, int winW, int winH, const stage::Size& design) {
  return stage::Vec2(winW > 0 ? x * design.width / winW : 0, winH > 0 ? (winH - y) * design.height / winH : 0);
}

}  // namespace

void Window::pump(const WindowEvents& events) {
  const Sdl* sdl = impl_->sdl;
  if (!sdl) return;
  SDL_Event e;
  int winW = 0, winH = 0;
  // Read once, so all events drained by this call are converted with the same window size.
  if (impl_->window) sdl->SDL_GetWindowSize(impl_->window, &winW, &winH);
  while (sdl->SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (events.quit) events.quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // mouseDown_ keeps the phases paired: moves and releases count only after a left press,
        // and a second press before the release is ignored. It changes even when no touch handler
        // is set.
        if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
          mouseDown_ = true;
          if (events.touch) events.touch(0, toDesign(e.button.x, e.button.y, winW, winH, design_));
        }
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_ && events.touch) events.touch(1, toDesign(e.motion.x, e.motion.y, winW, winH, design_));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          if (events.touch) events.touch(2, toDesign(e.button.x, e.button.y, winW, winH, design_));
        }
        break;
      case SDL_KEYDOWN: {
        // Holding a key down makes the system repeat it; only the initial press acts.
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
          if (events.back) events.back();
        } else if (k == SDLK_F12) {
          if (events.screenshot) events.screenshot();
        } else if (k >= SDLK_a && k <= SDLK_z) {
          // SDL's codes for the letter keys are their lower-case ASCII values, so the cast gives
          // the letter.
          if (events.key) events.key(static_cast<char>(k));
        }
        break;
      }
      case SDL_WINDOWEVENT: {
        bool away = false, back = false;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED: away = true; break;
          case SDL_WINDOWEVENT_RESTORED: back = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: away = focusBackground_; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: back = focusBackground_; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            sdl->SDL_GetRendererOutputSize(impl_->renderer, &width_, &height_);
            break;
          default: break;
        }
        // Minimising can bring both a minimised and a focus-lost event. inBackground_ reduces such
        // pairs to one lifeCycle call per actual change of state.
        if (away && !inBackground_) {
          inBackground_ = true;
          if (events.lifeCycle) events.lifeCycle(true);
        } else if (back && inBackground_) {
          inBackground_ = false;
          if (events.lifeCycle) events.lifeCycle(false);
        }
        break;
      }
      default:
        break;
    }
  }
}

void Window::present(stage::Renderer& renderer) {
  if (!impl_->renderer) return;
  const Sdl* sdl = impl_->sdl;
  sdl->SDL_GetRendererOutputSize(impl_->renderer, &width_, &height_);
  if (width_ <= 0 || height_ <= 0) return;
  stage::Image frame = renderer.renderRunningScene(width_, height_);
  // The texture is reused while the frame size stays the same. If creation fails it remains null,
  // so the next present() tries again.
  if (!impl_->texture || impl_->textureW != frame.width || impl_->textureH != frame.height) {
    if (impl_->texture) sdl->SDL_DestroyTexture(impl_->texture);
    impl_->texture = sdl->SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                       frame.width, frame.height);
    impl_->textureW = frame.width;
    impl_->textureH = frame.height;
  }
  if (!impl_->texture) return;
  // The last argument is the length of a row in bytes: four per pixel without padding, so 2560 for
  // a frame 640 wide.
  sdl->SDL_UpdateTexture(impl_->texture, nullptr, frame.pixels.data(), frame.width * 4);
  sdl->SDL_RenderClear(impl_->renderer);
  sdl->SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  sdl->SDL_RenderPresent(impl_->renderer);
}

namespace {

// Fills only the union member that matches the type, since motion and button events are laid out
// differently. SDL copies the event into its queue, so the local may go out of scope.
void pushMouse(const Sdl* sdl, Uint32 type, int x, int y, Uint32 windowId) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  sdl->SDL_PushEvent(&e);
}

}  // namespace

// The inverse of toDesign: design (160, 720) with a 640 x 960 design in a 320 x 480 window is
// pushed as (80, 120). Rounding to whole window coordinates means pump() may report a slightly
// different design point in a scaled window.
void Window::touchBegan(stage::Vec2 p) {
  const Sdl* sdl = impl_->sdl;
  if (!impl_->window) return;
  int w = 0, h = 0;
  sdl->SDL_GetWindowSize(impl_->window, &w, &h);
  pushMouse(sdl, SDL_MOUSEBUTTONDOWN, static_cast<int>(std::lround(p.x * w / design_.width)),
            static_cast<int>(std::lround(h - p.y * h / design_.height)), sdl->SDL_GetWindowID(impl_->window));
}

void Window::touchMoved(stage::Vec2 p) {
  const Sdl* sdl = impl_->sdl;
  if (!impl_->window) return;
  int w = 0, h = 0;
  sdl->SDL_GetWindowSize(impl_->window, &w, &h);
  pushMouse(sdl, SDL_MOUSEMOTION, static_cast<int>(std::lround(p.x * w / design_.width)),
            static_cast<int>(std::lround(h - p.y * h / design_.height)), sdl->SDL_GetWindowID(impl_->window));
}

// Takes effect only if pump() has seen a press before it. A press and release pushed together keep
// their order and are both delivered by one pump().
void Window::touchEnded(stage::Vec2 p) {
  const Sdl* sdl = impl_->sdl;
  if (!impl_->window) return;
  int w = 0, h = 0;
  sdl->SDL_GetWindowSize(impl_->window, &w, &h);
  pushMouse(sdl, SDL_MOUSEBUTTONUP, static_cast<int>(std::lround(p.x * w / design_.width)),
            static_cast<int>(std::lround(h - p.y * h / design_.height)), sdl->SDL_GetWindowID(impl_->window));
}

// Pushes Escape, which pump() maps to the back handler. The zeroed event leaves repeat at 0,
// without which pump() would drop it. No key-up follows because pump() does not act on one.
void Window::backKey() {
  const Sdl* sdl = impl_->sdl;
  if (!impl_->window) return;
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_KEYDOWN;
  e.key.windowID = sdl->SDL_GetWindowID(impl_->window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  sdl->SDL_PushEvent(&e);
}

}  // namespace host
