#pragma once
// The game's application delegate: the platform calls its hooks when rendering starts and when
// the app leaves the screen or comes back. It holds no data of its own.
#include "engine/application.h"

class AppDelegate : public stage::Application {
 public:
  AppDelegate();
  ~AppDelegate() override;

  // The launch: see the steps in app_delegate.cpp. Returns true.
  bool applicationDidFinishLaunching() override;
  // Pauses the director, stamps the moment the app went away, silences the audio.
  void applicationDidEnterBackground() override;
  // Resumes the director, restores the switched-on audio, marks idle earnings as pending.
  void applicationWillEnterForeground() override;
  // RGBA 8888, depth 24, stencil 8, no multisampling.
  void initGLContextAttrs() override;
};
