#pragma once
// Pictures: textures (image files), sprite frames (rectangles of a sheet's texture), the shared
// frame cache fed from sprite-sheet property lists, and the sprite node.
//
// Nothing is decoded here. A texture knows its file name and its size: the size of a real PNG
// when the file exists, else the sheet's declared size or the placeholder size of a missing
// picture. The renderer draws real PNGs when they exist and placeholders otherwise.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base.h"
#include "engine/name_hash.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/value.h"

namespace stage {

class ProgramState;

// Size given to a picture that is neither a cached frame nor an existing image file.
constexpr float kMissingPictureSize = 16;

// --- missing-picture record -----------------------------------------------------------------------
// Every picture name asked for that was found neither as a frame nor as a file; each is logged once
// until the record is cleared.
std::set<std::string> missingPictures();
void clearMissingPictures();
// Used by the picture loaders (and by game code that looks pictures up by hand).
void reportMissingPicture(const std::string& name);

// --- textures -------------------------------------------------------------------------------------
class Texture2D : public Object {
 public:
  // The file name as asked for ("Munchmill-1.png", "Splash.png").
  const std::string& getFileName() const { return name_; }
  // The full path of the file, "" when it does not exist.
  const std::string& getFullPath() const { return fullPath_; }
  bool isFileFound() const { return !fullPath_.empty(); }
  // Pixels; the PNG header's size when the file exists.
  Size getContentSize() const { return size_; }
  float getPixelsWide() const { return size_.width; }
  float getPixelsHigh() const { return size_.height; }

  std::string name_, fullPath_;
  Size size_;
};

// Textures by file name, shared.
class TextureCache {
 public:
  static TextureCache* getInstance();
  // The texture of an image file. A file that does not exist gives a texture without a path of
  // size declaredSize when one is given (a sheet's texture), else null.
  Texture2D* addImage(const std::string& file, Size declaredSize = Size());
  Texture2D* getTextureForKey(const std::string& file) const;
  void removeAllTextures();
  ~TextureCache();

 private:
  TextureCache() = default;
  std::map<std::string, Texture2D*> textures_;
};

// Width and height from a PNG's header; false when the bytes are not a PNG.
bool readPngSize(const std::string& bytes, Size& out);

// --- frames ---------------------------------------------------------------------------------------
class SpriteFrame : public Object {
 public:
  // rect: the frame's place in the texture, in pixels, with the picture's (trimmed) width and
  // height; a rotated frame lies in the texture turned by 90 degrees, covering height x width.
  // A frame without a texture is the placeholder of a missing picture.
  static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                             const Vec2& offset = Vec2(), const Size& originalSize = Size());
  ~SpriteFrame() override;

  // The frame's name in the cache ("" for frames made from a whole file).
  const std::string& getName() const { return name_; }
  void setName(const std::string& n) { name_ = n; }
  Texture2D* getTexture() const { return texture_; }
  const Rect& getRect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  // Offset of the trimmed picture's centre from the untrimmed picture's centre.
  const Vec2& getOffset() const { return offset_; }
  // The untrimmed picture's size: the content size of a sprite showing the frame.
  const Size& getOriginalSize() const { return originalSize_; }
  // The picture's name for dumps and placeholders: the frame name, else the texture's file name.
  const std::string& getPictureName() const;
  // How a placeholder of this frame is drawn when no real art exists: "" (filled), "outline"
  // (border only: frames and fronts that the real art leaves open) or "dim" (half transparent:
  // dimmers and overlays).
  const std::string& getPlaceholderLook() const { return placeholderLook_; }
  void setPlaceholderLook(const std::string& look) { placeholderLook_ = look; }
  SpriteFrame* clone() const;

 private:
  std::string name_;
  Texture2D* texture_ = nullptr;  // retained
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string placeholderLook_;
};

// One frame of a sheet as its property list describes it.
struct SheetFrame {
  std::string name;
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size sourceSize;
  std::string placeholderLook;  // the frame's "placeholder" key, when the sheet has one
};
struct SheetData {
  std::string textureFileName;  // from the metadata; the plist's own name with .png when absent
  Size textureSize;
  std::vector<SheetFrame> frames;
};
// Reads a sheet dictionary (frames + metadata, formats 0 to 3 of the common sheet property list;
// geometry as "{x,y}" and "{{x,y},{w,h}}" texts). Frames with malformed geometry are skipped and
// named in error; false when the dictionary is not a sheet at all.
bool readSpriteSheet(const ValueMap& dict, const std::string& plistName, SheetData& out,
                     std::string* error = nullptr);

