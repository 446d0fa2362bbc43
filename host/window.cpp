#include "host/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace host {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0, textureH = 0;
  bool sdlStarted = false;
};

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

Window::~Window() {
  if (impl_->texture) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->sdlStarted) SDL_Quit();
}

bool Window::open(const stage::Size& design, const std::string& title, std::string& error) {
  design_ = design;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display (") + SDL_GetError() + ")";
    return false;
  }
  impl_->sdlStarted = true;
  SDL_Rect usable{0, 0, static_cast<int>(design.width), static_cast<int>(design.height)};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1280, 1024};
  float scale = std::min({1.0f, usable.w * 0.92f / design.width, usable.h * 0.92f / design.height});
  int w = std::max(64, static_cast<int>(std::lround(design.width * scale)));
  int h = std::max(64, static_cast<int>(std::lround(design.height * scale)));
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!impl_->window) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
  if (!impl_->renderer) {
    error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_GetRendererOutputSize(impl_->renderer, &width_, &height_);
  return true;
}

void Window::setTitle(const std::string& title) {
  if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

namespace {

stage::Vec2 toDesign(int x, int y, int winW, int winH, const stage::Size& design) {
  return stage::Vec2(winW > 0 ? x * design.width / winW : 0, winH > 0 ? (winH - y) * design.height / winH : 0);
}

}  // namespace

void Window::pump(const WindowEvents& events) {
  SDL_Event e;
  int winW = 0, winH = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &winW, &winH);
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (events.quit) events.quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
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
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
          if (events.back) events.back();
        } else if (k == SDLK_F12) {
          if (events.screenshot) events.screenshot();
        } else if (k >= SDLK_a && k <= SDLK_z) {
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
            SDL_GetRendererOutputSize(impl_->renderer, &width_, &height_);
            break;
          default: break;
        }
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
  SDL_GetRendererOutputSize(impl_->renderer, &width_, &height_);
  if (width_ <= 0 || height_ <= 0) return;
  stage::Image frame = renderer.renderRunningScene(width_, height_);
  if (!impl_->texture || impl_->textureW != frame.width || impl_->textureH != frame.height) {
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                       frame.width, frame.height);
    impl_->textureW = frame.width;
    impl_->textureH = frame.height;
  }
  if (!impl_->texture) return;
  SDL_UpdateTexture(impl_->texture, nullptr, frame.pixels.data(), frame.width * 4);
  SDL_RenderClear(impl_->renderer);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
}

namespace {

void pushMouse(Uint32 type, int x, int y, Uint32 windowId) {
  SDL_Event e;
  SDL_zero(e);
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
  SDL_PushEvent(&e);
}

}  // namespace

void Window::touchBegan(stage::Vec2 p) {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  pushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(std::lround(p.x * w / design_.width)),
            static_cast<int>(std::lround(h - p.y * h / design_.height)), SDL_GetWindowID(impl_->window));
}

void Window::touchMoved(stage::Vec2 p) {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  pushMouse(SDL_MOUSEMOTION, static_cast<int>(std::lround(p.x * w / design_.width)),
            static_cast<int>(std::lround(h - p.y * h / design_.height)), SDL_GetWindowID(impl_->window));
}

void Window::touchEnded(stage::Vec2 p) {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  pushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(std::lround(p.x * w / design_.width)),
            static_cast<int>(std::lround(h - p.y * h / design_.height)), SDL_GetWindowID(impl_->window));
}

void Window::backKey() {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(impl_->window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&e);
}

}  // namespace host
