// What each kind of node draws: the fills of pictures, placeholders and their captions, labels,
// colour layers, progress timers, particles and skeleton boxes.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/label.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/progress_timer.h"
#include "engine/render_impl.h"
#include "engine/shader.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"

namespace stage {

using raster::ClipState;
using raster::Mask;
using raster::Paint;
using render_detail::mul8;
using render_detail::scaleTransform;

// Gives the sprite's colour matrix, or null when it has no program or its program's form names no
// matrix uniform. A fragment source is read once per program pointer and kept in programs. The
// values go into the caller's out, so the returned pointer lives no longer than that object; emit
// copies the matrix into the frame's pool before an op keeps it.
const raster::ColorMatrix* Renderer::Impl::matrixOf(Sprite* sprite, raster::ColorMatrix& out) {
  ProgramState* state = sprite->getProgramState();
  if (!state || !state->getProgram()) return nullptr;
  const ShaderProgram* program = state->getProgram();
  auto it = programs.find(program);
  if (it == programs.end()) it = programs.emplace(program, raster::readProgram(program->getFragmentSource())).first;
  const raster::ProgramForm& form = it->second;
  if (form.matrix.empty()) return nullptr;
  std::array<float, 9> v = state->getUniformMat3(form.matrix);
  // The values arrive as the program's matrix uploads them: column after column. A row vector
  // times the matrix takes row j of the result from values 3j..3j+2; the matrix times a column
  // vector takes it from values j, j+3, j+6.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m[r * 3 + c] = form.rowVector ? v[r * 3 + c] : v[c * 3 + r];
  // The alpha factor stays 1 unless the form names a uniform for it and this state has that
  // uniform.
  out.alphaScale = form.alpha.empty() || !state->hasUniform(form.alpha) ? 1 : state->getUniformFloat(form.alpha);
  return &out;
}

// Works out one fill in three spaces: the owner's box is mapped to the picture's content size by
// n2p, the trimmed picture is placed within that content, and t maps node units to texels. Without
// a loaded image it draws a placeholder and its caption instead.
void Renderer::Impl::drawPicture(Sprite* sprite, const AffineTransform& toPixel, const Size& box, Color3B color,
                                 uint8_t opacity, const ClipState* clip, const Mask& mask) {
  if (!sprite) return;
  const Size cs = sprite->getContentSize();
  Texture2D* texture = sprite->getTexture();
  const std::string& name = sprite->getPictureName();
  if (!texture && name.empty()) return;
  // Both sizes are divisors just below, so an empty content size must stop here.
  if (cs.width <= 0 || cs.height <= 0) return;

  // The owner's box may differ from the picture's (a button sized by hand).
  AffineTransform n2p = toPixel;
  if (box.width != cs.width || box.height != cs.height)
    n2p = toPixel.concat(scaleTransform(box.width / cs.width, box.height / cs.height));

  const Rect rect = sprite->getTextureRect();
  const bool rotated = sprite->isTextureRectRotated();
  // A turned rectangle is measured as it is stored, so its sides swap: 30 by 50 in the texture is
  // a picture with W = 50 and H = 30.
  float W = rotated ? rect.size.height : rect.size.width;
  float H = rotated ? rect.size.width : rect.size.height;
  // An empty texture rectangle means the picture fills the whole content size.
  if (W <= 0 || H <= 0) {
    W = cs.width;
    H = cs.height;
  }
  const Vec2 off = sprite->getFrameOffset();
  // The trimmed picture is centred in the content and then shifted. With content 100 wide, W = 60
  // and an offset of 5, ox = 20 + 5 = 25.
  const float ox = (cs.width - W) / 2 + off.x, oy = (cs.height - H) / 2 + off.y;

  // Picture coordinates: px from the left, py from the top, mirrored by the flips.
  const float sx = sprite->isFlippedX() ? -1.0f : 1.0f, px0 = sprite->isFlippedX() ? ox + W : -ox;
  // Node y grows upwards and py downwards, hence the -1 when not flipped: py = oy + H - y, which
  // is 0 at the top edge. Flipped, py = y - oy, which is 0 at the bottom edge.
  const float sy = sprite->isFlippedY() ? 1.0f : -1.0f, py0 = sprite->isFlippedY() ? -oy : oy + H;

  Paint paint;
  raster::ColorMatrix matrix;
  paint.matrix = matrixOf(sprite, matrix);
  paint.color = Color4B(color, opacity);

  const Image* image = nullptr;
  bool opaque = false;
  if (texture && texture->isFileFound()) image = pictures.file(texture->getFullPath(), &opaque);
  AffineTransform t;
  if (image) {
    // The texel transform reads x' = a*x + c*y + tx and y' = b*x + d*y + ty. Upright, x and y keep
    // their own axes; turned, texel x comes from node y and texel y from node x, so a and d are 0.
    if (!rotated) {
      t.a = sx; t.c = 0; t.tx = rect.origin.x + px0;
      t.b = 0; t.d = sy; t.ty = rect.origin.y + py0;
    } else {
      // Stored turned 90 degrees clockwise: (px, py) sits at (H - py, px) of the stored rectangle.
      t.a = 0; t.c = -sy; t.tx = rect.origin.x + H - py0;
      t.b = sx; t.d = 0; t.ty = rect.origin.y + px0;
    }
  } else {
    // The placeholder bitmap has whole pixels, at least one each way. The 0.01 absorbs rounding
    // noise: 40.005 gives 40, while 40.3 gives 41, and kx = 41 / 40.3 then stretches the picture
    // over all its columns.
    int pw = std::max(1, static_cast<int>(std::ceil(W - 0.01f)));
    int ph = std::max(1, static_cast<int>(std::ceil(H - 0.01f)));
    // With no name there is a texture, as the check at the top returned when both were lacking.
    const std::string& shownName = name.empty() ? texture->getFileName() : name;
    const SpriteFrame* shownFrame = sprite->getSpriteFrame();
    static const std::string filled;
    // Use this reference at once and don't keep it: a later lookup may clear the table it points
    // into.
    const Placeholder& shown = placeholderOf(shownName, shownFrame ? shownFrame->getPlaceholderLook() : filled, W, H, pw, ph);
    float kx = pw / W, ky = ph / H;
    t.a = sx * kx; t.c = 0; t.tx = px0 * kx;
    t.b = 0; t.d = sy * ky; t.ty = py0 * ky;
    paint.image = shown.image;
    paint.opaqueImage = shown.opaque;
    paint.nodeToTexel = t;
    // Opaque white leaves the pixels as they are, so no tinted copy is asked for; nor is one when
    // a matrix does the colouring.
    if (!paint.matrix && !(paint.color.r == 255 && paint.color.g == 255 && paint.color.b == 255 && paint.color.a == 255))
      paint.tinted = pictures.tinted(shown.image, paint.color);
    emit(n2p, Rect(ox, oy, W, H), paint, clip, mask);
    // The caption is drawn at the frame's resolution; a flipped picture's caption still reads.
    if (!shown.caption.empty()) {
      Color4B ink = shown.ink;
      // Under a matrix the caption follows the matrix's alpha factor rather than the opacity,
      // capped at 255: a factor of 0.5 gives 127.
      ink.a = paint.matrix ? static_cast<uint8_t>(std::min(255.0f, 255 * paint.matrix->alphaScale)) : opacity;
      // Recorded after the picture so that it lies on top, and with the same mask, so a progress
      // timer cuts the caption along with its picture.
      drawText(shown.caption, n2p, Vec2(ox + W / 2, oy + H / 2), raster::kPlaceholderTextSize, ink, clip, mask);
    }
    return;
  }
  paint.image = image;
  paint.opaqueImage = opaque;
  paint.nodeToTexel = t;
  if (!paint.matrix && !(paint.color.r == 255 && paint.color.g == 255 && paint.color.b == 255 && paint.color.a == 255))
    paint.tinted = pictures.tinted(image, paint.color);
  emit(n2p, Rect(ox, oy, W, H), paint, clip, mask);
}

const Renderer::Impl::Placeholder& Renderer::Impl::placeholderOf(const std::string& name, const std::string& look,
                                                                 float w, float h, int pw, int ph) {
  const float size[2] = {w, h};
  // Each hash seeds the next, so name, size and look all count. The comparison below checks the
  // full key, so two keys with equal hashes are still told apart. pw and ph are left out because
  // the caller derives them from w and h.
  const uint64_t hash = raster::hashText(look, raster::hashBytes(size, sizeof size, raster::hashText(name)));
  auto same = [&](const PlaceholderKey& k) { return k.w == w && k.h == h && k.name == name && k.look == look; };
  if (const Placeholder* found = placeholders.find(hash, same)) return *found;
  // The table is emptied whole rather than trimmed: it can reach 4001 entries, and the next new
  // key then starts it again from one. References returned earlier die with it.
  if (placeholders.size() > 4000) placeholders.clear();
  Placeholder p;
  p.image = pictures.placeholder(name, pw, ph, look, &p.opaque);
  p.caption = raster::placeholderCaption(name, w, h, glyphs);
  p.ink = raster::placeholderInk(name);
  return placeholders.insert(hash, PlaceholderKey{name, look, w, h}, std::move(p));
}

// Four bars inside the box. The upright ones fit between the level ones, so no corner is covered
// twice, which would show with a translucent colour.
void Renderer::Impl::drawFrameLines(const AffineTransform& toPixel, const Rect& box, float width, Color4B color,
                                    const ClipState* clip) {
  Paint paint;
  paint.color = color;
  float x = box.getMinX(), y = box.getMinY(), w = box.size.width, h = box.size.height;
  // Opposite bars may meet but not cross. A box of 10 by 3 with width 2 gets 1.5: the two level
  // bars fill it, and the upright ones have height 0 and are dropped by emit.
  width = std::min({width, w / 2, h / 2});
  if (width <= 0) return;
  emit(toPixel, Rect(x, y, w, width), paint, clip);
  emit(toPixel, Rect(x, y + h - width, w, width), paint, clip);
  emit(toPixel, Rect(x, y + width, width, h - 2 * width), paint, clip);
  emit(toPixel, Rect(x + w - width, y + width, width, h - 2 * width), paint, clip);
}

// Glyphs are rasterised at their size on the frame, k pixels per node unit, and placed by dividing
// pixel measures by k again. Shadow, outline and fill are separate passes over the same glyphs,
// recorded in that order so that each lies over the one before.
void Renderer::Impl::drawLabel(Label* label, const AffineTransform& toPixel, const ClipState* clip) {
  const std::vector<Label::Glyph>& glyphList = label->getGlyphs();
  if (glyphList.empty()) return;
  const float k = raster::transformScale(toPixel);
  const float size = label->getRenderingFontSize();
  const float px = size * k;
  // Written as a negated comparison so that a NaN size is refused too.
  if (!(px >= 1) || px > 2000) return;
  const std::string& font = label->getFontFile();
  const uint8_t opacity = label->getDisplayedOpacity();
  const Color3B tint = label->getDisplayedColor();
  const Color4B tc = label->getTextColor();
  // The text colour is multiplied by the node's displayed colour, channel by channel: 200 under
  // 128 gives 100. The shadow and outline take just the opacity.
  const Color4B fill(mul8(tc.r, tint.r), mul8(tc.g, tint.g), mul8(tc.b, tint.b), mul8(tc.a, opacity));
  const float bold = label->isBoldEnabled() ? label->getBoldStrength() * k : 0;
  const float stroke = label->isOutlineEnabled() ? label->getOutlineSize() * k : 0;

  auto pass = [&](float strokePx, Color4B color, Vec2 shift) {
    if (color.a == 0) return;
    Paint paint;
    paint.color = color;
    const raster::GlyphCache::Style style = glyphs.style(font, px, strokePx, bold);
    for (const Label::Glyph& g : glyphList) {
      if (!g.visible) continue;
      if (!g.found) {
        // A glyph the font lacks shows as an empty frame, left out of passes with a stroke or a
        // shift so that outlines and displaced shadows don't repeat it. Its lines are size / 14
        // wide but never thinner than one pixel, which is 1 / k units.
        if (strokePx == 0 && shift == Vec2()) drawFrameLines(toPixel, g.box, std::max(1 / k, size / 14), color, clip);
        continue;
      }
      const raster::GlyphBitmap& bm = glyphs.glyph(style, g.codepoint);
      if (bm.width == 0 || bm.height == 0) continue;
      // The bitmap's offsets are in pixels, the pen in node units: at k = 2 a left of 3 moves the
      // glyph 1.5 units. The op keeps a pointer to the coverage bytes, so the cached bitmap must
      // outlast the frame's drawing.
      emitGlyph(bm, g.pen.x + shift.x + bm.left / k, g.pen.y + shift.y + bm.top / k, k, toPixel, paint, clip);
    }
  };

  if (label->isShadowEnabled()) {
    Color4B sc = label->getShadowColor();
    Size so = label->getShadowOffset();
    // The shadow is given the outline's stroke, so it is as wide as the outlined text above it.
    pass(stroke, Color4B(sc.r, sc.g, sc.b, mul8(sc.a, opacity)), Vec2(so.width, so.height));
  }
  if (stroke > 0) {
    Color4B oc = label->getOutlineColor();
    pass(stroke, Color4B(oc.r, oc.g, oc.b, mul8(oc.a, opacity)), Vec2());
  }
  pass(0, fill, Vec2());
}

// Draws one line of text centred on a point, measuring all advances first to find where the pen
// starts. Text under 4 pixels high is left out: size 12 at k = 0.3 is 3.6 pixels, so nothing is
// drawn.
void Renderer::Impl::drawText(const std::string& text, const AffineTransform& toPixel, Vec2 centre, float size,
                              Color4B color, const ClipState* clip, const Mask& mask) {
  const float k = raster::transformScale(toPixel);
  const float px = size * k;
  if (!(px >= 4) || px > 2000) return;
  const raster::GlyphCache::Style style = glyphs.style(raster::plainFontFile(), px);
  // text32 is a scratch buffer shared by all calls and overwritten here, so this must not run on
  // two threads at once.
  raster::decodeUtf8(text, text32);
  const std::u32string& cps = text32;
  float width = 0;
  for (char32_t cp : cps) width += glyphs.advance(style, cp) / k;
  float pen = centre.x - width / 2;
  // Puts the baseline below the centre so that the letters sit about it: 7 units lower for size
  // 20.
  const float baseline = centre.y - size * 0.35f;
  Paint paint;
  paint.color = color;
  for (char32_t cp : cps) {
    const raster::GlyphBitmap& bm = glyphs.glyph(style, cp);
    if (bm.width > 0 && bm.height > 0) emitGlyph(bm, pen + bm.left / k, baseline + bm.top / k, k, toPixel, paint, clip, mask);
    // The pen moves on even when the bitmap is empty, as for a space.
    pen += glyphs.advance(style, cp) / k;
  }
}

// The casts below are unchecked, so kind must be the one that belongs to the node's class.
void Renderer::Impl::draw(Node* node, Kind kind, const AffineTransform& toPixel, const ClipState* clip) {
  switch (kind) {
    case Kind::None:
      break;
    case Kind::ColorLayer: {
      Paint paint;
      paint.color = Color4B(node->getDisplayedColor(), node->getDisplayedOpacity());
      Size s = node->getContentSize();
      emit(toPixel, Rect(0, 0, s.width, s.height), paint, clip);
      break;
    }
    case Kind::Sprite: {
      auto* sprite = static_cast<Sprite*>(node);
      drawPicture(sprite, toPixel, sprite->getContentSize(), node->getDisplayedColor(),
                  node->getDisplayedOpacity(), clip, Mask());
      break;
    }
    case Kind::Label:
      drawLabel(static_cast<Label*>(node), toPixel, clip);
      break;
    case Kind::Button: {
      auto* button = static_cast<ui::Button*>(node);
      // The button's own size and colours are passed, so its picture is stretched to the button. A
      // null renderer draws nothing.
      drawPicture(button->getCurrentRenderer(), toPixel, button->getContentSize(),
                  node->getDisplayedColor(), node->getDisplayedOpacity(), clip, Mask());
      break;
    }
    case Kind::Progress: {
      auto* timer = static_cast<ProgressTimer*>(node);
      Mask mask;
      if (timer->getType() == ProgressTimer::Type::BAR) {
        mask.kind = Mask::Kind::Rect;
        mask.rect = timer->getBarRect();
      } else {
        mask.kind = Mask::Kind::Radial;
        mask.centre = timer->getRadialCentre();
        mask.sweep = timer->getRadialSweep();
      }
      drawPicture(timer->getSprite(), toPixel, timer->getContentSize(),
                  node->getDisplayedColor(), node->getDisplayedOpacity(), clip, mask);
      break;
    }
    case Kind::Particles: {
      auto* system = static_cast<ParticleSystem*>(node);
      const float k = raster::transformScale(toPixel);
      // k divides below, and a collapsed transform would show nothing anyway.
      if (!(k > 0)) break;
      const uint8_t opacity = node->getDisplayedOpacity();
      Paint paint;
      Mask mask;
      mask.kind = Mask::Kind::Disc;
      for (const ParticleSystem::Particle& p : system->getParticles()) {
        Vec2 pos = system->particlePositionInNodeSpace(p);
        // Tiny particles keep a radius of 0.6 pixels so that they don't vanish: size 0.4 at k = 2
        // would give 0.2 units and gets 0.3.
        float r = std::max(p.size / 2, 0.6f / k);
        // Clamped before scaling, as a value outside 0 to 1 would wrap in a byte; 0.5 becomes 128.
        auto ch = [](float f) { return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, f)) * 255)); };
        paint.color = Color4B(ch(p.color.r), ch(p.color.g), ch(p.color.b), mul8(ch(p.color.a), opacity));
        mask.centre = pos;
        mask.radius = r;
        // emit copies paint and mask, so both can be reused for the next particle.
        emit(toPixel, Rect(pos.x - r, pos.y - r, 2 * r, 2 * r), paint, clip, mask);
      }
      break;
    }
    case Kind::Skeleton: {
      auto* skeleton = static_cast<SkeletonNode*>(node);
      Rect box = skeleton->getBounds();
      // Without bounds a box of 80 by 80 stands in, centred on the origin across and resting on
      // it.
      if (box.size.width <= 0 || box.size.height <= 0) box = Rect(-40, 0, 80, 80);
      const uint8_t opacity = node->getDisplayedOpacity();
      Paint paint;
      paint.color = Color4B(120, 90, 200, mul8(70, opacity));
      emit(toPixel, box, paint, clip);
      drawFrameLines(toPixel, box, 2, Color4B(70, 40, 150, opacity), clip);
      std::string anim = skeleton->getCurrentAnimationName(0);
      // The name is recorded last, so it lies over both the translucent box and its frame.
      drawText(anim.empty() ? "(no animation)" : anim, toPixel,
               Vec2(box.getMidX(), box.getMidY()), 12, Color4B(255, 255, 255, opacity), clip);
      break;
    }
  }
}


}  // namespace stage
