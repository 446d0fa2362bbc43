#include "core/store_io.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/text_format.h"
#include "engine/settings.h"

namespace savestore {
namespace {

long g_killAfter = -1;
int g_batchDepth = 0;
bool g_flushDue = false;
long g_operations = 0;
std::function<void()> g_flushObserver;

stage::Settings* store() { return stage::Settings::getInstance(); }

// True when the operation may reach the store.
bool alive() {
  ++g_operations;
  if (g_killAfter < 0) return true;
  if (g_killAfter == 0) return false;
  --g_killAfter;
  return true;
}

}  // namespace

bool getBool(std::string_view k) { return store()->getBoolForKey(k); }
int getInt(std::string_view k) { return store()->getIntegerForKey(k); }
float getFloat(std::string_view k) { return store()->getFloatForKey(k); }
double getDouble(std::string_view k) { return store()->getDoubleForKey(k); }
std::string getString(std::string_view k) { return store()->getStringForKey(k); }

void setBool(const std::string& k, bool v) {
  if (alive()) store()->setBoolForKey(k, v);
}
void setInt(const std::string& k, int v) {
  if (alive()) store()->setIntegerForKey(k, v);
}
void setFloat(const std::string& k, float v) {
  if (alive()) store()->setFloatForKey(k, v);
}
void setDouble(const std::string& k, double v) {
  if (alive()) store()->setDoubleForKey(k, v);
}
void setString(const std::string& k, const std::string& v) {
  if (alive()) store()->setStringForKey(k, v);
}
void flush() {
  if (g_batchDepth > 0) {
    g_flushDue = true;
    return;
  }
  if (alive()) store()->flush();
  if (g_flushObserver) g_flushObserver();
}

bool takeFlag(const std::string& k) {
  // A dead process clears nothing and pays nothing.
  if (!alive()) return false;
  if (!store()->takeBoolForKey(k)) return false;
  if (g_flushObserver) g_flushObserver();
  return true;
}

Batch::Batch() {
  store()->beginBatch();
  ++g_batchDepth;
}
Batch::~Batch() {
  const bool outermost = --g_batchDepth == 0;
  // The store holds every other flush until the batch closes; its last flush commits the whole.
  store()->endBatch();
  if (outermost && g_flushDue) {
    g_flushDue = false;
    flush();
  }
}

namespace {

// The keys of one format text, each made once.
struct FormatKeys {
  std::string fmt;
  std::vector<std::unique_ptr<const std::string>> small;  // indices 0 .. kSmall - 1
  std::unordered_map<int, const std::string> other;
};
constexpr int kSmall = 64;

// Found by the format's address; the text is compared too, so a buffer reused for another format
// gets keys of its own. Keys are never replaced, so a reference handed out stays valid.
struct KeyCache {
  std::unordered_map<const char*, FormatKeys*> byAddress;
  std::vector<std::unique_ptr<FormatKeys>> owned;

  FormatKeys& of(const char* fmt) {
    auto it = byAddress.find(fmt);
    if (it != byAddress.end() && std::strcmp(it->second->fmt.c_str(), fmt) == 0) return *it->second;
    owned.push_back(std::make_unique<FormatKeys>());
    owned.back()->fmt = fmt;
    byAddress[fmt] = owned.back().get();
    return *owned.back();
  }
};

}  // namespace

const std::string& key(const char* fmt, int index) {
  thread_local KeyCache cache;
  FormatKeys& keys = cache.of(fmt);
  if (index >= 0 && index < kSmall) {
    const auto i = static_cast<size_t>(index);
    if (keys.small.size() <= i) keys.small.resize(i + 1);
    if (!keys.small[i]) keys.small[i] = std::make_unique<const std::string>(format(fmt, index));
    return *keys.small[i];
  }
  auto it = keys.other.find(index);
  if (it == keys.other.end()) it = keys.other.emplace(index, format(fmt, index)).first;
  return it->second;
}

void killAfterOperations(long n) { g_killAfter = n < 0 ? -1 : n; }
bool isKilled() { return g_killAfter == 0; }
long operationCount() { return g_operations; }
void clearOperationCount() { g_operations = 0; }
void setFlushObserver(std::function<void()> observer) { g_flushObserver = std::move(observer); }

}  // namespace savestore
