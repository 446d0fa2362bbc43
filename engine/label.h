#pragma once
// Text labels measured with FreeType. Metrics are taken from the font's outlines in font units and
// scaled linearly, so a layout is exact and the same at every size; the renderer rasterises the
// glyphs at getRenderingFontSize() and places them as getGlyphs() says.
//
// Fonts: a TTF name is looked up as an asset file first, then in the alias table (assets/fonts.tsv),
// then falls back to the default font; a system font name is looked up in the alias table, then
// falls back to the default font. Fallbacks are logged once per name.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/node.h"

namespace stage {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// --- fonts ----------------------------------------------------------------------------------------
// The font file used for a TTF name or a system font name (always an existing file).
std::string resolveFontFile(const std::string& name, bool systemFont);
// Font-unit metrics scaled to a font size (pixels per em).
struct FontMetrics {
  float ascender = 0;   // above the baseline, positive
  float descender = 0;  // below the baseline, negative
  float lineHeight = 0;
};
FontMetrics fontMetrics(const std::string& fontFile, float size);
struct GlyphMetrics {
  float advance = 0;
  // The glyph's ink box relative to the pen position on the baseline (y up).
  float left = 0, bottom = 0, width = 0, height = 0;
  bool found = false;  // false: the font has no glyph for it (drawn as its missing-glyph box)
};
GlyphMetrics glyphMetrics(const std::string& fontFile, float size, uint32_t codepoint);
float kerning(const std::string& fontFile, float size, uint32_t left, uint32_t right);
// The alias table; the default font is the entry named "*". Reloaded when the asset root changes.
void reloadFontAliases();

// --- the label ------------------------------------------------------------------------------------
// Anchor (0.5, 0.5). Dimensions of 0 mean unbounded on that axis. The content size is the box
// (dimensions) where they are set and the laid-out text's extent otherwise.
class Label : public Node {
 public:
  enum class Overflow {
    NONE,           // the text as it lays out; it may stick out of the box
    CLAMP,          // glyphs outside the box are not drawn
    SHRINK,         // the font size is reduced until the text fits the box
    RESIZE_HEIGHT,  // the height follows the text, the width is the box's
  };
  enum class Type { TTF, SYSTEM };

  // One placed glyph, in the label's node space (origin at the content box's lower left, y up).
  struct Glyph {
    uint32_t codepoint = 0;
    int line = 0;
    Vec2 pen;        // baseline position where the glyph is drawn
    Rect box;        // the ink box (empty for spaces)
    bool visible = true;  // false: clamped away
    bool found = true;    // false: the font lacks it
  };
  struct Line {
    float width = 0;   // advance width of the line
    float x = 0;       // left of the line after alignment
    float baseline = 0;
    size_t firstGlyph = 0, glyphCount = 0;
  };

