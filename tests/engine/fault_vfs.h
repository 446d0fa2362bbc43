#pragma once
// A SQLite file system over the system's own that fails on demand: the disk full, the file's lock
// held by another connection, a read-only file. Installed as the default for as long as it lives,
// so every store opened meanwhile goes through it. Its sleep only adds up what was asked for.
#include <atomic>

namespace faultvfs {

struct Faults {
  std::atomic<bool> diskFull{false};     // every write and sync fails with "database or disk is full"
  std::atomic<bool> ioError{false};      // every read fails with a disk I/O error
  std::atomic<bool> lockHeld{false};     // every lock above "shared" is refused as busy
  std::atomic<bool> readOnly{false};     // database files open read-only
  std::atomic<long> sleptMicros{0};      // the busy waits asked for
};

class Installed {
 public:
  Installed();
  ~Installed();
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;
  Faults& faults();
};

}  // namespace faultvfs
