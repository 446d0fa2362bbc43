/*
 * Keeps one process-wide record of requested message boxes and URLs, along with the host's sink
 * and the container key. One mutex guards all of it, and the getters return copies, so no caller
 * holds a reference into state that another thread may change. A request is recorded before the
 * sink hears of it, so a callback that reads the record finds its own entry there unless it was
 * cleared in between.
 */
#include "engine/platform.h"

#include <mutex>

namespace stage {

namespace {
struct PlatformState {
  std::mutex mutex;
  std::vector<MessageBoxRecord> boxes;
  std::vector<std::string> urls;
  PlatformSink sink;
  std::optional<std::array<uint32_t, 4>> key;
};
PlatformState& state() {
  static PlatformState s;
  return s;
}
}  // namespace

void messageBox(const std::string& text, const std::string& title) {
  MessageBoxRecord record{text, title};
  std::function<void(const MessageBoxRecord&)> fn;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().boxes.push_back(record);
    // Copied under the lock but called after its release: the mutex is not recursive, so a
    // callback that used these functions again would deadlock.
    fn = state().sink.onMessageBox;
  }
  if (fn) fn(record);
}

bool openURL(const std::string& url) {
  std::function<void(const std::string&)> fn;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().urls.push_back(url);
    fn = state().sink.onOpenURL;
  }
  if (fn) fn(url);
  return true;
}

std::vector<MessageBoxRecord> shownMessageBoxes() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().boxes;
}

std::vector<std::string> openedURLs() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().urls;
}

// The sink and the key stay as they are.
void clearPlatformRecords() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().boxes.clear();
  state().urls.clear();
}

void setPlatformSink(PlatformSink sink) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sink = std::move(sink);
}

void setTextureContainerKey(uint32_t part1, uint32_t part2, uint32_t part3, uint32_t part4) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().key = std::array<uint32_t, 4>{part1, part2, part3, part4};
}

void clearTextureContainerKey() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().key.reset();
}

std::optional<std::array<uint32_t, 4>> textureContainerKey() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().key;
}

}  // namespace stage
