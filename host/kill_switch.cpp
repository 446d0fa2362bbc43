#include "host/kill_switch.h"

#include <csignal>
#include <cstdlib>
#include <ostream>

#include "core/store_io.h"

namespace host {

namespace {

void killNowIfDue() {
  if (savestore::isKilled()) std::raise(SIGKILL);
}

}  // namespace

bool StoreKillSwitch::arm(std::string& error) {
  const char* value = std::getenv(kStoreKillVariable);
  if (!value) return true;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  if (*value == '\0' || *end != '\0' || n < 0) {
    error = std::string(kStoreKillVariable) + " needs a count of store operations, got '" + value + "'";
    return false;
  }
  savestore::clearOperationCount();
  savestore::killAfterOperations(n);
  // A flush past the kill point would be the first thing to reach the disk: stop there at once.
  savestore::setFlushObserver(killNowIfDue);
  armed_ = true;
  return true;
}

void StoreKillSwitch::check() const {
  if (armed_) killNowIfDue();
}

void StoreKillSwitch::finish(std::ostream& err) const {
  if (!armed_) return;
  killNowIfDue();
  err << "munchmill: " << savestore::operationCount() << " store operations, no kill\n";
}

}  // namespace host
