#pragma once
// Reference counting with an autorelease pool that the director drains at the end of every frame.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace stage {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Nodes and actions are made and freed by the hundred a second: freed blocks are kept by size
  // for the next object of that size (not under AddressSanitizer, which must see every free).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t, void* at) noexcept { return at; }
  static void operator delete(void* p, std::size_t size) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;
  static void operator delete(void*, void*) noexcept {}
  // Over-aligned kinds are left to the library.
  static void* operator new(std::size_t size, std::align_val_t al) { return ::operator new(size, al); }
  static void operator delete(void* p, std::size_t size, std::align_val_t al) noexcept { ::operator delete(p, size, al); }

  // Inline: every frame retains and releases each stepped action and its target.
  void retain() {
    assert(refs_ > 0 && "retain of a freed object");
    ++refs_;
  }
  // Deletes the object when the count reaches zero.
  void release() {
    assert(refs_ > 0 && "release of a freed object");
    if (--refs_ == 0) delete this;
  }
  // Hands one reference to the current pool; returns this for chaining. Inline: every create()
  // calls it.
  Object* autorelease();
  unsigned getReferenceCount() const { return refs_; }

 private:
  unsigned refs_ = 1;
};

class AutoreleasePool {
 public:
  static AutoreleasePool& instance() {
    static AutoreleasePool pool;
    return pool;
  }
  void add(Object* obj) { objects_.push_back(obj); }
  // Releases every object handed to the pool since the last drain, including ones added while draining.
  void drain();
  bool contains(const Object* obj) const;
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Object*> objects_;
  std::vector<Object*> draining_;  // kept to reuse its storage frame after frame
};

inline Object* Object::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

// create<T>(args...): a new T handed to the pool, the way every create() factory returns objects.
template <class T, class... A>
T* create(A&&... args) {
  T* obj = new T(std::forward<A>(args)...);
  obj->autorelease();
  return obj;
}

// Owning handle: retains what it holds.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p) { if (p_) p_->retain(); }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ref& operator=(Ref o) { std::swap(p_, o.p_); return *this; }
  ~Ref() { if (p_) p_->release(); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset(T* p = nullptr) { *this = Ref(p); }

 private:
  T* p_ = nullptr;
};

}  // namespace stage
