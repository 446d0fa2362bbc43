/*
 * Keeps three picture sprites outside the child list and a title label inside it, and picks the
 * sprite that stands for the button from the enabled and highlighted flags. Pictures are swapped
 * through loadInto(); loading the normal one also sets the content size, which re-centres the
 * title. Setting the title's text or colour creates the label, while a font name or size set
 * earlier is stored and used when it is made. init() fills the normal slot, which the constructor
 * leaves null.
 */
#include "engine/ui_button.h"

#include <cctype>

namespace stage {
namespace ui {

namespace {
// Lives as long as the program, so getCurrentPictureName() can return a reference to it when there
// is no sprite.
const std::string kEmpty;
// Compares the last four characters in lower case, so "Title.TTF" gives ".ttf" and counts as a
// font file.
bool isTTFName(const std::string& n) {
  if (n.size() < 4) return false;
  std::string ext = n.substr(n.size() - 4);
  // tolower() is undefined for negative char values, which non-ASCII names can hold, hence the
  // cast.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ttf" || ext == ".otf";
}
}  // namespace

Button::Button() {
  anchor_ = Vec2(0.5f, 0.5f);
  touchEnabled_ = true;
  cascadeColor_ = true;
  cascadeOpacity_ = true;
}

Button::~Button() {
  if (normal_) normal_->release();
  if (pressed_) pressed_->release();
  if (disabled_) disabled_->release();
}

Button* Button::create() {
  auto* b = stage::create<Button>();
  b->init();
  return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
  auto* b = stage::create<Button>();
  b->init(normal, pressed, disabled, type);
  return b;
}

bool Button::init() {
  // An existing sprite is kept, so a second init() neither leaks it nor blanks its picture.
  if (!normal_) {
    normal_ = Sprite::create();
    normal_->retain();
  }
  return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
  init();
  loadTextures(normal, pressed, disabled, type);
  return true;
}

void Button::loadInto(Sprite*& slot, const std::string& name, TextureResType type) {
  // The game sets its buttons' pictures again every second: the frame already shown stays.
  if (slot && type == TextureResType::PLIST && !slot->isPictureMissing() && slot->getPictureName() == name) {
    // After a sheet is loaded again the same name can stand for a new frame, so the frame pointers
    // must match as well as the names.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame && slot->getSpriteFrame() == frame) return;
  }
  Sprite* s = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
  // The slot takes its own reference before dropping the old sprite. The sprite object itself
  // changes, so a pointer got earlier from getRendererNormal() and the like may no longer be
  // valid.
  s->retain();
  if (slot) slot->release();
  slot = s;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
  // One picture for all three states, asked again, as every second: one look-up finds that each
  // state already shows it, and the three loads would change nothing but the size they set.
  if (type == TextureResType::PLIST && !normal.empty() && normal == pressed && normal == disabled) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(normal);
    auto shows = [&](const Sprite* slot) {
      return frame && slot && !slot->isPictureMissing() && slot->getPictureName() == normal && slot->getSpriteFrame() == frame;
    };
    if (shows(normal_) && shows(pressed_) && shows(disabled_)) {
      // A full load would also put back the picture's size over one set by the caller, so the
      // short cut does the same.
      setContentSize(normal_->getContentSize());
      pressedLoaded_ = true;
      disabledLoaded_ = true;
      return;
    }
  }
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  if (name.empty()) return;
  loadInto(normal_, name, type);
  setContentSize(normal_->getContentSize());
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
  if (name.empty()) return;
  loadInto(pressed_, name, type);
  pressedLoaded_ = true;
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  if (name.empty()) return;
  loadInto(disabled_, name, type);
  disabledLoaded_ = true;
}

Sprite* Button::getCurrentRenderer() const {
  // A disabled button without a disabled picture shows the normal one, even while highlighted. The
  // loaded flags are set after their slot is filled, so a slot returned here for pressed or
  // disabled is not null.
  if (!enabled_ && disabledLoaded_) return disabled_;
  if (enabled_ && highlighted_ && pressedLoaded_) return pressed_;
  return normal_;
}

const std::string& Button::getCurrentPictureName() const {
  Sprite* s = getCurrentRenderer();
  return s ? s->getPictureName() : kEmpty;
}

void Button::ensureTitle() {
  if (title_) return;
  Label* l = isTTFName(titleFont_) ? Label::createWithTTF("", titleFont_, titleSize_)
                                   : Label::createWithSystemFont("", titleFont_, titleSize_);
  setTitleLabel(l);
}

void Button::layoutTitle() {
  if (title_) title_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void Button::setTitleText(const std::string& text) {
  ensureTitle();
  title_->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleColor(const Color3B& c) {
  ensureTitle();
  title_->setTextColor(Color4B(c, 255));
}

Color3B Button::getTitleColor() const {
  if (!title_) return Color3B::WHITE;
  const Color4B& c = title_->getTextColor();
  return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
  titleSize_ = size;
  if (title_) title_->setSystemFontSize(size);
}

float Button::getTitleFontSize() const { return title_ ? title_->getFontSize() : titleSize_; }

void Button::setTitleFontName(const std::string& name) {
  titleFont_ = name;
  if (!title_) return;
  if (isTTFName(name)) title_->setTTFFont(name, titleSize_);
  else title_->setSystemFontName(name);
}

void Button::setTitleLabel(Label* label) {
  // The current label must stop here: removing it first could destroy the very label about to be
  // added again. A null label just removes the title.
  if (label == title_) return;
  if (title_) removeChild(title_, true);
  title_ = label;
  if (title_) {
    if (title_->getParent()) title_->removeFromParentAndCleanup(false);
    addChild(title_);
    layoutTitle();
  }
}

void Button::setContentSize(const Size& s) {
  Node::setContentSize(s);
  layoutTitle();
}

void Button::setColor(const Color3B& c) { Node::setColor(c); }
void Button::setOpacity(uint8_t o) { Node::setOpacity(o); }

void Button::onPressStateChangedToNormal() {
  if (zoomed_) setScale(scaleBeforePress_);
  zoomed_ = false;
}

void Button::onPressStateChangedToPressed() {
  // The flag keeps a repeated press from recording the enlarged scale as the original. With the
  // default zoom, a scale of 1 becomes 1.1 and returns to 1 on release.
  if (zoomOnPress_ && !zoomed_) {
    scaleBeforePress_ = getScaleX();
    setScale(scaleBeforePress_ + zoomScale_);
    zoomed_ = true;
  }
}

// A button disabled while held must shrink back too.
void Button::onPressStateChangedToDisabled() { onPressStateChangedToNormal(); }

}  // namespace ui
}  // namespace stage
