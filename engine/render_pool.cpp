#include "engine/render_pool.h"

#include <algorithm>

namespace stage {
namespace raster {

BandPool::~BandPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void BandPool::take() {
  for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < count_; i = next_.fetch_add(1, std::memory_order_relaxed))
    (*job_)(i);
}

void BandPool::work(int index) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return stop_ || (round_ != seen && index < helpers_); });
    if (stop_) return;
    seen = round_;
    lock.unlock();
    take();
    lock.lock();
    if (++finished_ == helpers_) done_.notify_one();
  }
}

void BandPool::run(int threads, int count, const std::function<void(int)>& job) {
  if (count <= 0) return;
  const int helpers = std::max(0, std::min(threads, count) - 1);
  while (static_cast<int>(workers_.size()) < helpers) {
    const int index = static_cast<int>(workers_.size());
    workers_.emplace_back([this, index] { work(index); });
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    helpers_ = helpers;
    finished_ = 0;
    ++round_;
  }
  if (helpers > 0) start_.notify_all();
  take();
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return finished_ == helpers_; });
  job_ = nullptr;
}

}  // namespace raster
}  // namespace stage
