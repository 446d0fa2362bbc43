// The label's layout: line breaking, measuring, placing, shrinking, and the kept layouts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/font_faces.h"
#include "engine/label.h"

namespace stage {

namespace {
constexpr float kFitTolerance = 0.01f;

// Sizes a layout can use: a size that is not a number or not positive lays out nothing.
constexpr float kMaxFontSize = 4096;

// Layouts kept per label; enough for a countdown's or a blinking text's few states.
constexpr size_t kKeptLayouts = 4;

bool gLayoutsWait = true;

struct Span {  // [begin, end) of code points, without the newline
  size_t begin, end;
};
}  // namespace

// What a relayout works in: the text's metrics and its lines, shared by every size it tries.
// One per thread, so that their buffers serve every label.
struct Label::Scratch {
  fonts::TextMetrics tm;
  std::vector<Span> spans;
  // Lines the text has at least (one per newline and one more), 0 for no text.
  size_t fewestLines = 0;
};

const std::vector<Label::Glyph>& Label::getGlyphs() const {
  settle();
  static const std::vector<Glyph> none;
  return shown_ >= 0 ? kept_[static_cast<size_t>(shown_)].glyphs : none;
}

const std::vector<Label::Line>& Label::getLines() const {
  settle();
  static const std::vector<Line> none;
  return shown_ >= 0 ? kept_[static_cast<size_t>(shown_)].lines : none;
}

bool Label::layoutAt(Scratch& scratch, float size, KeptLayout* out) const {
  const fonts::TextMetrics& tm = scratch.tm;
  float scale = size / tm.unitsPerEm;
  float bold = bold_ ? size / 25.0f : 0.0f;
  float pad = static_cast<float>(getOutlineSize());
  float lineHeight = tm.height * scale;
  float ascender = tm.ascender * scale;
  bool bounded = width_ > 0;
  float maxWidth = bounded ? std::max(0.0f, width_ - 2 * pad) : 0;
  bool wrap = wrap_ && bounded;
  const bool heightBounded = height_ > 0 && overflow_ != Overflow::RESIZE_HEIGHT;

  // Only whether it fits: a text too tall in fewer lines than it takes is too tall in all of them
  // (the height grows with the count where neither the line height nor the spacing is negative).
  const bool countLines = !out && heightBounded && scratch.fewestLines > 0 && lineHeight >= 0 && lineSpacing_ >= 0;
  auto tooTall = [&](size_t lines) {
    return lineHeight * lines + lineSpacing_ * (lines - 1) > height_ - 2 * pad + kFitTolerance;
  };
  if (countLines && tooTall(scratch.fewestLines)) return false;

  const std::u32string& text = codepoints_;
  size_t n = text.size();
  auto advanceOf = [&](size_t i) { return tm.glyphs[i].advance * scale + bold; };

  // Break into lines: explicit newlines, then greedy word wrap.
  std::vector<Span>& spans = scratch.spans;
  spans.clear();
  size_t start = 0;
  size_t laterParagraphs = scratch.fewestLines > 0 ? scratch.fewestLines - 1 : 0;  // each takes a line at least
  for (size_t i = 0; i <= n; ++i) {
    if (i == n || text[i] == '\n') {
      if (!wrap) {
        spans.push_back({start, i});
      } else {
        size_t lineStart = start;
        while (true) {
          // Longest prefix of [lineStart, i) that fits, broken after a space where possible.
          float w = 0;
          size_t j = lineStart, lastBreak = std::string::npos;
          bool overflowed = false;
          while (j < i) {
            float a = advanceOf(j) + (j > lineStart ? tm.kern[j] * scale : 0);
            if (text[j] != ' ' && w + a > maxWidth + kFitTolerance && j > lineStart) {
              overflowed = true;
              break;
            }
            w += a;
            if (text[j] == ' ') lastBreak = j;
            ++j;
          }
          if (!overflowed) {
            spans.push_back({lineStart, i});
            break;
          }
          size_t end = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : j;
          spans.push_back({lineStart, end});
          if (countLines && tooTall(spans.size() + laterParagraphs)) return false;
          lineStart = end;
          while (lineStart < i && text[lineStart] == ' ') ++lineStart;
          if (lineStart >= i) break;
        }
      }
      start = i + 1;
      if (laterParagraphs > 0) --laterParagraphs;
    }
  }
  if (n == 0) spans.clear();

  // Measure each line (trailing spaces do not count).
  float textWidth = 0;
  if (out) out->lines.clear();
  for (const Span& s : spans) {
    float w = 0, inkRight = 0;
    for (size_t k = s.begin; k < s.end; ++k) {
      w += (k > s.begin ? tm.kern[k] * scale : 0);
      float a = advanceOf(k);
      if (text[k] != ' ') inkRight = w + a;
      w += a;
    }
    textWidth = std::max(textWidth, inkRight);
    if (out) {
      Line line;
      line.width = inkRight;
      line.firstGlyph = s.begin;
      line.glyphCount = s.end - s.begin;
      out->lines.push_back(line);
    }
  }
  size_t lineCount = spans.size();
  float textHeight = lineCount ? lineHeight * lineCount + lineSpacing_ * (lineCount - 1) : 0;

  bool fits = true;
  if (bounded && textWidth > maxWidth + kFitTolerance) fits = false;
  if (heightBounded && textHeight > height_ - 2 * pad + kFitTolerance) fits = false;
  if (!out) return fits;

  float boxW = bounded ? width_ : (lineCount ? textWidth + 2 * pad : 0);
  float boxH;
  if (overflow_ == Overflow::RESIZE_HEIGHT || height_ <= 0) boxH = lineCount ? textHeight + 2 * pad : 0;
  else boxH = height_;
  if (overflow_ == Overflow::RESIZE_HEIGHT && !bounded) boxH = lineCount ? textHeight + 2 * pad : 0;

  // Place the lines.
  float top;
  switch (vAlign_) {
    case TextVAlignment::TOP: top = boxH - pad; break;
    case TextVAlignment::CENTER: top = (boxH + textHeight) / 2; break;
    default: top = pad + textHeight; break;
  }
  std::vector<Glyph>& glyphs = out->glyphs;
  glyphs.clear();
  for (size_t li = 0; li < lineCount; ++li) {
    Line& line = out->lines[li];
    switch (hAlign_) {
      case TextHAlignment::LEFT: line.x = pad; break;
      case TextHAlignment::CENTER: line.x = (boxW - line.width) / 2; break;
      default: line.x = boxW - pad - line.width; break;
    }
    line.baseline = top - ascender - static_cast<float>(li) * (lineHeight + lineSpacing_);
    float pen = line.x;
    size_t first = glyphs.size();
    for (size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
      if (k > line.firstGlyph) pen += tm.kern[k] * scale;
      const fonts::UnitGlyph& u = tm.glyphs[k];
      Glyph g;
      g.codepoint = text[k];
      g.line = static_cast<int>(li);
      g.pen = Vec2(pen, line.baseline);
      g.found = u.found;
      if (u.width > 0 && u.height > 0)
        g.box = Rect(pen + u.left * scale - bold / 2, line.baseline + u.bottom * scale, u.width * scale + bold,
                     u.height * scale);
      if (overflow_ == Overflow::CLAMP && (bounded || height_ > 0) && g.box.size.width > 0) {
        const float e = 0.5f;
        g.visible = g.box.getMinX() >= -e && g.box.getMaxX() <= boxW + e && g.box.getMinY() >= -e &&
                    g.box.getMaxY() <= boxH + e;
      }
      glyphs.push_back(g);
      pen += advanceOf(k);
    }
    line.firstGlyph = first;
  }
  out->box = Size(boxW, boxH);
  out->textSize = Size(textWidth, textHeight);
  out->fits = fits;
  return fits;
}

bool Label::laysOutAs(const LayoutInputs& k) const {
  return k.fontSize == fontSize_ && k.width == width_ && k.height == height_ && k.lineSpacing == lineSpacing_ &&
         k.wrap == wrap_ && k.bold == bold_ && k.outline == getOutlineSize() && k.hAlign == hAlign_ &&
         k.vAlign == vAlign_ && k.overflow == overflow_ && k.text == codepoints_ && k.fontFile == fontFile_;
}

void Label::keepInputs(LayoutInputs& k) const {
  k.text = codepoints_;  // assigned, so that the kept buffers are reused
  k.fontFile = fontFile_;
  k.fontSize = fontSize_;
  k.width = width_;
  k.height = height_;
  k.lineSpacing = lineSpacing_;
  k.wrap = wrap_;
  k.bold = bold_;
  k.outline = getOutlineSize();
  k.hAlign = hAlign_;
  k.vAlign = vAlign_;
  k.overflow = overflow_;
}

void Label::setLayoutsWait(bool on) { gLayoutsWait = on; }

void Label::relayout() {
  if (gLayoutsWait && width_ > 0 && height_ > 0 && overflow_ != Overflow::RESIZE_HEIGHT) {
    stale_ = true;
    Node::setContentSize(Size(width_, height_));
    return;
  }
  layOut(true);
}

void Label::layOut(bool setBox) {
  stale_ = false;
  if (shown_ >= 0) {
    const KeptLayout& k = kept_[static_cast<size_t>(shown_)];
    if (laysOutAs(k.inputs) && (!setBox || std::memcmp(&getContentSize(), &k.box, sizeof(Size)) == 0)) return;
  }
  // Looked up on the label's own fields: a kept layout costs no copy of the text to find.
  for (const KeptLayout& k : kept_)
    if (laysOutAs(k.inputs)) {
      shown_ = static_cast<int>(&k - kept_.data());
      renderingSize_ = k.renderingSize;
      fits_ = k.fits;
      textSize_ = k.textSize;
      if (setBox) Node::setContentSize(k.box);
      return;
    }

  size_t slot;
  if (kept_.size() < kKeptLayouts) {
    slot = kept_.size();
    kept_.emplace_back();
  } else {
    slot = static_cast<size_t>(oldest_);
    oldest_ = static_cast<int>((slot + 1) % kKeptLayouts);
  }
  KeptLayout& k = kept_[slot];
  shown_ = static_cast<int>(slot);
  keepInputs(k.inputs);

  thread_local Scratch scratch;
  fonts::measure(fontFile_, codepoints_, scratch.tm);
  scratch.fewestLines = codepoints_.empty() ? 0 : 1 + static_cast<size_t>(std::count(codepoints_.begin(), codepoints_.end(), U'\n'));

  float size = std::isfinite(fontSize_) ? std::min(kMaxFontSize, std::max(0.0f, fontSize_)) : 0.0f;
  const float requested = size;
  // Sizes that do not fit are only measured; the one shown is laid out in full.
  if (overflow_ == Overflow::SHRINK && requested > 1 && !layoutAt(scratch, size, nullptr)) {
    // The largest size (in whole steps below the requested one) at which the text fits.
    int steps = static_cast<int>(std::ceil(requested - 1));
    int lo = 1, hi = steps, best = -1;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      float s = std::max(1.0f, requested - static_cast<float>(mid));
      if (layoutAt(scratch, s, nullptr)) {
        best = mid;
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    size = std::max(1.0f, requested - static_cast<float>(best > 0 ? best : steps));
  }
  layoutAt(scratch, size, &k);
  k.renderingSize = size;
  renderingSize_ = size;
  fits_ = k.fits;
  textSize_ = k.textSize;
  if (setBox) Node::setContentSize(k.box);
}

}  // namespace stage