  static Label* create();
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size(),
                              TextHAlignment hAlign = TextHAlignment::LEFT,
                              TextVAlignment vAlign = TextVAlignment::TOP);
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                     float fontSize, const Size& dimensions = Size(),
                                     TextHAlignment hAlign = TextHAlignment::LEFT,
                                     TextVAlignment vAlign = TextVAlignment::TOP);
  Label();
  ~Label() override;

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // Number of characters (UTF-8 code points).
  size_t getStringLength() const;

  Type getLabelType() const { return type_; }
  // The name given (TTF file or system font name) and the font file actually used.
  const std::string& getFontName() const { return fontName_; }
  const std::string& getFontFile() const { return fontFile_; }
  void setTTFFont(const std::string& fontFile, float size);
  void setSystemFontName(const std::string& name);
  const std::string& getSystemFontName() const { return fontName_; }
  // The requested size (either kind of font).
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return fontSize_; }
  void setTTFFontSize(float size) { setSystemFontSize(size); }
  float getTTFFontSize() const { return fontSize_; }
  float getFontSize() const { return fontSize_; }
  // The size the text is laid out and drawn at (smaller than the requested one after shrinking).
  float getRenderingFontSize() const {
    settle();
    return renderingSize_;
  }

  void setDimensions(float width, float height);
  Size getDimensions() const { return {width_, height_}; }
  void setWidth(float w) { setDimensions(w, height_); }
  void setHeight(float h) { setDimensions(width_, h); }
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }
  // Wrapping at the box width (on by default; words break at spaces, an over-long word at a character).
  void enableWrap(bool wrap);
  bool isWrapEnabled() const { return wrap_; }
  void setLineSpacing(float extra);
  float getLineSpacing() const { return lineSpacing_; }

  void setAlignment(TextHAlignment h);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h);
  void setVerticalAlignment(TextVAlignment v);
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }

  void setOverflow(Overflow o);
  Overflow getOverflow() const { return overflow_; }

  // Text colour (multiplied by the node's colour and opacity when drawn).
  void setTextColor(const Color4B& c) { textColor_ = c; }
  const Color4B& getTextColor() const { return textColor_; }
  // Outline around every glyph; the content size grows by the width on each side.
  void enableOutline(const Color4B& color, int width = -1);
  bool isOutlineEnabled() const { return outlineWidth_ > 0; }
  const Color4B& getOutlineColor() const { return outlineColor_; }
  int getOutlineSize() const { return outlineWidth_ > 0 ? outlineWidth_ : 0; }
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                    int blurRadius = 0);
  bool isShadowEnabled() const { return shadow_; }
  const Color4B& getShadowColor() const { return shadowColor_; }
  Size getShadowOffset() const { return shadowOffset_; }
  int getShadowBlurRadius() const { return shadowBlur_; }
  // Synthetic bold: every glyph is widened by getBoldStrength() (half on each side).
  void enableBold();
  bool isBoldEnabled() const { return bold_; }
  float getBoldStrength() const;
  // Removes outline, shadow and bold.
  void disableEffect();

  // --- layout, for the renderer and for tests (the glyphs and lines hold until the next change) ---
  const std::vector<Glyph>& getGlyphs() const;
  const std::vector<Line>& getLines() const;
  size_t getStringNumLines() const { return getLines().size(); }
  // The laid-out text's extent (without the box).
  Size getTextSize() const {
    settle();
    return textSize_;
  }
  // True when the text fits the box at the rendering size (always true without a box).
  bool fitsBox() const {
    settle();
    return fits_;
  }

  // The content size is current after every change. A label with a box of both dimensions (that
  // does not resize its height) has the box as its content size whatever the text, so its text is
  // laid out only when the layout is first read; off, every change lays it out at once (the
  // reference the waiting layouts are checked against).
  static void setLayoutsWait(bool on);

 protected:
  void relayout();
  // Lays the inputs out now, setting the content size from the layout where setBox says.
  void layOut(bool setBox);
  void settle() const {
    if (stale_) const_cast<Label*>(this)->layOut(false);
  }
  // The last change's layout is not made yet (the content size is the box already).
  bool stale_ = false;
  static Label* make(Type type, const std::string& text, const std::string& font, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

  std::string text_;
  std::u32string codepoints_;
  Type type_ = Type::TTF;
  std::string fontName_, fontFile_;
  float fontSize_ = 12;
  float width_ = 0, height_ = 0;
  bool wrap_ = true;
  float lineSpacing_ = 0;
  TextHAlignment hAlign_ = TextHAlignment::LEFT;
  TextVAlignment vAlign_ = TextVAlignment::TOP;
  Overflow overflow_ = Overflow::NONE;
  Color4B textColor_ = Color4B::WHITE;
  Color4B outlineColor_ = Color4B::BLACK;
  int outlineWidth_ = 0;
  bool shadow_ = false;
  Color4B shadowColor_{0, 0, 0, 128};
  Size shadowOffset_{2, -2};
  int shadowBlur_ = 0;
  bool bold_ = false;

  float renderingSize_ = 12;
  Size textSize_;
  bool fits_ = true;

  // The last few layouts with everything they were made from: a label that goes back to a text it
  // showed (a countdown, a counter) takes its layout again instead of laying it out anew. A new
  // layout is made in the place of the oldest, in its buffers.
  struct LayoutInputs {
    std::u32string text;
    std::string fontFile;
    float fontSize, width, height, lineSpacing;
    bool wrap, bold;
    int outline;
    TextHAlignment hAlign;
    TextVAlignment vAlign;
    Overflow overflow;
  };
  struct KeptLayout {
    LayoutInputs inputs;
    float renderingSize;
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    Size textSize, box;
    bool fits;
  };
  std::vector<KeptLayout> kept_;
  // The kept layout shown now, whose glyphs and lines are the label's, -1 for none: a change that
  // leaves every input as it was (a refit of a label that shrinks already, a setter given the
  // value it has) finds it and does nothing.
  int shown_ = -1;
  // The kept layout the next new one replaces, once every place is taken.
  int oldest_ = 0;
  // Whether the label's fields now are those inputs.
  bool laysOutAs(const LayoutInputs& k) const;
  void keepInputs(LayoutInputs& k) const;
  // Lays the text out at a size (into out, or only to learn whether it fits where out is null);
  // returns whether every line and the height fit.
  struct Scratch;
  bool layoutAt(Scratch& scratch, float size, KeptLayout* out) const;
};

}  // namespace stage
