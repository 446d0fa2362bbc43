/*
 * Implements four sequence steps and a hue-turning sprite. The tag and z-order steps do their work
 * in startWithTarget, while ImageChange finds its frame at the start and hands it to the sprite in
 * update once the time is up. The steps keep their own parameters so that clone can build a fresh,
 * unstarted copy. In SpriteWithHue each init ends in setupHue, which attaches the shared shader
 * program; from then on a change of hue or colour goes through updateMatrix, which fills the
 * uniforms.
 */
#include "ui/custom_actions.h"

#include <typeinfo>

#include <cmath>
#include <cstring>

#include "core/process_values.h"
#include "engine/animation.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/shader.h"

using namespace stage;

// --- TagChange -----------------------------------------------------------------------------------
TagChange* TagChange::create(const unsigned& tag) {
  TagChange* a = stage::create<TagChange>();
  a->initWithDuration(0);
  a->tag_value_ = tag;
  return a;
}

void TagChange::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The step is complete here; with a duration of 0 there is nothing left for update to do.
  target->setTag(static_cast<int>(tag_value_));
}

TagChange* TagChange::clone() const { return create(tag_value_); }

// --- ZorderLocal ---------------------------------------------------------------------------------
ZorderLocal* ZorderLocal::create(const unsigned& z) {
  ZorderLocal* a = stage::create<ZorderLocal>();
  a->initWithDuration(0);
  a->z_ = z;
  return a;
}

void ZorderLocal::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The value travels as unsigned, so a z of -1 arrives as 4294967295 and the cast turns it back
  // into -1.
  target->setLocalZOrder(static_cast<int>(z_));
}

ZorderLocal* ZorderLocal::clone() const { return create(z_); }

// --- ZorderGlobal --------------------------------------------------------------------------------
ZorderGlobal* ZorderGlobal::create(const unsigned& z) {
  ZorderGlobal* a = stage::create<ZorderGlobal>();
  a->initWithDuration(0);
  a->z_ = z;
  return a;
}

void ZorderGlobal::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Global z is a float, which holds whole numbers exactly up to 16777216; beyond that
  // neighbouring values can merge.
  target->setGlobalZOrder(static_cast<float>(z_));
}

ZorderGlobal* ZorderGlobal::clone() const { return create(z_); }

// --- ImageChange ---------------------------------------------------------------------------------
ImageChange* ImageChange::create(const std::string& name, float d) {
  ImageChange* a = stage::create<ImageChange>();
  a->initWithDuration(d);
  a->name_ = name;
  a->delay_ = d;
  return a;
}

ImageChange* ImageChange::create(const std::string& name) { return create(name, 0); }

// Gives back the reference that keep took.
ImageChange::~ImageChange() {
  if (frame_) frame_->release();
}

// Retains the new frame before releasing the old one: if both are the same object, the other order
// could destroy it in between. A null frame is allowed and leaves the step with nothing to show.
void ImageChange::keep(SpriteFrame* frame, bool fromFile, uint64_t version) {
  if (frame) frame->retain();
  if (frame_) frame_->release();
  frame_ = frame;
  fromFile_ = fromFile;
  framesVersion_ = version;
}

void ImageChange::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // A repeated sequence starts the same step again, and without this reset the picture would be
  // swapped in the first cycle only.
  swapped_ = false;
  // The image file wins over a cached frame of the same name. Either is asked again at every
  // start (a file may come or go), but the frame is made or looked up only when its source changed.
  if (FileUtils::getInstance()->isFileExist(name_)) {
    Texture2D* texture = TextureCache::getInstance()->addImage(name_);
    if (!texture) {  // an unreadable file: a missing picture's frame, reported at every start
      Animation* animation = Animation::create();
      animation->addSpriteFrameWithFile(name_);
      // Without a frame this stores null, and update then leaves the sprite's picture as it is.
      keep(animation->getFrames().empty() ? nullptr : animation->getFrames().front()->getSpriteFrame(), false, 0);
      return;
    }
    const Rect whole(Vec2(), texture->getContentSize());
    // Rebuilds the frame when there is none, when the kept one came from the frame cache, or when
    // the texture or its size has changed. The version passed is 0 because file frames are judged
    // by texture, not by version.
    if (!frame_ || !fromFile_ || frame_->getTexture() != texture || !(frame_->getRect() == whole))
      keep(SpriteFrame::create(texture, whole), true, 0);
    return;
  }
  SpriteFrameCache* cache = frameCache ? frameCache : SpriteFrameCache::getInstance();
  // An unchanged version spares the lookup by name. After a failed lookup frame_ is null, so the
  // name is looked up, and reported if still absent, at the next start.
  if (frame_ && !fromFile_ && framesVersion_ == cache->getVersion()) return;
  SpriteFrame* cached = cache->getSpriteFrameByName(name_);
  if (!cached) reportMissingPicture(name_);
  keep(cached, false, cached ? cache->getVersion() : 0);
}

