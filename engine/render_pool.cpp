/*
 * Each round is posted under the mutex by start(), picked up by workers that see a new round
 * number, and closed by finish() once all helpers have counted themselves through.
 */
#include "engine/render_pool.h"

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

void BandPool::work(int index) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The predicate is checked before sleeping, so a thread that arrives after the notification
    // still joins its round.
    start_.wait(lock, [&] { return stop_ || (round_ != seen && index < helpers_); });
    if (stop_) return;
    seen = round_;
    const std::function<void(int)>* job = job_;
    lock.unlock();
    (*job)(index + 1);
    lock.lock();
    if (++finished_ == helpers_) done_.notify_one();
  }
}

void BandPool::start(int helpers, const std::function<void(int)>& job) {
  if (helpers <= 0) return;
  while (static_cast<int>(workers_.size()) < helpers) {
    const int index = static_cast<int>(workers_.size());
    workers_.emplace_back([this, index] { work(index); });
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    helpers_ = helpers;
    finished_ = 0;
    ++round_;
  }
  start_.notify_all();
}

void BandPool::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return finished_ == helpers_; });
  // With no helpers wanted, a worker created later, whose seen is still 0, cannot join this old
  // round.
  helpers_ = 0;
  finished_ = 0;
  job_ = nullptr;
}

}  // namespace raster
}  // namespace stage
