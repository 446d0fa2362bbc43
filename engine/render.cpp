#include "engine/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cctype>
#include <cstring>
#include <functional>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <string>
#include <thread>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/progress_timer.h"
#include "engine/render_pool.h"
#include "engine/render_raster.h"
#include "engine/shader.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"

namespace stage {

namespace {

using raster::ClipState;
using raster::Mask;
using raster::Paint;

enum class Kind { None, ColorLayer, Sprite, Label, Button, Progress, Particles, Skeleton };

// What the renderer does with a node follows from its class alone, found once per class.
struct NodeClass {
  bool transition = false, clipper = false, scrollView = false;
  Kind kind = Kind::None;
};

struct Item {
  float globalZ = 0;
  Kind kind = Kind::Sprite;
  Node* node = nullptr;
  AffineTransform toPixel;
  int clip = 0;
};

AffineTransform scaleTransform(float sx, float sy) {
  AffineTransform t;
  t.a = sx;
  t.d = sy;
  return t;
}

uint8_t mul8(int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// How a program's fragment stage uses its uniforms, read from its source once.
struct ProgramForm {
  std::string matrix;      // a mat3 uniform applied to the colour ("" when none)
  bool rowVector = false;  // "rgb * m" (else "m * rgb")
  std::string alpha;       // a float uniform that scales alpha
};

// Identifiers and single punctuation characters of a shader source.
std::vector<std::string> shaderTokens(const std::string& src) {
  std::vector<std::string> out;
  size_t i = 0;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < src.size()) {
    char c = src[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (word(c)) {
      size_t j = i;
      while (j < src.size() && word(src[j])) ++j;
      out.push_back(src.substr(i, j - i));
      i = j;
    } else {
      out.push_back(std::string(1, c));
      ++i;
    }
  }
  return out;
}

ProgramForm readProgram(const std::string& src) {
  ProgramForm form;
  const std::vector<std::string> t = shaderTokens(src);
  const size_t n = t.size();
  std::vector<std::string> matrices;
  for (size_t i = 0; i + 2 < n; ++i) {
    if (t[i] != "uniform") continue;
    size_t k = i + 1;
    if (k + 1 < n && (t[k] == "lowp" || t[k] == "mediump" || t[k] == "highp")) ++k;
    if (k + 1 < n && t[k] == "mat3") matrices.push_back(t[k + 1]);
  }
  for (const std::string& m : matrices) {
    for (size_t i = 0; i + 3 < n && form.matrix.empty(); ++i) {
      // "x.rgb * m": the colour as a row vector.
      if (t[i] == "." && t[i + 1] == "rgb" && t[i + 2] == "*" && t[i + 3] == m) {
        form.matrix = m;
        form.rowVector = true;
      }
      // "m * x.rgb": the colour as a column vector.
      if (t[i] == m && t[i + 1] == "*") {
        size_t k = i + 2;
        while (k + 2 < n && t[k + 1] == "." && t[k + 2] != "rgb") k += 2;
        if (k + 2 < n && t[k + 1] == "." && t[k + 2] == "rgb") form.matrix = m;
      }
    }
    if (!form.matrix.empty()) break;
  }
  for (size_t i = 0; i + 3 < n; ++i)
    if (t[i] == "." && t[i + 1] == "a" && t[i + 2] == "*") {
      form.alpha = t[i + 3];
      break;
    }
  return form;
}

}  // namespace

// One fill of the frame, recorded in draw order, made ready once and carried out band by band.
struct Op {
  AffineTransform toPixel;
  Rect box;
  Paint paint;
  raster::ColorMatrix matrix;
  bool hasMatrix = false;
  const ClipState* clip = nullptr;
  Mask mask;
};

// Rows per band: the unit of work of the drawing threads, small enough to balance them.
constexpr int kBandRows = 16;
// Fills a thread makes ready at a time.
constexpr size_t kFillsPerRun = 64;

struct Renderer::Impl {
  raster::GlyphCache glyphs;
  raster::PictureCache pictures;
  raster::BandPool pool;
  std::map<const ShaderProgram*, ProgramForm> programs;
  std::unordered_map<const std::type_info*, NodeClass> classes;
  const NodeClass& classOf(Node* node);
  // The caption of each placeholder name and size, measured once.
  struct CaptionKey {
    std::string name;
    float w, h;
  };
  struct CaptionView {
    std::string_view name;
    float w, h;
  };
  struct CaptionLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::tie(a.w, a.h, a.name) < std::tie(b.w, b.h, b.name);
    }
  };
  std::map<CaptionKey, std::string, CaptionLess> captions;

