#pragma once
// What the platform shows or opens outside the game's window: message boxes and URLs. Both are
// recorded (tests and the host read the record) and handed to an optional sink (the host shows
// them). Safe to call from any thread.
//
// The texture-container key: the key with which the app's encrypted texture containers are read,
// handed over in four 32-bit parts. It is a secret of the asset build: never logged, empty by default.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stage {

struct MessageBoxRecord {
  std::string text, title;
};

void messageBox(const std::string& text, const std::string& title);
// Always accepted here; returns true.
bool openURL(const std::string& url);

std::vector<MessageBoxRecord> shownMessageBoxes();
std::vector<std::string> openedURLs();
void clearPlatformRecords();

struct PlatformSink {
  std::function<void(const MessageBoxRecord&)> onMessageBox;
  std::function<void(const std::string& url)> onOpenURL;
};
// Replaces the sink; an empty sink only records.
void setPlatformSink(PlatformSink sink);

void setTextureContainerKey(uint32_t part1, uint32_t part2, uint32_t part3, uint32_t part4);
void clearTextureContainerKey();
std::optional<std::array<uint32_t, 4>> textureContainerKey();

}  // namespace stage
