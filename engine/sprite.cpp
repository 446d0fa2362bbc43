/*
 * Turns picture files and sprite sheets into textures and frames that sprites show, and remembers
 * the names of pictures not found. A sheet's dictionary is parsed into plain SheetData; its
 * texture then comes from TextureCache, and SpriteFrameCache keeps the resulting frames by name.
 * Sprite setters look names up in these caches and hand the result to showPicture(), which resets
 * rectangle, rotation and offset, so a custom setTextureRect() must follow it. Textures and frames
 * are reference counted: caches, frames and sprites hold their own references, so emptying a cache
 * leaves a shown picture alive. An unknown name gives a placeholder-sized sprite marked missing.
 */
#include "engine/sprite.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

#include "engine/files.h"
#include "engine/render.h"
#include "engine/seams.h"
#include "engine/shader.h"

namespace stage {

// --- missing pictures -----------------------------------------------------------------------------
namespace {
// The mutex guards both name sets below; being function-local statics, all three are built on
// first use, so a call during static initialisation finds them ready.
std::mutex& missingMutex() {
  static std::mutex m;
  return m;
}
std::set<std::string>& missingSet() {
  static std::set<std::string> s;
  return s;
}
// Names already warned about, so that a picture asked for again and again is logged once until
// clearMissingPictures().
std::set<std::string>& loggedSet() {
  static std::set<std::string> s;
  return s;
}
}  // namespace

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// reporting.
std::set<std::string> missingPictures() {
  std::lock_guard<std::mutex> lock(missingMutex());
  return missingSet();
}

void clearMissingPictures() {
  std::lock_guard<std::mutex> lock(missingMutex());
  missingSet().clear();
  loggedSet().clear();
}

// The insertion's result tells whether the name is new. It is kept in a local so that the log call
// runs after the lock is released and does not hold up other reporters.
void reportMissingPicture(const std::string& name) {
  bool first;
  {
    std::lock_guard<std::mutex> lock(missingMutex());
    missingSet().insert(name);
    first = loggedSet().insert(name).second;
  }
  if (first) logTagged(LogLevel::Warn, "stage", "picture \"%s\" not found", name.c_str());
}

// --- textures -------------------------------------------------------------------------------------
bool readPngSize(const std::string& bytes, Size& out) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The two sizes end at byte 24: 8 of signature, 4 of chunk length, 4 of chunk type, then width
  // at 16 and height at 20. The length check covers every index used below.
  if (bytes.size() < 24) return false;
  for (int i = 0; i < 8; ++i)
    if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
  if (bytes.compare(12, 4, "IHDR") != 0) return false;
  // PNG stores numbers with the high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640. The
  // uint8_t cast keeps a byte of 0x80 or more from being sign-extended where char is signed.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  uint32_t w = be32(16), h = be32(20);
  // PNG allows sizes from 1 to 2^31 - 1; on anything else out stays untouched.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  out = Size(static_cast<float>(w), static_cast<float>(h));
  return true;
}

TextureCache* TextureCache::getInstance() {
  static TextureCache cache;
  return &cache;
}

TextureCache::~TextureCache() { removeAllTextures(); }

// The first call for a name settles its size: later ones return the cached texture and ignore
// declaredSize. A PNG header within the side limit overrides declaredSize, which otherwise stands
// if both sides are positive. The pointer returned is the cache's own reference, so a caller that
// keeps it must retain it.
Texture2D* TextureCache::addImage(const std::string& file, Size declaredSize) {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second;
  std::string path = FileUtils::getInstance()->fullPathForFilename(file);
  Size size = declaredSize;
  if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    // 33 bytes hold the signature and the whole IHDR chunk, so the picture itself is not read
    // here.
    std::string head(33, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    // Cut to what was really read: a short file, or one that would not open, then fails the length
    // test in readPngSize() instead of being judged on zero padding.
    head.resize(static_cast<size_t>(in.gcount()));
    Size pngSize;
    const bool png = readPngSize(head, pngSize);
    if (png && pngSize.width <= kMaxPictureSide && pngSize.height <= kMaxPictureSide) {
      size = pngSize;
    } else if (png) {
      // The renderer refuses it as well: the sprite gets the placeholder's size.
      logTagged(LogLevel::Warn, "stage", "image \"%s\" is %.0f x %.0f pixels, more than %d x %d", file.c_str(),
                static_cast<double>(pngSize.width), static_cast<double>(pngSize.height), kMaxPictureSide,
                kMaxPictureSide);
      if (size.width <= 0 || size.height <= 0) size = Size(kMissingPictureSize, kMissingPictureSize);
    } else if (size.width <= 0 || size.height <= 0) {
      logTagged(LogLevel::Warn, "stage", "image \"%s\" is not a PNG", file.c_str());
      size = Size(kMissingPictureSize, kMissingPictureSize);
    }
  } else if (declaredSize.width <= 0 || declaredSize.height <= 0) {
    // No file and no usable size: nothing is cached, so a later call searches again. With a
    // declared size a texture is made even without a file, and its full path stays empty.
    return nullptr;
  }
  // The map takes over the reference the new object starts with, hence no retain here and one
  // release in removeAllTextures().
  auto* t = new Texture2D();
  t->name_ = file;
  t->fullPath_ = path;
  t->size_ = size;
  textures_[file] = t;
  return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
  auto it = textures_.find(file);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
  for (auto& [name, t] : textures_) t->release();
  textures_.clear();
}

