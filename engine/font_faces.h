#pragma once
// The faces behind labels, for the label's own layout: a text's glyph and kerning metrics in font
// units, fetched from one face under one lock. The public font functions are in label.h.
#include <cstdint>
#include <string>
#include <vector>

namespace stage {
namespace fonts {

struct UnitGlyph {
  float advance = 0, left = 0, bottom = 0, width = 0, height = 0;
  bool found = false;
};

// Unscaled metrics of one text in one face.
struct TextMetrics {
  float unitsPerEm = 1000, ascender = 0, descender = 0, height = 0;
  std::vector<UnitGlyph> glyphs;  // per code point (zero for a newline)
  std::vector<float> kern;        // kerning between i-1 and i (zero next to a newline)
};

// The metrics of text in the face of fontFile (the default font's where it cannot be read; all
// zero where neither can). tm's buffers are reused.
void measure(const std::string& fontFile, const std::u32string& text, TextMetrics& tm);

}  // namespace fonts
}  // namespace stage
