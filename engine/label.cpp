/*
 * Decodes a label's text to code points, stores what the setters are given, and passes every
 * change that can move a glyph to relayout(). That call lays the text out at once or, where
 * waiting is on and the box alone fixes the content size, only marks the layout stale until a
 * reader settles it. Setters therefore store their fields first and call relayout() last. text_
 * changes together with codepoints_, and fontName_ with the fontFile_ resolved from it, because
 * layout reads only the second of each pair.
 */
#include "engine/label.h"

#include <algorithm>
#include <cstdint>

namespace stage {

namespace {

// Decoded into the label's own buffer, which keeps its room from one text to the next.
void decodeUtf8(const std::string& s, std::u32string& out) {
  // Nearly every text is ASCII: its bytes are its code points.
  size_t ascii = 0;
  while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
  // Also drops the previous text, so an empty string leaves no code points.
  out.resize(ascii);
  for (size_t k = 0; k < ascii; ++k) out[k] = static_cast<unsigned char>(s[k]);
  size_t i = ascii;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int extra;
    if (c < 0x80) { out.push_back(c); ++i; continue; }
    // The lead byte gives the top bits and the number of bytes to follow: 0xE2 0x82 0xAC starts as
    // 0x2 with two extra, then becomes 0x82 and finally 0x20AC.
    if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // A sequence cut off by the end of the text gives up its lead byte alone, so 0xE2 0x82 at the
    // end yields two replacement characters.
    if (i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: 0xC3
    // 0x41 gives U+FFFD, then 'A'.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

}  // namespace

Label::Label() { anchor_ = Vec2(0.5f, 0.5f); }
Label::~Label() = default;

Label* Label::create() {
  auto* l = stage::create<Label>();
  l->fontFile_ = resolveFontFile("", true);
  l->type_ = Type::SYSTEM;
  l->relayout();
  return l;
}

Label* Label::make(Type type, const std::string& text, const std::string& font, float fontSize,
                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  // Fields are set directly instead of through the setters, so creation asks for one layout, not
  // one per property.
  auto* l = stage::create<Label>();
  l->type_ = type;
  l->fontName_ = font;
  l->fontFile_ = resolveFontFile(font, type == Type::SYSTEM);
  l->fontSize_ = fontSize;
  // A negative dimension becomes 0, which means unbounded.
  l->width_ = std::max(0.0f, dimensions.width);
  l->height_ = std::max(0.0f, dimensions.height);
  l->hAlign_ = hAlign;
  l->vAlign_ = vAlign;
  l->text_ = text;
  decodeUtf8(text, l->codepoints_);
  l->relayout();
  return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return make(Type::TTF, text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return make(Type::SYSTEM, text, fontName, fontSize, dimensions, hAlign, vAlign);
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  decodeUtf8(text, codepoints_);
  relayout();
}

size_t Label::getStringLength() const { return codepoints_.size(); }

void Label::setTTFFont(const std::string& fontFile, float size) {
  type_ = Type::TTF;
  fontName_ = fontFile;
  fontFile_ = resolveFontFile(fontFile, false);
  fontSize_ = size;
  relayout();
}

void Label::setSystemFontName(const std::string& name) {
  type_ = Type::SYSTEM;
  fontName_ = name;
  fontFile_ = resolveFontFile(name, true);
  relayout();
}

void Label::setSystemFontSize(float size) {
  fontSize_ = size;
  relayout();
}

void Label::setDimensions(float width, float height) {
  width_ = std::max(0.0f, width);
  height_ = std::max(0.0f, height);
  relayout();
}

void Label::enableWrap(bool wrap) {
  wrap_ = wrap;
  relayout();
}

void Label::setLineSpacing(float extra) {
  lineSpacing_ = extra;
  relayout();
}

void Label::setAlignment(TextHAlignment h) {
  hAlign_ = h;
  relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  hAlign_ = h;
  vAlign_ = v;
  relayout();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
  hAlign_ = h;
  relayout();
}

void Label::setVerticalAlignment(TextVAlignment v) {
  vAlign_ = v;
  relayout();
}

void Label::setOverflow(Overflow o) {
  overflow_ = o;
  relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
  outlineColor_ = color;
  outlineWidth_ = width > 0 ? width : 0;
  relayout();
}

// No relayout: the shadow is not among the layout's inputs and moves no glyph.
void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  shadow_ = true;
  shadowColor_ = color;
  shadowOffset_ = offset;
  shadowBlur_ = blurRadius;
}

void Label::enableBold() {
  bold_ = true;
  relayout();
}

float Label::getBoldStrength() const {
  // Shrinking may lower renderingSize_, so a waiting layout is made first. At size 50 the strength
  // is 2, the same amount layoutAt() adds to each advance.
  settle();
  return bold_ ? renderingSize_ / 25.0f : 0.0f;
}

void Label::disableEffect() {
  outlineWidth_ = 0;
  shadow_ = false;
  bold_ = false;
  relayout();
}

}  // namespace stage
