#pragma once
// The software renderer: draws a node tree into an RGBA frame the way the device's screen shows
// it. The design space (the window size in design units) is stretched onto the frame, y up.
//
// What is drawn: sprites (real PNG pictures where the file exists, placeholders otherwise),
// labels (FreeType glyphs with colour, outline and shadow), colour layers, buttons' pictures,
// progress timers (bar and radial), particles as dots, skeleton nodes as a box with the current
// animation's name, and a sprite's shader-program colour matrix. Clipping nodes (the stencil's box,
// inverted too) and scroll views clip what lies inside them. Global z orders first, then the tree
// order (children of negative local z under their parent, the others above it).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base.h"

namespace stage {

class Node;

// Leaves new elements uninitialised: a frame's pixels are all written by its clear anyway.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// 8 bits per channel, straight alpha, rows from the top.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t, UninitializedAllocator<uint8_t>> pixels;  // width * height * 4

  Image() = default;
  Image(int w, int h, Color4B fill = Color4B(0, 0, 0, 255));
  bool empty() const { return width <= 0 || height <= 0; }
  Color4B at(int x, int y) const;
  void set(int x, int y, Color4B c);
  void fill(Color4B c);
};

// The largest picture side read: a PNG header alone could otherwise ask for gigabytes.
constexpr int kMaxPictureSide = 8192;

// PNG files (libpng). The error text names the file and the reason. Pictures beyond
// kMaxPictureSide on a side are refused before anything is allocated. Fast writing compresses
// less: for files that are only read back, never handed out.
enum class PngWrite { Small, Fast };
bool writePng(const Image& image, const std::string& path, std::string* error = nullptr,
              PngWrite how = PngWrite::Small);
bool readPng(const std::string& path, Image& out, std::string* error = nullptr);

// How far two images differ: pixels whose largest channel difference exceeds the tolerance.
struct ImageDiff {
  bool sameSize = false;
  size_t differing = 0;  // pixels over the tolerance
  int largest = 0;       // the largest channel difference seen
};
ImageDiff compareImages(const Image& a, const Image& b, int tolerance);

// The flat colour of a placeholder picture (derived from its name only).
Color4B placeholderColor(const std::string& pictureName);

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The director's running scene (a transition scene with both of its scenes) at width x height
  // pixels; 0 x 0 means the window size in design units. An empty frame when nothing runs.
  Image renderRunningScene(int width = 0, int height = 0);
  // Any tree, its world space being designSize stretched onto the frame (cleared first).
  void render(Node* root, const Size& designSize, Image& frame);

  void setClearColor(const Color4B& c) { clear_ = c; }
  // Threads that draw bands of the frame (0: one per processor, at most 8). The frame does not
  // depend on it.
  void setThreads(int n);

  // Decoded pictures, placeholders and glyphs are kept between frames; this drops them (after
  // picture files changed).
  void clearCaches();

  struct Stats {
    size_t drawn = 0;   // draw items of the last frame
    size_t pixels = 0;  // pixels written in the last frame
  };
  const Stats& lastStats() const { return stats_; }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Color4B clear_{0, 0, 0, 255};
  Stats stats_;
};

}  // namespace stage
