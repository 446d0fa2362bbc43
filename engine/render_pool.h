#pragma once
// The renderer's drawing threads: started once and kept, woken for each frame's bands.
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

  // Runs job(1) .. job(helpers) on threads of the pool and returns at once; finish() waits for
  // them to return. job must outlive finish(). One caller at a time.
  void start(int helpers, const std::function<void(int)>& job);
  void finish();

 private:
  void work(int index);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  uint64_t round_ = 0;       // which run the workers are called to
  int helpers_ = 0;          // workers that take part in this round
  int finished_ = 0;         // of those, how many are through
  bool stop_ = false;
  const std::function<void(int)>* job_ = nullptr;
};

}  // namespace raster
}  // namespace stage