// --- frames ---------------------------------------------------------------------------------------
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
  // A null texture is allowed and marks a frame whose picture is missing; Sprite::setSpriteFrame()
  // tests for it. An original size with a side of zero or less is replaced by the rectangle's
  // size.
  auto* f = stage::create<SpriteFrame>();
  f->texture_ = texture;
  if (texture) texture->retain();
  f->rect_ = rect;
  f->rotated_ = rotated;
  f->offset_ = offset;
  f->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
  return f;
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

// The frame's own name comes first, then its texture's file name. The static empty string is there
// because a reference is returned, which must outlive the call.
const std::string& SpriteFrame::getPictureName() const {
  static const std::string kNone;
  if (!name_.empty()) return name_;
  return texture_ ? texture_->getFileName() : kNone;
}

// The copy shares the texture with a reference of its own. create() does not take the name or the
// placeholder look, so they are copied afterwards.
SpriteFrame* SpriteFrame::clone() const {
  SpriteFrame* f = create(texture_, rect_, rotated_, offset_, originalSize_);
  f->name_ = name_;
  f->placeholderLook_ = placeholderLook_;
  return f;
}

namespace {
// The pointer leads into the map and holds as long as the entry does; null means the key is
// absent, which str() turns into an empty string.
const Value* find(const ValueMap& m, const char* key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}
std::string str(const ValueMap& m, const char* key) {
  const Value* v = find(m, key);
  return v ? v->asString() : std::string();
}
// Rejects NaN, infinities and magnitudes above a million, so one bad number in a sheet drops its
// frame instead of reaching the layout.
bool sane(float v) { return std::isfinite(v) && std::fabs(v) <= 1e6f; }
bool saneSize(float w, float h) { return sane(w) && sane(h) && w >= 0 && h >= 0; }

// The frame's own keys tell its format (0: numbers, 1 and 2: "frame", 3: "textureRect").
bool readFrame(const std::string& name, const ValueMap& fd, SheetFrame& f) {
  f.name = name;
  float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, sw = 0, sh = 0;
  // Plain numbers count as the format only without the other two keys; of those, "textureRect" is
  // tested first and wins. On failure f may be half filled, so the caller must discard it.
  if (find(fd, "x") && !find(fd, "frame") && !find(fd, "textureRect")) {
    x = find(fd, "x") ? find(fd, "x")->asFloat() : 0;
    y = find(fd, "y") ? find(fd, "y")->asFloat() : 0;
    w = find(fd, "width") ? find(fd, "width")->asFloat() : 0;
    h = find(fd, "height") ? find(fd, "height")->asFloat() : 0;
    ox = find(fd, "offsetX") ? find(fd, "offsetX")->asFloat() : 0;
    oy = find(fd, "offsetY") ? find(fd, "offsetY")->asFloat() : 0;
    // The sign is dropped, so an original width of -64 is read as 64 and passes the size check
    // below.
    sw = find(fd, "originalWidth") ? std::fabs(find(fd, "originalWidth")->asFloat()) : 0;
    sh = find(fd, "originalHeight") ? std::fabs(find(fd, "originalHeight")->asFloat()) : 0;
  } else if (find(fd, "textureRect")) {
    if (!parseRectText(str(fd, "textureRect"), x, y, w, h)) return false;
    if (find(fd, "spriteOffset") && !parseVec2Text(str(fd, "spriteOffset"), ox, oy)) return false;
    if (find(fd, "spriteSourceSize") && !parseVec2Text(str(fd, "spriteSourceSize"), sw, sh)) return false;
    f.rotated = find(fd, "textureRotated") && find(fd, "textureRotated")->asBool();
    float spw, sph;
    // Replaces the size from "textureRect" when it parses. Unlike the offset and source size
    // above, a malformed value is ignored and the frame is kept.
    if (find(fd, "spriteSize") && parseVec2Text(str(fd, "spriteSize"), spw, sph)) { w = spw; h = sph; }
  } else if (find(fd, "frame")) {
    if (!parseRectText(str(fd, "frame"), x, y, w, h)) return false;
    if (find(fd, "offset") && !parseVec2Text(str(fd, "offset"), ox, oy)) return false;
    if (find(fd, "sourceSize") && !parseVec2Text(str(fd, "sourceSize"), sw, sh)) return false;
    f.rotated = find(fd, "rotated") && find(fd, "rotated")->asBool();
  } else {
    return false;
  }
  if (!sane(x) || !sane(y) || !saneSize(w, h) || !sane(ox) || !sane(oy) || !saneSize(sw, sh)) return false;
  f.rect = Rect(x, y, w, h);
  f.offset = Vec2(ox, oy);
  // Both sides must be given: a source size of 64 x 0 falls back to the frame's own width and
  // height, as for an untrimmed picture.
  f.sourceSize = (sw > 0 && sh > 0) ? Size(sw, sh) : Size(w, h);
  if (const Value* look = find(fd, "placeholder"); look && look->getType() == Value::Type::STRING)
    f.placeholderLook = look->asString();
  return true;
}

// Replaces the extension of the last path part: "ui/icons.plist" becomes "ui/icons.png". A dot
// before the last slash belongs to a directory, so "ui/v1.2/icons" keeps it and becomes
// "ui/v1.2/icons.png".
std::string withExtension(const std::string& plistName, const char* ext) {
  std::string base = plistName;
  size_t slash = base.find_last_of('/');
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
  return base + ext;
}
}  // namespace

