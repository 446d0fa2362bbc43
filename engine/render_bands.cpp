// The bands of a frame and the threads that draw them while the tree is still being walked.
//
// Bands of rows are independent: each is cleared, then draws the ops that touch it in stream
// order over its own rows, so the frame is the same whichever thread draws which band and
// however far the walk had gone when it did. A thread holds a band while it draws in it; the
// walk only grows the stream past what it has published, and what it must move (a stream that
// outgrows its room, a stream put in global z order after all) it moves with every band held.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/render_impl.h"

namespace stage {

namespace {


void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

const raster::Mask kNoMask;

void summarise(const RowSpan* spans, uint32_t from, uint32_t to, RowSpan& out) {
  RowSpan s{1 << 30, -(1 << 30)};
  for (uint32_t i = from; i < to; ++i) {
    s.y0 = std::min(s.y0, spans[i].y0);
    s.y1 = std::max(s.y1, spans[i].y1);
  }
  out = s;
}

}  // namespace

void Renderer::Impl::beginFrame(Image& frame, Color4B clear) {
  pool.finish();
  frame_ = &frame;
  clear_ = clear;
  items.clear();
  clips.reset();
  matrices.reset();
  masks.reset();
  late.clear();
  lateSpans.clear();
  for (Arena& a : arenas) a.arena.reset();
  haveStreamZ = false;
  inOrder = true;
  recordingLate_ = false;
  groupFrom = 0;
  lastWake = 0;
  // Room for last frame's ops and some more, so that the stream rarely grows while drawn.
  const size_t last = ops.size();
  ops.clear();
  if (capacity < last + last / 4 + 64) grow(last + last / 4 + 64);
  for (size_t i = 0; i < capacity; ++i) states[i].store(0, std::memory_order_relaxed);
  opsData = ops.data();

  bandCount = (frame.height + kBandRows - 1) / kBandRows;
  if (bandsAllocated < bandCount) {
    bandStates.reset(new BandState[static_cast<size_t>(bandCount)]);
    bandsAllocated = bandCount;
  }
  for (int b = 0; b < bandCount; ++b) {
    BandState& s = bandStates[b];
    s.held.store(false, std::memory_order_relaxed);
    s.finished.store(false, std::memory_order_relaxed);
    s.cursor.store(0, std::memory_order_relaxed);
    s.cleared = false;
    s.written = 0;
  }
  finishedBands.store(0, std::memory_order_relaxed);
  published.store(0, std::memory_order_relaxed);
  closed.store(false, std::memory_order_relaxed);

  int n = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  n = std::max(1, std::min({n, kMaxThreads, bandCount}));
  helpers = n - 1;
  if (!bandJob_) bandJob_ = [this](int worker) { drawBands(worker); };
  pool.start(helpers, bandJob_);
}

void Renderer::Impl::grow(size_t atLeast) {
  holdBands();
  resize(atLeast);
  releaseBands();
}

// With every band held (or none started).
void Renderer::Impl::resize(size_t atLeast) {
  const size_t room = std::max({atLeast, capacity * 2, size_t(1024)});
  ops.reserve(room);
  spans.resize(room);
  groups.resize(room / kGroupOps + 1);
  fills.resize(room);
  std::unique_ptr<std::atomic<uint8_t>[]> more(new std::atomic<uint8_t>[room]);
  for (size_t i = 0; i < room; ++i)
    more[i].store(i < capacity ? states[i].load(std::memory_order_relaxed) : 0, std::memory_order_relaxed);
  states.swap(more);
  capacity = room;
  opsData = ops.data();
}

void Renderer::Impl::holdBands() {
  if (helpers == 0) return;
  for (int b = 0; b < bandCount; ++b)
    while (bandStates[b].held.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}

void Renderer::Impl::releaseBands() {
  if (helpers == 0) return;
  for (int b = 0; b < bandCount; ++b) bandStates[b].held.store(false, std::memory_order_release);
}

void Renderer::Impl::publish() {
  if (!inOrder) return;
  const uint32_t n = static_cast<uint32_t>(ops.size());
  if (n - groupFrom < kGroupOps) return;
  for (; groupFrom + kGroupOps <= n; groupFrom += kGroupOps)
    summarise(spans.data(), groupFrom, groupFrom + kGroupOps, groups[groupFrom / kGroupOps]);
  published.store(groupFrom, std::memory_order_seq_cst);
  // Threads asleep are woken every few groups: waking costs the walk more than a group.
  if (groupFrom - lastWake >= kWakeOps && sleepers.load(std::memory_order_seq_cst) > 0) {
    lastWake = groupFrom;
    std::lock_guard<std::mutex> lock(idleMutex);
    idleWake.notify_all();
  }
}

// A thread that found nothing to draw spins a while (the walk publishes ops every few
// microseconds), then sleeps until more are published: a woken thread gets a processor back
// sooner than one that yielded it.
void Renderer::Impl::idle(int passes, uint32_t seen) {
  if (passes < kSpinPasses) {
    for (int i = 0; i < 16; ++i) relax();
    return;
  }
  std::unique_lock<std::mutex> lock(idleMutex);
  sleepers.fetch_add(1, std::memory_order_seq_cst);
  idleWake.wait_for(lock, std::chrono::milliseconds(1), [&] {
    return closed.load(std::memory_order_seq_cst) || published.load(std::memory_order_seq_cst) != seen;
  });
  sleepers.fetch_sub(1, std::memory_order_seq_cst);
}

void Renderer::Impl::endWalk() {
  auto byGlobalZ = [](const Item& a, const Item& b) { return a.globalZ < b.globalZ; };
  if (inOrder) {
    // The late nodes, in global z order, after the stream's.
    if (!late.empty()) {
      reorderedItems.clear();
      for (const Item& item : items)
        if (item.late) reorderedItems.push_back(item);
      std::stable_sort(reorderedItems.begin(), reorderedItems.end(), byGlobalZ);
      for (const Item& item : reorderedItems)
        for (uint32_t i = item.opBegin; i < item.opEnd; ++i) {
          if (ops.size() == capacity) grow(ops.size() + 1);
          ops.push_back(late[i]);
          spans[ops.size() - 1] = lateSpans[i];
        }
    }
    publishAll();
    return;
  }
  {
    // What the bands drew so far is not in the frame's order: they start again.
    holdBands();
    std::stable_sort(items.begin(), items.end(), byGlobalZ);
    reordered.clear();
    reorderedSpans.clear();
    for (const Item& item : items) {
      const std::vector<Op>& from = item.late ? late : ops;
      const RowSpan* fromSpans = item.late ? lateSpans.data() : spans.data();
      reordered.insert(reordered.end(), from.begin() + item.opBegin, from.begin() + item.opEnd);
      reorderedSpans.insert(reorderedSpans.end(), fromSpans + item.opBegin, fromSpans + item.opEnd);
    }
    const size_t n = reordered.size();
    if (n > capacity) resize(n);
    ops.swap(reordered);
    if (ops.capacity() < capacity) ops.reserve(capacity);
    opsData = ops.data();
    std::copy(reorderedSpans.begin(), reorderedSpans.end(), spans.begin());
    for (size_t i = 0; i < n; ++i) states[i].store(0, std::memory_order_relaxed);
    for (int b = 0; b < bandCount; ++b) {
      BandState& s = bandStates[b];
      s.cursor.store(0, std::memory_order_relaxed);
      s.cleared = false;
      s.written = 0;
    }
    groupFrom = 0;
    inOrder = true;
    publishAll();
    releaseBands();
  }
}

void Renderer::Impl::publishAll() {
  const uint32_t n = static_cast<uint32_t>(ops.size());
  for (; groupFrom + kGroupOps <= n; groupFrom += kGroupOps)
    summarise(spans.data(), groupFrom, groupFrom + kGroupOps, groups[groupFrom / kGroupOps]);
  published.store(n, std::memory_order_release);
  closed.store(true, std::memory_order_seq_cst);
  if (sleepers.load(std::memory_order_seq_cst) > 0) {
    std::lock_guard<std::mutex> lock(idleMutex);
    idleWake.notify_all();
  }
}

// The frame is done once every band is: the helpers that have yet to notice only leave their
// loop, touching neither the frame nor the caches, and the next frame waits for them first.
void Renderer::Impl::finishFrame() { drawBands(0); }

void Renderer::Impl::drawBands(int worker) {
  // While the walk goes on, each helper keeps to its own run of bands, whose rows then stay in
  // its cache, and looks at the others' only when it has nothing to draw; once the stream is
  // complete, any thread takes any band left.
  const int n = bandCount;
  const int own0 = helpers == 0 ? 0 : (worker == 0 ? n : (worker - 1) * n / helpers);
  const int own1 = helpers == 0 ? n : (worker == 0 ? n : worker * n / helpers);
  int passes = 0;  // without anything drawn
  for (;;) {
    const bool final = closed.load(std::memory_order_acquire);
    const uint32_t upTo = published.load(std::memory_order_acquire);
    auto take = [&](int b, bool lagging) {
      BandState& s = bandStates[b];
      if (s.finished.load(std::memory_order_relaxed)) return false;
      const uint32_t cursor = s.cursor.load(std::memory_order_relaxed);
      if (!final && (cursor >= upTo || (lagging && cursor + kStealLag > upTo))) return false;
      if (s.held.exchange(true, std::memory_order_acquire)) return false;
      const bool drew = !s.finished.load(std::memory_order_relaxed) && drawBand(b, upTo, final, worker);
      s.held.store(false, std::memory_order_release);
      return drew;
    };
    bool worked = false;
    for (int b = own0; b < own1; ++b) worked = take(b, false) || worked;
    // Another thread's band only once the walk is over, or when that thread has fallen behind
    // (it may not be running), looked at now and then while this thread waits.
    if (final || (!worked && passes % 8 == 7))
      for (int k = 0; k < n - (own1 - own0); ++k) worked = take((own1 + k) % n, !final) || worked;
    if (finishedBands.load(std::memory_order_acquire) == n) return;
    if (worked) passes = 0;
    else idle(passes++, upTo);
  }
}

// With band b held: its ops from its cursor up to upTo; final: upTo is the frame's last op.
bool Renderer::Impl::drawBand(int b, uint32_t upTo, bool final, int worker) {
  BandState& s = bandStates[b];
  Image& frame = *frame_;
  const int rowBegin = b * kBandRows, rowEnd = std::min(frame.height, rowBegin + kBandRows);
  if (!s.cleared) {
    uint8_t* p = &frame.pixels[static_cast<size_t>(rowBegin) * frame.width * 4];
    const size_t count = static_cast<size_t>(rowEnd - rowBegin) * frame.width;
    const uint8_t px[4] = {clear_.r, clear_.g, clear_.b, clear_.a};
    // Four pixels at a time, then the rest.
    uint8_t four[16];
    for (int k = 0; k < 4; ++k) std::memcpy(four + k * 4, px, 4);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) std::memcpy(p + i * 4, four, 16);
    for (; i < count; ++i) std::memcpy(p + i * 4, px, 4);
    s.cleared = true;
  }
  uint32_t i = s.cursor.load(std::memory_order_relaxed);
  const RowSpan* span = spans.data();
  while (i < upTo) {
    const uint32_t g = i / kGroupOps, groupEnd = (g + 1) * kGroupOps;
    // A whole group that misses the band is passed at once.
    if (i == g * kGroupOps && groupEnd <= upTo) {
      const RowSpan& gs = groups[g];
      if (gs.y0 >= rowEnd || gs.y1 <= rowBegin) {
        i = groupEnd;
        continue;
      }
    }
    const uint32_t end = std::min(groupEnd, upTo);
    for (; i < end; ++i) {
      if (span[i].y0 >= rowEnd || span[i].y1 <= rowBegin) continue;
      if (const raster::Fill* fill = readyFill(i, worker)) s.written += raster::drawFill(frame, *fill, rowBegin, rowEnd);
    }
  }
  s.cursor.store(upTo, std::memory_order_relaxed);
  if (final) {
    s.finished.store(true, std::memory_order_relaxed);
    finishedBands.fetch_add(1, std::memory_order_release);
  }
  return true;
}

const raster::Fill* Renderer::Impl::readyFill(uint32_t i, int worker) {
  std::atomic<uint8_t>& state = states[i];
  uint8_t s = state.load(std::memory_order_acquire);
  if (s == 0 && state.compare_exchange_strong(s, 1, std::memory_order_acq_rel)) {
    const Op& op = opsData[i];
    const bool draws = raster::prepareFill(*frame_, op.toPixel, op.box, op.paint, *op.clip, op.mask ? *op.mask : kNoMask,
                                           fills[i], arenas[worker].arena);
    s = draws ? 2 : 3;
    state.store(s, std::memory_order_release);
  }
  for (int spins = 0; s == 1; ++spins) {
    if (spins < 1000) relax();
    else std::this_thread::yield();
    s = state.load(std::memory_order_acquire);
  }
  return s == 2 ? &fills[i] : nullptr;
}

}  // namespace stage
