#pragma once
// The renderer's drawing threads: started once and kept, woken for each frame's bands.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace stage {
namespace raster {

class BandPool {
 public:
  BandPool() = default;
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  // Runs job(i) for every i in 0..count-1 on `threads` threads, the caller's among them, each
  // taking the next i not yet taken; returns once all have run. One caller at a time.
  void run(int threads, int count, const std::function<void(int)>& job);

 private:
  void work(int index);
  void take();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  uint64_t round_ = 0;       // which run the workers are called to
  int helpers_ = 0;          // workers that take part in this round
  int finished_ = 0;         // of those, how many are through
  bool stop_ = false;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
};

}  // namespace raster
}  // namespace stage