  std::vector<Item> items;
  std::vector<ClipState> clips;
  std::vector<Op> ops;
  std::vector<raster::Fill> fills;          // the ops made ready
  std::vector<char> ready;                  // whether each op draws anything
  std::vector<std::vector<uint32_t>> bins;  // per band, the fills that touch it, in draw order
  std::vector<size_t> written;              // per band
  int threads = 0;

  void emit(const AffineTransform& toPixel, const Rect& box, const Paint& paint, const ClipState& clip,
            const Mask& mask = Mask()) {
    if (!frame_ || (paint.color.a == 0 && !paint.matrix)) return;
    if (clip.empty() || box.size.width <= 0 || box.size.height <= 0) return;
    Op op;
    op.toPixel = toPixel;
    op.box = box;
    op.paint = paint;
    if (paint.matrix) {
      op.matrix = *paint.matrix;
      op.hasMatrix = true;
    }
    op.clip = &clip;
    op.mask = mask;
    ops.push_back(op);
  }
  const Image* frame_ = nullptr;
  const std::string& captionOf(const std::string& name, float w, float h) {
    auto it = captions.find(CaptionView{name, w, h});
    if (it != captions.end()) return it->second;
    if (captions.size() > 4000) captions.clear();
    return captions[CaptionKey{name, w, h}] = raster::placeholderCaption(name, w, h, glyphs);
  }
  void drawBands(Image& frame, Color4B clear);

  void collect(Node* node, const AffineTransform& parentToPixel, int clip, int depth);
  void addSelf(Node* node, Kind kind, const AffineTransform& toPixel, int clip);
  void draw(const Item& item, Image& frame);

  void drawPicture(Image& frame, Sprite* sprite, const AffineTransform& toPixel, const Size& box,
                   Color3B color, uint8_t opacity, const ClipState& clip, const Mask& mask);
  void drawLabel(Image& frame, Label* label, const AffineTransform& toPixel, const ClipState& clip);
  void drawText(Image& frame, const std::string& text, const AffineTransform& toPixel, Vec2 centre,
                float size, Color4B color, const ClipState& clip, const Mask& mask = Mask());
  // One glyph's coverage with its top-left corner at (left, top) in node units, k pixels a unit.
  void emitGlyph(const raster::GlyphBitmap& bm, float left, float top, float k, const AffineTransform& toPixel,
                 Paint& paint, const ClipState& clip, const Mask& mask = Mask()) {
    const float w = bm.width / k, h = bm.height / k;
    paint.coverage = bm.coverage.data();
    paint.coverageWidth = bm.width;
    paint.coverageHeight = bm.height;
    AffineTransform t;
    t.a = k;
    t.tx = -left * k;
    t.d = -k;
    t.ty = top * k;
    paint.nodeToTexel = t;
    emit(toPixel, Rect(left, top - h, w, h), paint, clip, mask);
  }
  void drawFrameLines(Image& frame, const AffineTransform& toPixel, const Rect& box, float width,
                      Color4B color, const ClipState& clip);
  const raster::ColorMatrix* matrixOf(Sprite* sprite, raster::ColorMatrix& out);
};

Renderer::Renderer() : impl_(new Impl) {}
Renderer::~Renderer() = default;

void Renderer::setThreads(int n) { impl_->threads = std::max(0, n); }

void Renderer::clearCaches() {
  impl_->captions.clear();
  impl_->glyphs.clear();
  impl_->pictures.clear();
  impl_->programs.clear();
}