// False means the sheet has no usable "frames" dictionary. Malformed single frames are left out
// and the result is still true, with their names in error; a caller must therefore look at error
// after success too.
bool readSpriteSheet(const ValueMap& dict, const std::string& plistName, SheetData& out, std::string* error) {
  out = SheetData();
  const Value* frames = find(dict, "frames");
  if (!frames || frames->getType() != Value::Type::MAP) {
    if (error) *error = "no \"frames\" dictionary";
    return false;
  }
  const Value* meta = find(dict, "metadata");
  if (meta && meta->getType() == Value::Type::MAP) {
    const ValueMap& m = meta->asValueMap();
    out.textureFileName = str(m, "realTextureFileName");
    if (out.textureFileName.empty()) out.textureFileName = str(m, "textureFileName");
    float w, h;
    if (find(m, "size") && parseVec2Text(str(m, "size"), w, h) && saneSize(w, h)) out.textureSize = Size(w, h);
  }
  if (out.textureFileName.empty()) out.textureFileName = withExtension(plistName, ".png");
  std::string skipped;
  for (const auto& [name, v] : frames->asValueMap()) {
    SheetFrame f;
    if (v.getType() != Value::Type::MAP || !readFrame(name, v.asValueMap(), f)) {
      if (!skipped.empty()) skipped += ", ";
      skipped += "\"" + name + "\"";
      continue;
    }
    out.frames.push_back(std::move(f));
  }
  if (error) *error = skipped.empty() ? std::string() : "malformed frames skipped: " + skipped;
  return true;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
  static SpriteFrameCache cache;
  return &cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeAll(); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  // A sheet enters loadedFiles_ once it has been read, so a repeated call does nothing, while one
  // that was not found or was unusable is tried again next time.
  if (loadedFiles_.count(plist)) return;
  FileUtils* files = FileUtils::getInstance();
  if (!files->isFileExist(plist)) {
    logTagged(LogLevel::Warn, "stage", "sprite sheet \"%s\" not found", plist.c_str());
    return;
  }
  ValueMap dict = files->getValueMapFromFile(plist);
  SheetData sheet;
  std::string error;
  if (!readSpriteSheet(dict, plist, sheet, &error)) {
    logTagged(LogLevel::Warn, "stage", "sprite sheet \"%s\" unusable: %s", plist.c_str(), error.c_str());
    return;
  }
  if (!error.empty()) logTagged(LogLevel::Warn, "stage", "sprite sheet \"%s\": %s", plist.c_str(), error.c_str());
  // The texture lies next to the sheet.
  std::string texName = sheet.textureFileName;
  // A bare texture name gets the sheet's directory: "ui/a.plist" with "a.png" looks for
  // "ui/a.png". A name with a slash of its own is used as it stands.
  size_t slash = plist.find_last_of('/');
  if (slash != std::string::npos && texName.find('/') == std::string::npos)
    texName = plist.substr(0, slash + 1) + texName;
  Size declared = sheet.textureSize;
  // A positive size makes addImage() return a texture even when the image is absent, so the frames
  // keep their rectangles and are not taken for missing ones.
  if (declared.width <= 0 || declared.height <= 0) declared = Size(1, 1);
  Texture2D* texture = TextureCache::getInstance()->addImage(texName, declared);
  // Creates the entry that marks the sheet as loaded, even if it has no frames. The names gathered
  // here are what removeSpriteFramesFromFile() removes later.
  std::vector<std::string>& names = loadedFiles_[plist];
  for (const SheetFrame& f : sheet.frames) {
    SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize);
    frame->setName(f.name);
    frame->setPlaceholderLook(f.placeholderLook);
    addSpriteFrame(frame, f.name);
    names.push_back(f.name);
  }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  return loadedFiles_.count(plist) != 0;
}

