#include "engine/seams.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <sys/random.h>

namespace stage {

// --- wall clock ---------------------------------------------------------------------------------
namespace {

class SystemClock : public WallClock {
 public:
  std::time_t now() override { return std::time(nullptr); }
};

std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<WallClock>& clockSlot() {
  static std::shared_ptr<WallClock> slot = std::make_shared<SystemClock>();
  return slot;
}

}  // namespace

WallClock& wallClock() {
  std::lock_guard<std::mutex> lock(clockMutex());
  return *clockSlot();
}

void setWallClock(std::shared_ptr<WallClock> clock) {
  std::lock_guard<std::mutex> lock(clockMutex());
  clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

std::time_t wallNow() {
  std::shared_ptr<WallClock> clock;
  {
    std::lock_guard<std::mutex> lock(clockMutex());
    clock = clockSlot();
  }
  return clock->now();
}

std::tm localTime(std::time_t t) {
  // localtime_r need not look at TZ again after the first call; tzset makes a changed TZ count.
  tzset();
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

std::time_t makeTime(std::tm tm) { return std::mktime(&tm); }

// --- randomness ---------------------------------------------------------------------------------
namespace {

// Draws come from a buffer of getrandom(2) bytes per thread, refilled a block at a time: the C
// library's arc4random makes a system call per draw here. A forked child starts with a copy of
// its parent's buffer, so a fork drops every buffer in the child (the fork count moves on) and the
// child's next draw refills from the kernel: two processes never hand out the same draws.
std::atomic<uint64_t> g_forks{0};

void countFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

void fillRandom(void* out, size_t size) {
  char* p = static_cast<char*>(out);
  size_t got = 0;
  while (got < size) {
    ssize_t n = getrandom(p + got, size - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
    else if (errno != EINTR) std::abort();  // no entropy source at all: nothing sane to return
  }
}

struct DrawBuffer {
  static constexpr size_t kWords = 64;  // 256 bytes: one getrandom call that never comes back short
  uint32_t words[kWords];
  size_t next = kWords;
  uint64_t forks = 0;
};

class SystemRandom : public RandomSource {
 public:
  SystemRandom() {
    static const bool registered = ::pthread_atfork(nullptr, nullptr, countFork) == 0;
    if (!registered) std::abort();  // without it a child could repeat its parent's draws
  }
  uint32_t next32() override {
    thread_local DrawBuffer b;
    const uint64_t forks = g_forks.load(std::memory_order_relaxed);
    if (b.next == DrawBuffer::kWords || b.forks != forks) {
      fillRandom(b.words, sizeof b.words);
      b.next = 0;
      b.forks = forks;
    }
    const uint32_t v = b.words[b.next];
    b.words[b.next++] = 0;  // a draw handed out is not kept
    return v;
  }
};

std::mutex& randomMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<RandomSource>& randomSlot() {
  static std::shared_ptr<RandomSource> slot = std::make_shared<SystemRandom>();
  return slot;
}

}  // namespace

RandomSource& randomSource() {
  std::lock_guard<std::mutex> lock(randomMutex());
  return *randomSlot();
}

void setRandomSource(std::shared_ptr<RandomSource> src) {
  std::lock_guard<std::mutex> lock(randomMutex());
  randomSlot() = src ? std::move(src) : std::make_shared<SystemRandom>();
}

uint32_t ScriptedRandom::next32() {
  if (draws_.empty()) return 0;
  return draws_[count_++ % draws_.size()];
}

// --- log ----------------------------------------------------------------------------------------
namespace {

void stderrSink(LogLevel, const std::string& tag, const std::string& line) {
  std::fprintf(stderr, "[%s] %s\n", tag.c_str(), line.c_str());
}

struct LogState {
  // Recursive so that a sink may itself log without dead-locking; lines from several threads
  // reach the sink one at a time.
  std::recursive_mutex mutex;
  LogSink sink = stderrSink;
  LogLevel minimum = LogLevel::Info;
};

LogState& logState() {
  static LogState* s = new LogState;  // outlives static destructors that still log
  return *s;
}

std::string format(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return fmt;
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(&out[0], out.size(), fmt, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

void emit(LogLevel level, const char* tag, const char* fmt, va_list args) {
  LogState& s = logState();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (level < s.minimum) return;
  std::string line = format(fmt, args);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  s.sink(level, tag ? tag : "", line);
}

}  // namespace

void log(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  emit(LogLevel::Info, "stage", fmt, args);
  va_end(args);
}

void logTagged(LogLevel level, const char* tag, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  emit(level, tag, fmt, args);
  va_end(args);
}

void setLogSink(LogSink sink) {
  LogState& s = logState();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.sink = sink ? std::move(sink) : LogSink(stderrSink);
}

void setLogLevel(LogLevel minimum) {
  LogState& s = logState();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.minimum = minimum;
}

}  // namespace stage