Image Renderer::renderRunningScene(int width, int height) {
  Director* director = Director::getInstance();
  Size design = director->getWinSize();
  if (width <= 0 || height <= 0) {
    width = static_cast<int>(std::lround(design.width));
    height = static_cast<int>(std::lround(design.height));
  }
  Image frame;
  frame.width = std::max(0, width);
  frame.height = std::max(0, height);
  frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height * 4);
  Scene* scene = director->getRunningScene();
  if (scene) render(scene, design, frame);
  else frame.fill(clear_);
  return frame;
}

void Renderer::render(Node* root, const Size& designSize, Image& frame) {
  stats_ = Stats();
  if (!root || frame.empty() || designSize.width <= 0 || designSize.height <= 0) {
    frame.fill(clear_);
    return;
  }
  Impl& im = *impl_;
  im.items.clear();
  im.clips.clear();
  ClipState whole;
  whole.x1 = frame.width;
  whole.y1 = frame.height;
  im.clips.push_back(whole);

  // Design space, y up, stretched onto the frame's pixels, rows from the top.
  AffineTransform toPixel;
  toPixel.a = frame.width / designSize.width;
  toPixel.d = -frame.height / designSize.height;
  toPixel.ty = static_cast<float>(frame.height);
  im.collect(root, toPixel, 0, 0);

  // Most frames have no global z at all: the tree order stands.
  auto byGlobalZ = [](const Item& a, const Item& b) { return a.globalZ < b.globalZ; };
  if (!std::is_sorted(im.items.begin(), im.items.end(), byGlobalZ))
    std::stable_sort(im.items.begin(), im.items.end(), byGlobalZ);
  im.glyphs.trim();
  im.pictures.trim();
  im.ops.clear();
  im.frame_ = &frame;
  for (const Item& item : im.items) im.draw(item, frame);
  im.frame_ = nullptr;
  im.drawBands(frame, clear_);
  stats_.drawn = im.items.size();
  for (size_t w : im.written) stats_.pixels += w;
}

// Bands of rows are independent: each is cleared, then runs the fills that touch it in draw
// order over its own rows, so the frame is the same whichever thread draws which band.
void Renderer::Impl::drawBands(Image& frame, Color4B clear) {
  for (Op& op : ops) op.paint.matrix = op.hasMatrix ? &op.matrix : nullptr;
  int n = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  n = std::max(1, std::min(n, 8));
  auto run = [&](int count, const std::function<void(int)>& job) {
    if (n == 1) {
      for (int i = 0; i < count; ++i) job(i);
    } else {
      pool.run(n, count, job);
    }
  };

  // Each fill is made ready once, the threads sharing the fills out in runs.
  fills.resize(ops.size());
  ready.assign(ops.size(), 0);
  const int runs = static_cast<int>((ops.size() + kFillsPerRun - 1) / kFillsPerRun);
  run(runs, [&](int r) {
    const size_t end = std::min(ops.size(), static_cast<size_t>(r + 1) * kFillsPerRun);
    for (size_t i = static_cast<size_t>(r) * kFillsPerRun; i < end; ++i) {
      const Op& op = ops[i];
      ready[i] = raster::prepareFill(frame, op.toPixel, op.box, op.paint, *op.clip, op.mask, fills[i]);
    }
  });

  const int bands = (frame.height + kBandRows - 1) / kBandRows;
  if (static_cast<int>(bins.size()) < bands) bins.resize(static_cast<size_t>(bands));
  for (int b = 0; b < bands; ++b) bins[static_cast<size_t>(b)].clear();
  for (size_t i = 0; i < fills.size(); ++i) {
    if (!ready[i]) continue;
    const raster::Fill& f = fills[i];
    for (int b = f.y0 / kBandRows; b <= (f.y1 - 1) / kBandRows; ++b) bins[static_cast<size_t>(b)].push_back(static_cast<uint32_t>(i));
  }
  written.assign(static_cast<size_t>(bands), 0);
  const uint8_t px[4] = {clear.r, clear.g, clear.b, clear.a};
  run(bands, [&](int b) {
    const int rowBegin = b * kBandRows, rowEnd = std::min(frame.height, rowBegin + kBandRows);
    uint8_t* p = &frame.pixels[static_cast<size_t>(rowBegin) * frame.width * 4];
    const size_t count = static_cast<size_t>(rowEnd - rowBegin) * frame.width;
    // Four pixels at a time, then the rest.
    uint8_t four[16];
    for (int k = 0; k < 4; ++k) std::memcpy(four + k * 4, px, 4);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) std::memcpy(p + i * 4, four, 16);
    for (; i < count; ++i) std::memcpy(p + i * 4, px, 4);
    size_t w = 0;
    for (uint32_t i : bins[static_cast<size_t>(b)]) w += raster::drawFill(frame, fills[i], rowBegin, rowEnd);
    written[static_cast<size_t>(b)] = w;
  });
}