// Retains before releasing the old holder of the name: if the same frame is added again with one
// reference, the count goes 1, 2, 1 and does not touch zero. The version moves on with additions
// and removals, so a stored value can show that the contents may have changed.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  ++version_;
  frame->retain();
  auto [it, added] = frames_.try_emplace(name, frame);
  if (!added) {
    it->second->release();
    it->second = frame;
  }
}

// Returns the cache's own reference, or null; it can dangle once the name is removed or replaced
// unless the caller retains it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  ++version_;
  it->second->release();
  frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto it = loadedFiles_.find(plist);
  if (it == loadedFiles_.end()) return;
  for (const std::string& n : it->second) removeSpriteFrameByName(n);
  loadedFiles_.erase(it);
}

void SpriteFrameCache::removeAll() {
  ++version_;
  for (auto& [name, f] : frames_) f->release();
  frames_.clear();
  loadedFiles_.clear();
}

// --- sprite ---------------------------------------------------------------------------------------
Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
  if (texture_) texture_->release();
  if (frame_) frame_->release();
  if (fileFrame_) fileFrame_->release();
  if (programState_) programState_->release();
}

// The factories ignore what init returns: a sprite whose picture is not found is still handed out,
// with the missing mark set.
Sprite* Sprite::create() {
  auto* s = stage::create<Sprite>();
  s->init();
  return s;
}

Sprite* Sprite::create(const std::string& file) {
  auto* s = stage::create<Sprite>();
  s->initWithFile(file);
  return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* s = stage::create<Sprite>();
  s->initWithSpriteFrame(frame);
  return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  auto* s = stage::create<Sprite>();
  s->initWithSpriteFrameName(name);
  return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  auto* s = stage::create<Sprite>();
  Rect r = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
  s->initWithTexture(texture, r, false);
  return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  auto* s = stage::create<Sprite>();
  s->initWithTexture(texture, rect, rotated);
  return s;
}

bool Sprite::init() {
  showPicture(nullptr, nullptr, "", false);
  return true;
}

// An empty name means a sprite without a picture and succeeds, whereas setTexture("") reports it
// as missing. False means the sprite stands with the placeholder's size.
bool Sprite::initWithFile(const std::string& file) {
  if (file.empty()) return init();
  setTexture(file);
  return !missing_;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return init();
  setSpriteFrame(frame);
  return !missing_;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  setSpriteFrame(name);
  return !missing_;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!texture) return init();
  showPicture(texture, nullptr, texture->getFileName(), false);
  // Must follow showPicture(), which sets the rectangle to the whole texture and clears the
  // rotation.
  setTextureRect(rect, rotated, rect.size);
  return true;
}