// Does nothing until t reaches 1, then acts once per start; swapped_ is set even if there turns
// out to be no target or frame.
void ImageChange::update(float t) {
  if (swapped_ || t < 1.0f) return;
  swapped_ = true;
  Node* target = target_;
  // The null test has to precede typeid, which throws when given a dereferenced null pointer.
  if (!target || !frame_) return;
  // The cast is kept for the target and its kind: a kept chain swaps the same sprite every cycle.
  const std::type_info* kind = &typeid(*target);
  // The address alone would not do: a new node of another class may occupy the memory of a
  // destroyed one, and the old cast would then be wrong for it.
  if (target != castOf_ || kind != castKind_) {
    castOf_ = target;
    castKind_ = kind;
    sprite_ = dynamic_cast<Sprite*>(target);
  }
  // sprite_ is null when the target is no Sprite, and the step then has no effect.
  if (sprite_) sprite_->setSpriteFrame(frame_);
}

// frame_ and the remembered cast stay in place for the next start.
void ImageChange::stop() { ActionInterval::stop(); }

ImageChange* ImageChange::clone() const { return create(name_, delay_); }

// --- SpriteWithHue -------------------------------------------------------------------------------
const char* const SpriteWithHue::kFragmentSource = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_hue;
uniform float u_alpha;
void main() {
  vec4 c = texture2D(u_texture, v_texCoord);
  gl_FragColor = vec4(c.rgb * u_hue, c.a * u_alpha);
}
)";

namespace {

using Mat3 = std::array<float, 9>;

// Row-major product a x b. The result is built in r, so the caller may assign it to one of the
// operands.
Mat3 multiply(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float sum = 0;
      for (int k = 0; k < 3; ++k) sum += a[i * 3 + k] * b[k * 3 + j];
      r[i * 3 + j] = sum;
    }
  }
  return r;
}

}  // namespace

// Read with row vectors, the first two factors take grey (1,1,1) to (0,0,1.732), the middle one
// turns by h radians about that axis, and the last two are the transposes that undo the first
// pair. At h = 0 the product is the identity, up to rounding; at h = 2.0944 (120 degrees) the
// first row becomes (0,1,0), so red turns to green.
std::array<float, 9> SpriteWithHue::hueMatrix(float h) {
  const float r2 = 0.70710677f;  // 1 / sqrt(2)
  const float s23 = 0.8164966f;  // sqrt(2 / 3)
  const float r3 = 0.57735026f;  // 1 / sqrt(3)
  const float c = std::cos(h), s = std::sin(h);
  // Turn the grey axis onto the third axis, rotate about it, turn it back.
  Mat3 m = {1, 0, 0, 0, r2, r2, 0, -r2, r2};
  m = multiply(m, {s23, 0, r3, 0, 1, 0, -r3, 0, s23});
  m = multiply(m, {c, s, 0, -s, c, 0, 0, 0, 1});
  m = multiply(m, {s23, 0, -r3, 0, 1, 0, r3, 0, s23});
  m = multiply(m, {1, 0, 0, 0, r2, -r2, 0, r2, r2});
  return m;
}