void Renderer::Impl::collect(Node* node, const AffineTransform& parentToPixel, int clip, int depth) {
  if (!node || !node->isVisible() || depth > 512) return;
  const AffineTransform toPixel = parentToPixel.concat(node->getNodeToParentTransform());

  const NodeClass& type = classOf(node);
  // A transition shows its outgoing and incoming scenes (as its hide/show switches say), then
  // whatever it draws itself.
  if (type.transition) {
    auto* transition = static_cast<TransitionScene*>(node);
    Scene* out = transition->getOutScene();
    Scene* in = transition->getInScene();
    if (out && out->getParent() != transition) collect(out, toPixel, clip, depth + 1);
    if (in && in->getParent() != transition) collect(in, toPixel, clip, depth + 1);
  }

  int childClip = clip;
  if (type.clipper) {
    auto* clipper = static_cast<ClippingNode*>(node);
    ClipState state = clips[clip];
    raster::addClip(state, toPixel, clipper->getStencilBox(), clipper->isInverted());
    clips.push_back(std::move(state));
    childClip = static_cast<int>(clips.size() - 1);
  } else if (type.scrollView) {
    auto* view = static_cast<ui::ScrollView*>(node);
    if (view->isClippingEnabled()) {
      ClipState state = clips[clip];
      Size s = view->getContentSize();
      raster::addClip(state, toPixel, Rect(0, 0, s.width, s.height), false);
      clips.push_back(std::move(state));
      childClip = static_cast<int>(clips.size() - 1);
    }
  }

  // Children in draw order: the node keeps them by local z, then by order of arrival.
  const std::vector<Node*>& kids = node->getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], toPixel, childClip, depth + 1);
  if (type.kind != Kind::None && !clips[clip].empty()) addSelf(node, type.kind, toPixel, clip);
  for (; i < kids.size(); ++i) collect(kids[i], toPixel, childClip, depth + 1);
}

void Renderer::Impl::addSelf(Node* node, Kind kind, const AffineTransform& toPixel, int clip) {
  Item item;
  item.globalZ = node->getGlobalZOrder();
  item.kind = kind;
  item.node = node;
  item.toPixel = toPixel;
  item.clip = clip;
  items.push_back(item);
}

const NodeClass& Renderer::Impl::classOf(Node* node) {
  const std::type_info* type = &typeid(*node);
  auto it = classes.find(type);
  if (it != classes.end()) return it->second;
  NodeClass c;
  c.transition = dynamic_cast<TransitionScene*>(node) != nullptr;
  c.clipper = dynamic_cast<ClippingNode*>(node) != nullptr;
  c.scrollView = dynamic_cast<ui::ScrollView*>(node) != nullptr;
  if (dynamic_cast<LayerColor*>(node)) c.kind = Kind::ColorLayer;
  else if (dynamic_cast<Sprite*>(node)) c.kind = Kind::Sprite;
  else if (dynamic_cast<Label*>(node)) c.kind = Kind::Label;
  else if (dynamic_cast<ui::Button*>(node)) c.kind = Kind::Button;
  else if (dynamic_cast<ProgressTimer*>(node)) c.kind = Kind::Progress;
  else if (dynamic_cast<ParticleSystem*>(node)) c.kind = Kind::Particles;
  else if (dynamic_cast<SkeletonNode*>(node)) c.kind = Kind::Skeleton;
  return classes.emplace(type, c).first->second;
}

