// The sprite-sheet reader on arbitrary property lists: frames it accepts have finite, non-negative
// sizes; malformed frames are skipped, never trusted.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/sprite.h"
#include "engine/value.h"

namespace {
bool finite(float v) { return std::isfinite(v); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // The geometry texts on the raw bytes too.
  float x, y, w, h;
  if (stage::parseVec2Text(text, x, y) && (!finite(x) || !finite(y))) std::abort();
  if (stage::parseRectText(text, x, y, w, h) && (!finite(x) || !finite(y) || !finite(w) || !finite(h))) std::abort();

  stage::PlistResult r = stage::parsePlist(text);
  if (!r.ok || r.root.getType() != stage::Value::Type::MAP) return 0;
  stage::SheetData sheet;
  std::string error;
  if (!stage::readSpriteSheet(r.root.asValueMap(), "Fuzz.plist", sheet, &error)) return 0;
  if (sheet.textureFileName.empty()) std::abort();
  if (!(sheet.textureSize.width >= 0) || !(sheet.textureSize.height >= 0)) std::abort();
  for (const stage::SheetFrame& f : sheet.frames) {
    if (!finite(f.rect.origin.x) || !finite(f.rect.origin.y) || !finite(f.offset.x) || !finite(f.offset.y)) std::abort();
    if (!(f.rect.size.width >= 0) || !(f.rect.size.height >= 0)) std::abort();
    if (!(f.sourceSize.width >= 0) || !(f.sourceSize.height >= 0)) std::abort();
  }
  return 0;
}
