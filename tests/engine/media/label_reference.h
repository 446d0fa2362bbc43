#pragma once
// A label's layout worked out the plain way, from the label's own settings: every glyph's and
// pair's metrics read from FreeType afresh, every size the shrinking tries laid out in full. The
// label's cached, measured-only and kept layouts must come out the same, bit for bit.
#include <string>
#include <vector>

#include "engine/label.h"

namespace stage {
namespace test {

struct ReferenceLayout {
  float renderingSize = 0;
  std::vector<Label::Glyph> glyphs;
  std::vector<Label::Line> lines;
  Size textSize, box;
  bool fits = true;
};

ReferenceLayout referenceLayout(const Label& label);

// Empty when the label shows exactly the reference layout; otherwise the first differences.
std::string differencesFromReference(const Label& label);

}  // namespace test
}  // namespace stage