const raster::ColorMatrix* Renderer::Impl::matrixOf(Sprite* sprite, raster::ColorMatrix& out) {
  ProgramState* state = sprite->getProgramState();
  if (!state || !state->getProgram()) return nullptr;
  const ShaderProgram* program = state->getProgram();
  auto it = programs.find(program);
  if (it == programs.end()) it = programs.emplace(program, readProgram(program->getFragmentSource())).first;
  const ProgramForm& form = it->second;
  if (form.matrix.empty()) return nullptr;
  std::array<float, 9> v = state->getUniformMat3(form.matrix);
  // The values arrive as the program's matrix uploads them: column after column. A row vector
  // times the matrix takes row j of the result from values 3j..3j+2; the matrix times a column
  // vector takes it from values j, j+3, j+6.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.m[r * 3 + c] = form.rowVector ? v[r * 3 + c] : v[c * 3 + r];
  out.alphaScale = form.alpha.empty() || !state->hasUniform(form.alpha) ? 1 : state->getUniformFloat(form.alpha);
  return &out;
}

void Renderer::Impl::drawPicture(Image& frame, Sprite* sprite, const AffineTransform& toPixel,
                                 const Size& box, Color3B color, uint8_t opacity,
                                 const ClipState& clip, const Mask& mask) {
  if (!sprite) return;
  const Size cs = sprite->getContentSize();
  Texture2D* texture = sprite->getTexture();
  const std::string& name = sprite->getPictureName();
  if (!texture && name.empty()) return;
  if (cs.width <= 0 || cs.height <= 0) return;

  // The owner's box may differ from the picture's (a button sized by hand).
  AffineTransform n2p = toPixel;
  if (box.width != cs.width || box.height != cs.height)
    n2p = toPixel.concat(scaleTransform(box.width / cs.width, box.height / cs.height));

  const Rect rect = sprite->getTextureRect();
  const bool rotated = sprite->isTextureRectRotated();
  float W = rotated ? rect.size.height : rect.size.width;
  float H = rotated ? rect.size.width : rect.size.height;
  if (W <= 0 || H <= 0) {
    W = cs.width;
    H = cs.height;
  }
  const Vec2 off = sprite->getFrameOffset();
  const float ox = (cs.width - W) / 2 + off.x, oy = (cs.height - H) / 2 + off.y;

  // Picture coordinates: px from the left, py from the top, mirrored by the flips.
  const float sx = sprite->isFlippedX() ? -1.0f : 1.0f, px0 = sprite->isFlippedX() ? ox + W : -ox;
  const float sy = sprite->isFlippedY() ? 1.0f : -1.0f, py0 = sprite->isFlippedY() ? -oy : oy + H;

  Paint paint;
  raster::ColorMatrix matrix;
  paint.matrix = matrixOf(sprite, matrix);
  paint.color = Color4B(color, opacity);

  const Image* image = nullptr;
  if (texture && texture->isFileFound()) image = pictures.file(texture->getFullPath());
  AffineTransform t;
  if (image) {
    if (!rotated) {
      t.a = sx; t.c = 0; t.tx = rect.origin.x + px0;
      t.b = 0; t.d = sy; t.ty = rect.origin.y + py0;
    } else {
      // Stored turned 90 degrees clockwise: (px, py) sits at (H - py, px) of the stored rectangle.
      t.a = 0; t.c = -sy; t.tx = rect.origin.x + H - py0;
      t.b = sx; t.d = 0; t.ty = rect.origin.y + px0;
    }
  } else {
    int pw = std::max(1, static_cast<int>(std::ceil(W - 0.01f)));
    int ph = std::max(1, static_cast<int>(std::ceil(H - 0.01f)));
    const std::string& shownName = name.empty() ? texture->getFileName() : name;
    const SpriteFrame* shownFrame = sprite->getSpriteFrame();
    image = pictures.placeholder(shownName, pw, ph, shownFrame ? shownFrame->getPlaceholderLook() : std::string());
    float kx = pw / W, ky = ph / H;
    t.a = sx * kx; t.c = 0; t.tx = px0 * kx;
    t.b = 0; t.d = sy * ky; t.ty = py0 * ky;
    paint.image = image;
    paint.opaqueImage = pictures.isOpaque(image);
    paint.nodeToTexel = t;
    emit(n2p, Rect(ox, oy, W, H), paint, clip, mask);
    // The caption is drawn at the frame's resolution; a flipped picture's caption still reads.
    const std::string& caption = captionOf(shownName, W, H);
    if (!caption.empty()) {
      Color4B ink = raster::placeholderInk(shownName);
      ink.a = paint.matrix ? static_cast<uint8_t>(std::min(255.0f, 255 * paint.matrix->alphaScale)) : opacity;
      drawText(frame, caption, n2p, Vec2(ox + W / 2, oy + H / 2), raster::kPlaceholderTextSize, ink, clip, mask);
    }
    return;
  }
  paint.image = image;
  paint.opaqueImage = pictures.isOpaque(image);
  paint.nodeToTexel = t;
  emit(n2p, Rect(ox, oy, W, H), paint, clip, mask);
}

