#include "engine/object.h"

#include <algorithm>
#include <cassert>

namespace stage {

Object::~Object() = default;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFreed = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepFreed = false;
#else
constexpr bool kKeepFreed = true;
#endif
#else
constexpr bool kKeepFreed = true;
#endif

// Sizes in steps of 16 bytes up to 1 KB; each thread keeps up to kKeptPerSize blocks a size.
constexpr std::size_t kStep = 16;
constexpr std::size_t kSizes = 64;
constexpr uint32_t kKeptPerSize = 256;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that reaching it costs no guard: a thread that ends leaves its
// blocks behind.
struct FreeLists {
  FreeBlock* head[kSizes];
  uint32_t count[kSizes];
};
thread_local FreeLists gFree;

std::size_t sizeClass(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

}  // namespace

void* Object::operator new(std::size_t size) {
  if (kKeepFreed && size > 0 && size <= kStep * kSizes) {
    const std::size_t c = sizeClass(size);
    if (FreeBlock* b = gFree.head[c]) {
      gFree.head[c] = b->next;
      --gFree.count[c];
      return b;
    }
    return ::operator new((c + 1) * kStep);
  }
  return ::operator new(size);
}

void* Object::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Object::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void Object::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (kKeepFreed && size > 0 && size <= kStep * kSizes) {
    const std::size_t c = sizeClass(size);
    if (gFree.count[c] < kKeptPerSize) {
      auto* b = static_cast<FreeBlock*>(p);
      b->next = gFree.head[c];
      gFree.head[c] = b;
      ++gFree.count[c];
      return;
    }
    ::operator delete(p, (c + 1) * kStep);
    return;
  }
  ::operator delete(p, size);
}

// Only reached when a constructor throws in a nothrow new: the size is not known, and a block
// of a kept size was taken at its class's size, which the plain delete accepts.
void Object::operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

void AutoreleasePool::drain() {
  // Releasing can free objects whose destructors hand further objects to the pool; keep going
  // until nothing is left. The batch is swapped out so additions land in a fresh list.
  while (!objects_.empty()) {
    std::vector<Object*> batch;
    batch.swap(draining_);
    batch.swap(objects_);  // objects_ takes the spare storage, batch the objects
    for (Object* obj : batch) obj->release();
    batch.clear();
    draining_.swap(batch);
  }
}

bool AutoreleasePool::contains(const Object* obj) const {
  return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

}  // namespace stage