// The sprite is returned whatever initWithFile reports; the other create functions do likewise.
SpriteWithHue* SpriteWithHue::create(const std::string& file) {
  auto* s = stage::create<SpriteWithHue>();
  s->initWithFile(file);
  return s;
}

SpriteWithHue* SpriteWithHue::createWithSpriteFrameName(const std::string& name) {
  auto* s = stage::create<SpriteWithHue>();
  s->initWithSpriteFrameName(name);
  return s;
}

SpriteWithHue* SpriteWithHue::createWithSpriteFrame(SpriteFrame* frame) {
  auto* s = stage::create<SpriteWithHue>();
  s->initWithSpriteFrame(frame);
  return s;
}

SpriteWithHue* SpriteWithHue::createWithTexture(Texture2D* texture) {
  // A null texture gets an empty rectangle instead of being asked for its size.
  Rect rect = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
  return createWithTexture(texture, rect, false);
}

SpriteWithHue* SpriteWithHue::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  auto* s = stage::create<SpriteWithHue>();
  s->initWithTexture(texture, rect, rotated);
  return s;
}

SpriteWithHue::~SpriteWithHue() = default;

// setupHue runs even if the picture failed to load, so the hue state is set up either way. The
// same holds for the other init methods.
bool SpriteWithHue::initWithFile(const std::string& file) {
  bool ok = Sprite::initWithFile(file);
  setupHue();
  return ok;
}

bool SpriteWithHue::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  bool ok = Sprite::initWithTexture(texture, rect, rotated);
  setupHue();
  return ok;
}

bool SpriteWithHue::initWithSpriteFrameName(const std::string& name) {
  bool ok = Sprite::initWithSpriteFrameName(name);
  setupHue();
  return ok;
}

bool SpriteWithHue::initWithSpriteFrame(SpriteFrame* frame) {
  bool ok = Sprite::initWithSpriteFrame(frame);
  setupHue();
  return ok;
}

// The program is built once and shared through the cache by name, while each sprite has its own
// ProgramState for its uniforms. Initialising a sprite again resets the hue to 0, so setHue
// belongs after init.
void SpriteWithHue::setupHue() {
  ProgramCache* cache = ProgramCache::getInstance();
  ShaderProgram* program = cache->getProgram(kProgramName);
  if (program == nullptr) {
    program = ShaderProgram::createWithFragment(kFragmentSource);
    cache->addProgram(program, kProgramName);
  }
  if (getProgramState() == nullptr || getProgramState()->getProgram() != program) {
    setProgramState(ProgramState::create(program));
  }
  hue_ = 0;
  updateMatrix();
}

void SpriteWithHue::setHue(float h) {
  freshen();
  hue_ = h;
  updateMatrix();
}

// The matrix contains the opacity, so it must be refilled here or the sprite would keep its old
// fade.
void SpriteWithHue::updateColor() {
  Sprite::updateColor();
  updateMatrix();
}

void SpriteWithHue::updateMatrix() {
  // Premultiplied alpha: the colours fade with the opacity.
  float alpha = getDisplayedOpacity() / 255.0f;
  // The lights set their hue every frame and it changes every few: the turn is made once a hue.
  uint32_t bits;
  // Comparing bits instead of floats lets even a NaN hue match itself and avoid a rebuild at every
  // call.
  std::memcpy(&bits, &hue_, sizeof bits);
  // turnMade_ is needed because turnHueBits_ starts as 0, which is also the bit pattern of hue 0:
  // the empty turn_ would pass for a finished one.
  if (!turnMade_ || bits != turnHueBits_) {
    turn_ = hueMatrix(hue_);
    turnHueBits_ = bits;
    turnMade_ = true;
  }
  // Starts from the unscaled turn each time, since scaling matrix_ in place would compound the
  // fades. Opacity 51 gives alpha 0.2, so at hue 0 the diagonal is 0.2.
  matrix_ = turn_;
  for (float& v : matrix_) v *= alpha;
  if (ProgramState* state = getProgramState()) {
    state->setUniformMat3("u_hue", matrix_);
    state->setUniformFloat("u_alpha", alpha);
  }
}
