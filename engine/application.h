#pragma once
// The application: the game derives its delegate from this class; the platform calls the hooks.
// Only one application exists at a time; constructing one makes it the current one.
#include "engine/director.h"

namespace stage {

// Bits per channel of the GL context the platform creates; multisampling 0 means none.
struct GLContextAttrs {
  int redBits = 5, greenBits = 6, blueBits = 5, alphaBits = 0;
  int depthBits = 16, stencilBits = 0;
  int multisamplingCount = 0;
};

class Application {
 public:
  Application() { current() = this; }
  virtual ~Application() {
    if (current() == this) current() = nullptr;
  }
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* getInstance() { return current(); }

  // Called once when the director is ready; returns whether the launch succeeded.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  // Called before the GL context is made; the delegate hands its wishes to setGLContextAttrs.
  virtual void initGLContextAttrs() {}

  static void setGLContextAttrs(const GLContextAttrs& attrs) { glAttrs() = attrs; }
  static GLContextAttrs getGLContextAttrs() { return glAttrs(); }

  void setAnimationInterval(float seconds) { Director::getInstance()->setAnimationInterval(seconds); }

 private:
  static Application*& current() {
    static Application* app = nullptr;
    return app;
  }
  static GLContextAttrs& glAttrs() {
    static GLContextAttrs attrs;
    return attrs;
  }
};

}  // namespace stage
