/*
 * Shows a grid of eight language pictures and turns the first accepted tap into a stored choice
 * and a new title scene. init fills pictures_ in id order, so one id indexes the table, the
 * pictures and the stored value alike. A tap passes from onTouchBegan to Pick, which sets
 * decided_, stores the id and starts the delay that ends in ReplaceTitle. Both check for a scene
 * change under way, since one may begin during that delay.
 */
#include "screens/language_selection.h"

#include <string>

#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/director.h"
#include "screens/main_screen.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/screen_kit.h"
#include "ui/transition_round_fade.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr char kChoiceKey[] = "WhichLanguageSelected";
constexpr float kPickToTitle = 0.4f;
constexpr float kIrisSeconds = 0.5f;

struct Language {
  const char* name;
  float x, y;
};
// By language id.
constexpr Language kLanguageTable[LanguageSelection::kLanguages] = {
    {"English", 179, 630}, {"French", 449, 630},    {"German", 179, 439}, {"Dutch", 449, 818},
    {"Italian", 179, 253}, {"Indonasia", 449, 439}, {"Korean", 449, 253}, {"Chinese", 179, 818},
};

std::vector<layout::Row> Rows() {
  std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("panel", "Common_BigPopupBG.png").At(318, 547),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(584, 922),
      layout::Label("title", "Multi Language").At(315, 921).Style(Text(50, 320, 35).Bold()),
  };
  // Each id adds a picture and a name box under names that init looks up again. Id 3 gives
  // "language3" at (449, 818) with Language_icon_3.png, and "language3Box" placed in it.
  for (int id = 0; id < LanguageSelection::kLanguages; ++id) {
    const std::string picture = format("language%d", id);
    rows.push_back(layout::Picture(picture, format("Language_icon_%d.png", id))
                       .At(kLanguageTable[id].x, kLanguageTable[id].y));
    rows.push_back(layout::Picture(picture + "Box", "LanguageNameBOX.png").In(picture).Anchor(0.5f, 1).At(W(0.5f), 4));
  }
  // The marker gets no position here: init and Pick move it onto a language picture. Copying the
  // position works because neither row is placed in another one, so both share a parent.
  rows.push_back(layout::Picture("marker", "Multi_Selected.png"));
  return rows;
}

}  // namespace

LanguageSelection* LanguageSelection::create() { return CreateInitialised<LanguageSelection>(); }
Scene* LanguageSelection::createScene() { return SceneWith<LanguageSelection>(); }
LanguageSelection::~LanguageSelection() = default;

bool LanguageSelection::init() {
  // Swallowing: nothing of the screen under the picker takes its taps.
  if (!initPopup({"Munchmill : LanguageSelection", true, 1.0f})) return false;
  W = layout::Build(this, Rows());
  for (int id = 0; id < kLanguages; ++id) {
    Sprite* picture = W.sprite(format("language%d", id));
    pictures_.push_back(picture);
    // The names are in the game's own font whatever the language.
    Sprite* box = W.sprite(format("language%dBox", id));
    Label* name = Label::createWithTTF(MultiLanguage(kLanguageTable[id].name), "ARLRDBD.TTF", 35);
    name->enableBold();
    name->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
    box->addChild(name);
  }
  // An id outside 0 to 7 has no picture, and the marker then stays where the layout put it.
  if (Sprite* current = languagePicture(LanguageID)) marker()->setPosition(current->getPosition());
  IdleCloseBtnEffect(closeButton());
  OnTap(closeButton(), Tap::Do([this] { ClosePopup(Exit::ToDown); }).Sound(CloseTapSound).TouchOff(1));
  return true;
}

// Gives null for an id without a picture, which is also the case for any id before init has filled
// the list. Pick relies on this to refuse such ids.
Sprite* LanguageSelection::languagePicture(int id) const {
  return id >= 0 && id < static_cast<int>(pictures_.size()) ? pictures_[static_cast<size_t>(id)] : nullptr;
}

bool LanguageSelection::onTouchBegan(Touch* touch, Event*) {
  // Once a pick is made, touches are still claimed but do nothing, the close button included,
  // while the new title is pending.
  if (TapsBlocked() || decided_) return true;
  if (DispatchTap(touch)) return true;
  for (int id = 0; id < kLanguages; ++id) {
    Sprite* picture = pictures_[static_cast<size_t>(id)];
    if (isTapped(picture, touch->getLocation(), false) && picture->getNumberOfRunningActions() == 0) {
      Pick(id);
      break;
    }
  }
  return true;
}

bool LanguageSelection::SceneChangeUnderWay() {
  Director* d = Director::getInstance();
  // Checks for a queued scene as well as for a transition that is already the running scene, so
  // both stages of a change count.
  return d->getNextScene() != nullptr || dynamic_cast<TransitionScene*>(d->getRunningScene()) != nullptr;
}

bool LanguageSelection::Pick(int id) {
  Sprite* picture = languagePicture(id);
  if (!picture || decided_ || SceneChangeUnderWay()) return false;
  // Set before the delay starts, so a second tap or call within the 0.4 s is turned away.
  decided_ = true;
  TapEffect(picture);
  CommonUITap();
  marker()->setPosition(picture->getPosition());
  LanguageID = id;
  savestore::setInt(kChoiceKey, id);
  savestore::flush();
  After(kPickToTitle, [this] { ReplaceTitle(); });
  return true;
}

void LanguageSelection::ReplaceTitle() {
  // A scene change that began meanwhile leaves this title anyway: no second one.
  if (SceneChangeUnderWay()) return;
  // MainScreen reads LanguageID while it is being built, so the scene made here already carries
  // the title of the new language.
  Director::getInstance()->replaceScene(TransitionRoundFade::create(kIrisSeconds, MainScreen::createScene()));
}