// The new picture is retained before the old is released, since they can be the same object:
// setSpriteFrame(getSpriteFrame()) may pass in fileFrame_, which is released here. It also keeps
// pictureName valid when that refers to a string inside the new frame or texture.
void Sprite::showPicture(Texture2D* texture, SpriteFrame* frame, const std::string& pictureName, bool missing) {
  freshen();
  if (texture) texture->retain();
  if (frame) frame->retain();
  if (texture_) texture_->release();
  if (frame_) frame_->release();
  if (fileFrame_) fileFrame_->release();
  fileFrame_ = nullptr;
  texture_ = texture;
  frame_ = frame;
  pictureName_ = pictureName;
  missing_ = missing;
  rotated_ = false;
  frameOffset_ = Vec2();
  // A frame goes before the texture, so a frame without one keeps its own rectangle and size
  // although the sprite is marked missing. The placeholder size serves when neither exists.
  if (frame) {
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    frameOffset_ = frame->getOffset();
    setContentSize(frame->getOriginalSize());
  } else if (texture) {
    rect_ = Rect(Vec2(), texture->getContentSize());
    setContentSize(texture->getContentSize());
  } else if (missing) {
    rect_ = Rect(0, 0, kMissingPictureSize, kMissingPictureSize);
    setContentSize(rect_.size);
  } else {
    rect_ = Rect();
    setContentSize(Size());
  }
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  // The comparison below is by bytes, so 0 and -0 count as different; that merely costs a full
  // showPicture() with the same result.
  bool missing = frame->getTexture() == nullptr;
  freshen();
  // Shown already just as the frame puts it (no rectangle set since): only the content size may
  // have moved.
  if (frame == frame_ && texture_ == frame->getTexture() && missing_ == missing &&
      rotated_ == frame->isRotated() && std::memcmp(&rect_, &frame->getRect(), sizeof rect_) == 0 &&
      std::memcmp(&frameOffset_, &frame->getOffset(), sizeof frameOffset_) == 0 &&
      pictureName_ == frame->getPictureName()) {
    setContentSize(frame->getOriginalSize());
    return;
  }
  showPicture(frame->getTexture(), frame, frame->getPictureName(), missing);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  if (!frame) {
    reportMissingPicture(frameName);
    showPicture(nullptr, nullptr, frameName, true);
    return;
  }
  setSpriteFrame(frame);
}

// A file that exists but is not a PNG still yields a texture of placeholder size, so the sprite is
// not marked missing; that happens when addImage() gives null or the name is empty.
void Sprite::setTexture(const std::string& file) {
  Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
  if (!texture) {
    reportMissingPicture(file);
    showPicture(nullptr, nullptr, file, true);
    return;
  }
  showPicture(texture, nullptr, file, false);
}

void Sprite::setTexture(Texture2D* texture) {
  if (!texture) return;
  showPicture(texture, nullptr, texture->getFileName(), false);
}

// A sprite set from a file or texture has no frame, so one is built on first request and kept:
// repeated calls return the same pointer. Null means that no picture was set at all.
SpriteFrame* Sprite::getSpriteFrame() const {
  freshen();
  if (frame_) return frame_;
  if (!texture_ && !missing_) return nullptr;
  if (!fileFrame_) {
    fileFrame_ = SpriteFrame::create(texture_, rect_, rotated_, frameOffset_, getContentSize());
    fileFrame_->retain();
    // Without a texture the frame has no file name to fall back on, so it is given the name that
    // was asked for.
    if (missing_) fileFrame_->setName(pictureName_);
  }
  return fileFrame_;
}

// Another frame object counts as displayed if its texture, rectangle and picture name all match,
// as they do for a clone of the shown frame.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  if (!frame) return false;
  freshen();
  if (frame == frame_ || frame == fileFrame_) return true;
  return frame->getTexture() == texture_ && frame->getRect() == rect_ &&
         frame->getPictureName() == pictureName_;
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  freshen();
  rect_ = rect;
  rotated_ = rotated;
  // The built frame describes the old rectangle; dropping it makes getSpriteFrame() build a new
  // one when it needs to.
  if (fileFrame_) {
    fileFrame_->release();
    fileFrame_ = nullptr;
  }
  // One positive side is enough for the untrimmed size to be taken; with neither, a 30 x 20
  // rectangle gives a content size of 30 x 20.
  setContentSize(untrimmedSize.width > 0 || untrimmedSize.height > 0 ? untrimmedSize : rect.size);
}

void Sprite::setColor(const Color3B& c) {
  Node::setColor(c);
  updateColor();
}

void Sprite::setOpacity(uint8_t o) {
  Node::setOpacity(o);
  updateColor();
}

// Null clears the state. Retaining first lets the present state be set again without its count
// reaching zero in between.
void Sprite::setProgramState(ProgramState* state) {
  if (state) state->retain();
  if (programState_) programState_->release();
  programState_ = state;
}

}  // namespace stage
