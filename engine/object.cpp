#include "engine/object.h"

#include <algorithm>
#include <cassert>

namespace stage {

Object::~Object() = default;

Object* Object::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Object* obj) { objects_.push_back(obj); }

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
