#pragma once
// Analytics screen names through the Java part's analytics class.
#include <string>

class GoogleAnalytics {
 public:
  static void setTrackerWithTrackingId(const std::string& id);
  // Called by every screen's set-up with "<product word> : <class name>".
  static void sendScreen(const std::string& name);
};
