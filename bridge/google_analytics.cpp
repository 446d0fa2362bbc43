/*
 * Hands a tracking id or screen name to the Java analytics class as one string argument; both
 * methods go through callAnalytics, which answers a method that was not found with a debug log
 * line and carries on.
 */
#include "bridge/google_analytics.h"

#include "bridge/java_calls.h"
#include "engine/seams.h"

namespace {

void callAnalytics(const char* name, const std::string& arg) {
  if (!javacalls::callVoid(javacalls::kAnalyticsClass, name, "(Ljava/lang/String;)V", {arg})) {
    stage::logTagged(stage::LogLevel::Debug, "GoogleAnalyticsJni", "Failed to find static method of %s", name);
  }
}

}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& id) { callAnalytics("setTrackerWithTrackingId", id); }

void GoogleAnalytics::sendScreen(const std::string& name) {
  stage::logTagged(stage::LogLevel::Debug, "GoogleAnalyticsJni", "called");
  callAnalytics("sendScreen", name);
}
