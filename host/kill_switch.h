#pragma once
// Test-only: with MM_TEST_KILL_AFTER_STORE_OPERATIONS=N in its environment the program stops dead
// (SIGKILL, as the system's killer or a flat battery would) once N writes and flushes of the saved
// game are done; the store drops every later write in the meantime, so what is on disk is what a
// kill at that point leaves. The kill tests run the real program with it. A run that ends before
// the kill point says on stderr how many operations it made, so a test knows the range to draw from.
#include <iosfwd>
#include <string>

namespace host {

class StoreKillSwitch {
 public:
  // Reads the environment. False with a message for a value that is not a count.
  bool arm(std::string& error);
  bool armed() const { return armed_; }
  // Called after every frame: the kill, once the store has passed its kill point.
  void check() const;
  // At the end of a run: the kill when it is due, else the line with the count.
  void finish(std::ostream& err) const;

 private:
  bool armed_ = false;
};

constexpr const char* kStoreKillVariable = "MM_TEST_KILL_AFTER_STORE_OPERATIONS";

}  // namespace host
