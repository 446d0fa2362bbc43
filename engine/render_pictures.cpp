// The renderer's picture cache: decoded PNG files, placeholder pictures and their captions, and
// small pictures tinted once per tint.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/render_raster.h"
#include "engine/seams.h"

namespace stage {
namespace raster {

// A failed read is cached as well, with a null image. The warning is thus logged once per path,
// and later calls return null without touching the disk until clear() empties the map.
const Image* PictureCache::file(const std::string& fullPath, bool* opaque) {
  auto it = files_.find(fullPath);
  if (it == files_.end()) {
    Picture picture;
    picture.image = std::make_unique<Image>();
    std::string error;
    if (!readPng(fullPath, *picture.image, &error)) {
      logTagged(LogLevel::Warn, "render", "cannot decode %s", error.c_str());
      picture.image.reset();
    }
    noteOpacity(picture);
    it = files_.emplace(fullPath, std::move(picture)).first;
  }
  if (opaque) *opaque = it->second.opaque;
  return it->second.image.get();
}

const Image* PictureCache::placeholder(const std::string& name, int w, int h, const std::string& look,
                                       bool* opaque) {
  // The size is clamped before it goes into the key, so requests 3000 and 2048 wide share one
  // picture.
  w = std::max(1, std::min(w, 2048));
  h = std::max(1, std::min(h, 2048));
  const int size[2] = {w, h};
  const uint64_t hash = hashText(look, hashBytes(size, sizeof size, hashText(name)));
  // The hash only narrows the search. The whole key is compared so that two names with equal
  // hashes don't share a picture.
  Picture* found = placeholders_.find(hash, [&](const PlaceholderKey& k) {
    return k.w == w && k.h == h && k.name == name && k.look == look;
  });
  if (!found) {
    Color4B base = placeholderColor(name);
    Color4B fill = base;
    if (look == "outline") fill.a = 0;
    if (look == "dim") fill = Color4B(0, 0, 0, 140);
    Picture picture;
    picture.image = std::make_unique<Image>(w, h, fill);
    Image* img = picture.image.get();
    Color4B border(static_cast<uint8_t>(base.r * 0.55f), static_cast<uint8_t>(base.g * 0.55f),
                   static_cast<uint8_t>(base.b * 0.55f), 255);
    int bw = std::min(w, h) >= 48 ? 2 : 1;
    // The border: whole rows at the top and bottom, the side columns in between.
    for (int y = 0; y < h; ++y) {
      if (y < bw || y >= h - bw) {
        for (int x = 0; x < w; ++x) img->set(x, y, border);
        continue;
      }
      for (int x = 0; x < std::min(bw, w); ++x) img->set(x, y, border);
      // Starting no earlier than bw keeps this loop off the columns already drawn. At w = 100 and
      // bw = 2 the two loops cover columns 0, 1 and 98, 99; at w = 1 this one does nothing.
      for (int x = std::max(bw, w - bw); x < w; ++x) img->set(x, y, border);
    }
    noteOpacity(picture);
    found = &placeholders_.insert(hash, PlaceholderKey{name, look, w, h}, std::move(picture));
  }
  if (opaque) *opaque = found->opaque;
  return found->image.get();
}

std::string placeholderCaption(const std::string& name, float w, float h, GlyphCache& glyphs) {
  // Must follow the same rule as the border drawn by placeholder(), or the text would run over it.
  const float border = std::min(w, h) >= 48 ? 2 : 1;
  if (kPlaceholderTextSize + 2 > h - 2 * border) return "";
  std::string shown = name;
  auto slash = shown.find_last_of('/');
  if (slash != std::string::npos) shown = shown.substr(slash + 1);
  // The name, or else the name without its extension.
  for (int attempt = 0; attempt < 2; ++attempt) {
    float width = 0;
    for (char32_t cp : decodeUtf8(shown)) width += glyphs.advance(plainFontFile(), kPlaceholderTextSize, cp);
    if (width <= w - 2 * border - 2) return shown;
    auto dot = shown.find_last_of('.');
    // A leading dot is not cut at, as that would leave an empty name. "ui/button.png" is tried as
    // "button.png", then as "button".
    if (dot == std::string::npos || dot == 0) break;
    shown = shown.substr(0, dot);
  }
  return "";
}

Color4B placeholderInk(const std::string& name) {
  Color4B base = placeholderColor(name);
  // Weighted brightness from 0 to 255: a base of (200, 150, 100) gives 159.5, above 140, so the
  // ink is dark.
  float lum = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
  return lum > 140 ? Color4B(30, 30, 30, 255) : Color4B(250, 250, 250, 255);
}

void PictureCache::noteOpacity(Picture& picture) {
  const Image* image = picture.image.get();
  if (!image) return;
  for (size_t i = 3; i < image->pixels.size(); i += 4)
    if (image->pixels[i] != 255) return;
  picture.opaque = true;
}

// Null means there is nothing to tint or the picture is too large, so callers need another way to
// draw it. A returned pointer holds until trim() or clear() drops the tints.
const TintedPicture* PictureCache::tinted(const Image* image, Color4B tint) {
  if (!image || image->empty() || image->width * image->height > kMaxTintedTexels) return nullptr;
  const uint8_t bytes[4] = {tint.r, tint.g, tint.b, tint.a};
  const uint64_t hash = hashBytes(bytes, 4, hashBytes(&image, sizeof image));
  auto same = [&](const TintKey& k) {
    return k.image == image && k.tint.r == tint.r && k.tint.g == tint.g && k.tint.b == tint.b && k.tint.a == tint.a;
  };
  if (const TintedPicture* found = tinted_.find(hash, same)) return found;
  TintedPicture t;
  const size_t n = static_cast<size_t>(image->width) * image->height;
  t.colors.resize(n);
  t.alphas.resize(n);
  t.shown.resize(n);
  // Rounded division by 255 without a divide: 200 * 128 = 25600 becomes 25728, then (25728 + 100)
  // >> 8 = 100.
  auto div255 = [](int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
  };
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &image->pixels[i * 4];
    const uint8_t c[4] = {static_cast<uint8_t>(div255(p[0] * tint.r)), static_cast<uint8_t>(div255(p[1] * tint.g)),
                          static_cast<uint8_t>(div255(p[2] * tint.b)), 255};
    // The multiplication copies the alpha into all four bytes: 0x80 becomes 0x80808080. The
    // colours stay unmultiplied by it.
    const uint32_t alpha = static_cast<uint32_t>(div255(p[3] * tint.a)) * 0x01010101u;
    std::memcpy(&t.colors[i], c, 4);
    t.alphas[i] = alpha;
    // Taken from the picture's own alpha, so a texel faded to zero by the tint still counts as
    // shown.
    t.shown[i] = p[3] != 0;
  }
  return &tinted_.insert(hash, TintKey{image, tint}, std::move(t));
}

// True means the placeholders were dropped and pointers from placeholder() are dead. Tints may go
// even when it returns false; files stay.
bool PictureCache::trim() {
  // Pictures fading frame after frame leave a tint a frame.
  if (tinted_.size() > 256) tinted_.clear();
  if (placeholders_.size() <= 4000) return false;
  placeholders_.clear();
  // Tints are keyed by image address. A new picture placed at a freed address would otherwise
  // match an old tint.
  tinted_.clear();
  return true;
}

void PictureCache::clear() {
  files_.clear();
  placeholders_.clear();
  tinted_.clear();
}

}  // namespace raster
}  // namespace stage