class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();
  // Loads every frame of a sheet property list; a frame name already present is replaced.
  // A missing or malformed file is logged and adds nothing. Loading the same file twice is harmless.
  void addSpriteFramesWithFile(const std::string& plist);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  // Null when absent (no log: callers fall back to files).
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  bool hasSpriteFrame(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeAll();
  size_t getFrameCount() const { return frames_.size(); }
  // Moves on whenever a name may come to give another frame or none: a frame looked up by name
  // can be kept, and used instead of looking it up again, for as long as this stays the same.
  uint64_t getVersion() const { return version_; }
  ~SpriteFrameCache();

 private:
  SpriteFrameCache() = default;
  uint64_t version_ = 1;
  // Hashed: a frame is looked up by name for every sprite made and every picture swapped.
  std::unordered_map<std::string, SpriteFrame*, NameHash> frames_;  // retained
  std::map<std::string, std::vector<std::string>> loadedFiles_;  // plist -> its frame names
};

// --- the sprite -----------------------------------------------------------------------------------
// Anchor (0.5, 0.5); content size = the picture's (untrimmed) size. An empty sprite has no picture
// and size 0 x 0.
class Sprite : public Node {
 public:
  static Sprite* create();
  // From an image file; a missing file is recorded and gives a placeholder of the missing size.
  static Sprite* create(const std::string& file);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // From the cached frame of that name; an absent frame is recorded as missing.
  static Sprite* createWithSpriteFrameName(const std::string& name);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

  Sprite();
  ~Sprite() override;
  bool init() override;
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);
  virtual bool initWithSpriteFrameName(const std::string& name);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

  // Swapping the picture: the content size follows the new picture.
  virtual void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& frameName);  // an absent frame is recorded as missing
  virtual void setTexture(const std::string& file);  // a missing file is recorded as missing
  virtual void setTexture(Texture2D* texture);       // the whole texture
  Texture2D* getTexture() const {
    freshen();
    return texture_;
  }
  // The frame shown; for a sprite made from a file, a frame of the whole file. Null when empty.
  SpriteFrame* getSpriteFrame() const;
  bool isFrameDisplayed(SpriteFrame* frame) const;
  virtual void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmedSize = Size());
  const Rect& getTextureRect() const {
    freshen();
    return rect_;
  }
  bool isTextureRectRotated() const {
    freshen();
    return rotated_;
  }
  // Offset of the trimmed picture inside the content box (from the frame).
  const Vec2& getFrameOffset() const {
    freshen();
    return frameOffset_;
  }

  // The picture's name for the renderer's placeholders and scene dumps: the frame name, else the
  // file name; "" for an empty sprite.
  const std::string& getPictureName() const {
    freshen();
    return pictureName_;
  }
  // The picture was asked for but not found (drawn as a placeholder of the missing size).
  bool isPictureMissing() const {
    freshen();
    return missing_;
  }

  // Mirroring of the picture (not of children); the flip actions call these.
  virtual void setFlippedX(bool flipped) { flippedX_ = flipped; }
  virtual void setFlippedY(bool flipped) { flippedY_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  // Colour and opacity changes call updateColor(), which subclasses use to refresh what they draw with.
  void setColor(const Color3B& c) override;
  void setOpacity(uint8_t o) override;
  virtual void updateColor() {}

  // The program the sprite draws with (null: the standard one). Retained.
  void setProgramState(ProgramState* state);
  // Its uniforms may hold what the sprite's lazy sources set.
  ProgramState* getProgramState() const {
    freshen();
    return programState_;
  }

 protected:
  void showPicture(Texture2D* texture, SpriteFrame* frame, const std::string& pictureName, bool missing);

  Texture2D* texture_ = nullptr;      // retained
  SpriteFrame* frame_ = nullptr;      // retained; null for a sprite made from a whole file
  mutable SpriteFrame* fileFrame_ = nullptr;  // retained; made on demand by getSpriteFrame
  Rect rect_;
  bool rotated_ = false;
  Vec2 frameOffset_;
  std::string pictureName_;
  bool missing_ = false;
  bool flippedX_ = false, flippedY_ = false;
  ProgramState* programState_ = nullptr;  // retained
};

}  // namespace stage