void Renderer::Impl::drawFrameLines(Image& frame, const AffineTransform& toPixel, const Rect& box,
                                    float width, Color4B color, const ClipState& clip) {
  Paint paint;
  paint.color = color;
  float x = box.getMinX(), y = box.getMinY(), w = box.size.width, h = box.size.height;
  width = std::min({width, w / 2, h / 2});
  if (width <= 0) return;
  emit(toPixel, Rect(x, y, w, width), paint, clip);
  emit(toPixel, Rect(x, y + h - width, w, width), paint, clip);
  emit(toPixel, Rect(x, y + width, width, h - 2 * width), paint, clip);
  emit(toPixel, Rect(x + w - width, y + width, width, h - 2 * width), paint, clip);
}

void Renderer::Impl::drawLabel(Image& frame, Label* label, const AffineTransform& toPixel,
                               const ClipState& clip) {
  const std::vector<Label::Glyph>& glyphList = label->getGlyphs();
  if (glyphList.empty()) return;
  const float k = raster::transformScale(toPixel);
  const float size = label->getRenderingFontSize();
  const float px = size * k;
  if (!(px >= 1) || px > 2000) return;
  const std::string& font = label->getFontFile();
  const uint8_t opacity = label->getDisplayedOpacity();
  const Color3B tint = label->getDisplayedColor();
  const Color4B tc = label->getTextColor();
  const Color4B fill(mul8(tc.r, tint.r), mul8(tc.g, tint.g), mul8(tc.b, tint.b), mul8(tc.a, opacity));
  const float bold = label->isBoldEnabled() ? label->getBoldStrength() * k : 0;
  const float stroke = label->isOutlineEnabled() ? label->getOutlineSize() * k : 0;

  auto pass = [&](float strokePx, Color4B color, Vec2 shift) {
    if (color.a == 0) return;
    Paint paint;
    paint.color = color;
    for (const Label::Glyph& g : glyphList) {
      if (!g.visible) continue;
      if (!g.found) {
        if (strokePx == 0 && shift == Vec2()) drawFrameLines(frame, toPixel, g.box, std::max(1 / k, size / 14), color, clip);
        continue;
      }
      const raster::GlyphBitmap& bm = glyphs.glyph(font, px, g.codepoint, strokePx, bold);
      if (bm.width == 0 || bm.height == 0) continue;
      emitGlyph(bm, g.pen.x + shift.x + bm.left / k, g.pen.y + shift.y + bm.top / k, k, toPixel, paint, clip);
    }
  };

  if (label->isShadowEnabled()) {
    Color4B sc = label->getShadowColor();
    Size so = label->getShadowOffset();
    pass(stroke, Color4B(sc.r, sc.g, sc.b, mul8(sc.a, opacity)), Vec2(so.width, so.height));
  }
  if (stroke > 0) {
    Color4B oc = label->getOutlineColor();
    pass(stroke, Color4B(oc.r, oc.g, oc.b, mul8(oc.a, opacity)), Vec2());
  }
  pass(0, fill, Vec2());
}

