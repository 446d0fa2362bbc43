#pragma once
// Every read and write of the saved game in this folder goes through here, so a test can stop the
// process dead between any two writes and look at what reached the disk.
#include <functional>
#include <string>
#include <string_view>

namespace savestore {

// Reads take the name as it is, a literal or a kept key, and make no string of it.
bool getBool(std::string_view key);
int getInt(std::string_view key);
float getFloat(std::string_view key);
double getDouble(std::string_view key);
std::string getString(std::string_view key);

void setBool(const std::string& key, bool v);
void setInt(const std::string& key, int v);
void setFloat(const std::string& key, float v);
void setDouble(const std::string& key, double v);
void setString(const std::string& key, const std::string& v);
void flush();
// A flag set from another thread (a video or purchase callback), taken once: when the bool is
// true it is cleared and flushed, atomically with the read. True when it was set.
bool takeFlag(const std::string& key);

// Writes that belong together reach the disk together: while a batch is open, flush() only
// notes that a flush is due, and the outermost batch flushes once when it closes. A flush from
// another thread (the Java part's callbacks) waits until the batch closes, and a direct flush of
// the store on this thread waits for its end too. For the engine thread.
class Batch {
 public:
  Batch();
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};

// "key%d" with the index. Made once per format and index on each thread and kept: the reference
// stays valid for the thread's lifetime.
const std::string& key(const char* fmt, int index);

// --- test hooks ---
// After n more writes or flushes every further write and flush is dropped, as if the process had
// been killed there; a negative n switches the kill off. Reads still see the store.
void killAfterOperations(long n);
bool isKilled();
// Writes and flushes attempted since the count was last cleared (dropped ones included).
long operationCount();
void clearOperationCount();
// Called at every flush attempted, after it is counted.
void setFlushObserver(std::function<void()> observer);

}  // namespace savestore