void Renderer::Impl::drawText(Image& frame, const std::string& text, const AffineTransform& toPixel,
                              Vec2 centre, float size, Color4B color, const ClipState& clip,
                              const Mask& mask) {
  const float k = raster::transformScale(toPixel);
  const float px = size * k;
  if (!(px >= 4) || px > 2000) return;
  const std::string& font = raster::plainFontFile();
  std::u32string cps = raster::decodeUtf8(text);
  float width = 0;
  for (char32_t cp : cps) width += glyphs.advance(font, px, cp) / k;
  float pen = centre.x - width / 2;
  const float baseline = centre.y - size * 0.35f;
  Paint paint;
  paint.color = color;
  for (char32_t cp : cps) {
    const raster::GlyphBitmap& bm = glyphs.glyph(font, px, cp);
    if (bm.width > 0 && bm.height > 0) emitGlyph(bm, pen + bm.left / k, baseline + bm.top / k, k, toPixel, paint, clip, mask);
    pen += glyphs.advance(font, px, cp) / k;
  }
}

void Renderer::Impl::draw(const Item& item, Image& frame) {
  const ClipState& clip = clips[item.clip];
  Node* node = item.node;
  switch (item.kind) {
    case Kind::None:
      break;
    case Kind::ColorLayer: {
      Paint paint;
      paint.color = Color4B(node->getDisplayedColor(), node->getDisplayedOpacity());
      Size s = node->getContentSize();
      emit(item.toPixel, Rect(0, 0, s.width, s.height), paint, clip);
      break;
    }
    case Kind::Sprite: {
      auto* sprite = static_cast<Sprite*>(node);
      drawPicture(frame, sprite, item.toPixel, sprite->getContentSize(), node->getDisplayedColor(),
                  node->getDisplayedOpacity(), clip, Mask());
      break;
    }
    case Kind::Label:
      drawLabel(frame, static_cast<Label*>(node), item.toPixel, clip);
      break;
    case Kind::Button: {
      auto* button = static_cast<ui::Button*>(node);
      drawPicture(frame, button->getCurrentRenderer(), item.toPixel, button->getContentSize(),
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
      drawPicture(frame, timer->getSprite(), item.toPixel, timer->getContentSize(),
                  node->getDisplayedColor(), node->getDisplayedOpacity(), clip, mask);
      break;
    }
    case Kind::Particles: {
      auto* system = static_cast<ParticleSystem*>(node);
      const float k = raster::transformScale(item.toPixel);
      if (!(k > 0)) break;
      const uint8_t opacity = node->getDisplayedOpacity();
      Paint paint;
      Mask mask;
      mask.kind = Mask::Kind::Disc;
      for (const ParticleSystem::Particle& p : system->getParticles()) {
        Vec2 pos = system->particlePositionInNodeSpace(p);
        float r = std::max(p.size / 2, 0.6f / k);
        auto ch = [](float f) { return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, f)) * 255)); };
        paint.color = Color4B(ch(p.color.r), ch(p.color.g), ch(p.color.b), mul8(ch(p.color.a), opacity));
        mask.centre = pos;
        mask.radius = r;
        emit(item.toPixel, Rect(pos.x - r, pos.y - r, 2 * r, 2 * r), paint, clip, mask);
      }
      break;
    }
    case Kind::Skeleton: {
      auto* skeleton = static_cast<SkeletonNode*>(node);
      Rect box = skeleton->getBounds();
      if (box.size.width <= 0 || box.size.height <= 0) box = Rect(-40, 0, 80, 80);
      const uint8_t opacity = node->getDisplayedOpacity();
      Paint paint;
      paint.color = Color4B(120, 90, 200, mul8(70, opacity));
      emit(item.toPixel, box, paint, clip);
      drawFrameLines(frame, item.toPixel, box, 2, Color4B(70, 40, 150, opacity), clip);
      std::string anim = skeleton->getCurrentAnimationName(0);
      drawText(frame, anim.empty() ? "(no animation)" : anim, item.toPixel,
               Vec2(box.getMidX(), box.getMidY()), 12, Color4B(255, 255, 255, opacity), clip);
      break;
    }
  }
}

}  // namespace stage
