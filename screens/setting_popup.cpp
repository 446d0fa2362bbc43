/*
 * Builds the settings window from a table of layout rows and binds its buttons to methods and web
 * pages. The two switches keep their state in the globals effects and music, where 0 means off;
 * ShowSwitch() draws that state and the toggles also set the volume. Signing in runs the other
 * way: the popup only asks the bridge, and a timer reads isSignIn back into the caption once a
 * second.
 */
#include "screens/setting_popup.h"

#include <string>

#include "bridge/demo_class.h"
#include "core/process_values.h"
#include "core/saved_game.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "screens/link_popups.h"
#include "screens/web_pages.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// Knob and state text of a switch, on and off.
constexpr float kKnobOnX = 110, kKnobOffX = 5;
// The text takes the side that the knob leaves free: on puts the knob at 110 and the text at 43,
// off puts them at 5 and 77.
constexpr float kStateOnX = 43, kStateOffX = 77;
constexpr float kKnobSlide = 0.15f;
// Switched off, the sounds are turned down to near silence rather than stopped.
constexpr float kEffectsOffVolume = 0.00000001f;
constexpr float kMusicOffVolume = 0.000001f;
// Big-button captions sit 5 above the middle and drop to 5 below it while pressed.
constexpr float kCaptionDrop = 10;

const Color4B kBigCaption(132, 45, 2, 255);
const Color4B kSignCaption(2, 50, 80, 255);

// Names what a tap will do, not the present state: a signed-in player reads SIGN OUT.
std::string SignText() { return isSignIn ? "SIGN OUT" : "SIGN IN"; }

// A switch: its back, the caption above it, the knob and the state text.
void AddSwitch(std::vector<layout::Row>& rows, const std::string& name, float x, float y, const char* caption,
               const char* knob, const char* state) {
  // The part names are derived from the switch's name: "music" gives "musicCaption", "musicKnob"
  // and "musicState", which the accessors of the class look up. Knob and text are laid out in the
  // on position whatever the stored state is.
  rows.push_back(layout::Picture(name, "Setting_SoundBack.png").At(x, y));
  rows.push_back(layout::Label(name + "Caption", caption).In(name).At(W(0.5f), H(1, 30))
                     .Style(Text(30, 170, 33).Bold()));
  rows.push_back(layout::Picture(name + "Knob", knob).In(name).At(kKnobOnX, H(0.5f)));
  rows.push_back(layout::Label(name + "State", state).In(name).At(kStateOnX, H(0.5f)).Style(Text(30, 60, 34)));
}

// A big button with its caption.
void AddBigButton(std::vector<layout::Row>& rows, const std::string& name, float y, const char* caption, float size,
                  float boxHeight) {
  rows.push_back(layout::Picture(name, "Setting_BigBtn.png").At(315, y));
  // The caption starts at the middle plus 5; a press that lowers it by kCaptionDrop, 10, leaves it
  // at the middle minus 5.
  rows.push_back(layout::Label(name + "Text", caption).In(name).At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), boxHeight)
                     .Tag(PopupBase::kCaptionTag).Style(Text(size).Colour(kBigCaption)));
}

// Returns a new table on each call instead of a static one, because SignText() depends on isSignIn
// at the moment the popup opens.
std::vector<layout::Row> Rows() {
  std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("frame", "Common_BigPopupBG.png").At(318, 547),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(585, 922),
      layout::Label("title", "Setting").At(314, 925).Style(Text(52, 210, 52)),
  };
  AddSwitch(rows, "music", 209, 813, "Music", "Setting_music.png", "On");
  AddSwitch(rows, "sound", 408, 813, "Sound", "Setting_sound.png", "On");
  AddBigButton(rows, "leaderboard", 711, "LEADERBOARD", 35, 33);
  AddBigButton(rows, "community", 601, "COMMUNITY", 35, 33);
  AddBigButton(rows, "moreApps", 484, "MORE APPS AD", 27, 62);
  AddBigButton(rows, "rateUs", 377, "RATE US", 35, 33);
  rows.push_back(layout::Picture("sign", "Setting_SignOut.png").At(315, 271));
  rows.push_back(layout::Label("signText", SignText()).In("sign").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), 40)
                     .Tag(PopupBase::kCaptionTag).Style(Text(40).Colour(kSignCaption)));
  // Each row styles its own copy of this base, so that the box, size or underline of one does not
  // carry over to the next.
  const LabelStyle link = Text(30).SystemFont();
  rows.push_back(layout::Label("privacy", "Privacy Policy").At(160, 184)
                     .Style(LabelStyle(link).Box(220, 44).Underline()));
  rows.push_back(layout::Label("and", "and").At(305, 184).Style(LabelStyle(link).Size(40).Box(76, 44)));
  rows.push_back(layout::Label("terms", "Terms of Service").At(473, 184)
                     .Style(LabelStyle(link).Box(258, 44).Underline()));
  // Built like the others and never shown.
  AddBigButton(rows, "restore", 0, "RESTORE PURCHASE", 35, 33);
  AddSwitch(rows, "notification", 0, 0, "Sound", "Setting_notification.png", "On");
  return rows;
}

// Knob and state text to the switch's place; slid over, or at once.
void ShowSwitch(Sprite* knob, Label* state, bool on, bool slide) {
  // The sound switch can be tapped again during the 0.15 s slide. Without this stop, the old move
  // and the new one would pull the knob to opposite ends.
  knob->stopAllActions();
  const Vec2 to(on ? kKnobOnX : kKnobOffX, knob->getPositionY());
  if (slide)
    knob->runAction(MoveTo::create(kKnobSlide, to));
  else
    knob->setPosition(to);
  // The text changes and jumps sides at once, even while the knob is still sliding.
  state->setString(MultiLanguage(on ? "On" : "Off"));
  state->setPositionX(on ? kStateOnX : kStateOffX);
}

}  // namespace

SettingPopup* SettingPopup::create() { return CreateInitialised<SettingPopup>(); }
Scene* SettingPopup::createScene() { return SceneWith<SettingPopup>(); }
SettingPopup::~SettingPopup() = default;

bool SettingPopup::init() {
  if (!initPopup({"Munchmill : SettingPopup", false, 1.0f})) return false;
  Create_PlayArea();
  return true;
}

void SettingPopup::Create_PlayArea() {
  // Inside the class W is the member that holds the widgets and hides layout::W, which the row
  // table above uses for widths.
  W = layout::Build(this, Rows());
  Park(W.sprite("restore"));
  Park(W.sprite("notification"));
  IdleCloseBtnEffect(closeButton());

  // Tapping the sign button does not change the caption itself; this timer does, so the new text
  // can appear up to a second after isSignIn has changed.
  schedule([this](float) { RefreshSignCaption(); }, 1.0f, "SignCaption");
  // The rows show both switches as on, so only a switch that is off needs correcting. It is placed
  // without a slide, because nothing has been toggled yet.
  if (effects == 0) ShowSwitch(soundKnob(), soundState(), false, false);
  if (music == 0) ShowSwitch(musicKnob(), musicState(), false, false);

  const std::string bigPressed = "Setting_BigBtn_Press.png";
  // In the order a touch is tested; the first button under it acts.
  OnTap(closeButton(), Tap::Do([this] { Close(); }).Sound(CloseTapSound).TouchOff(1));
  OnTap(soundSwitch(), Tap::Do([this] { ToggleEffects(); }).AtOnce().Sound(CommonUITap));
  // The 0.3 s touch pause is twice as long as the knob's slide of 0.15 s.
  OnTap(musicSwitch(), Tap::Do([this] { ToggleMusic(); }).AtOnce().Sound(CommonUITap).TouchOff(0.3f));
  OnTap(privacyLink(), Tap::Do([] { OpenWebPage(kPrivacyPage); }).AtOnce().NoPulse());
  OnTap(termsLink(), Tap::Do([] { OpenWebPage(kTermsPage); }).AtOnce().NoPulse());
  OnTap(moreAppsButton(), Tap::Do([] { OpenWebPage(kMakerAppsPage); })
                              .AtOnce().Sound(CommonUITap).TouchOff(0.4f).Pressed(bigPressed, kCaptionDrop));
  OnTap(rateUsButton(), Tap::Do([this] { OpenChildPopup(RateusPopup::create(), 19, PopupEntryWithScale); })
                            .AtOnce().Sound(SecondPopupTap).TouchOff(0.4f).Pressed(bigPressed, kCaptionDrop));
  OnTap(leaderboardButton(),
        Tap::Do([this] { ShowLeaderboard(); }).AtOnce().Sound(CommonUITap).Pressed(bigPressed, kCaptionDrop));
  OnTap(communityButton(), Tap::Do([this] { OpenChildPopup(CommunityPopup::create(), 19, PopupEntryFromDown); })
                               .AtOnce().Sound(SecondPopupTap).TouchOff(0.4f).Pressed(bigPressed, kCaptionDrop));
  OnTap(signButton(), Tap::Do([this] { SignInOrOut(); })
                          .AtOnce().Sound(CommonUITap).Pressed("Setting_SignOut_Press.png", kCaptionDrop));
}

void SettingPopup::ToggleEffects() {
  // Any value other than 0 counts as on, and only 0 or 1 is written back. The new value is stored
  // first, because the knob and the volume below are both taken from it.
  effects = effects == 0 ? 1 : 0;
  ShowSwitch(soundKnob(), soundState(), effects != 0, true);
  Audio::getInstance()->setEffectsVolume(effects != 0 ? 1.0f : kEffectsOffVolume);
}

void SettingPopup::ToggleMusic() {
  music = music == 0 ? 1 : 0;
  ShowSwitch(musicKnob(), musicState(), music != 0, true);
  // The track keeps running at the low volume, so switching the music on again needs only the
  // volume and no restart.
  Audio::getInstance()->setBackgroundMusicVolume(music != 0 ? 1.0f : kMusicOffVolume);
}

void SettingPopup::ShowLeaderboard() {
  // Only the first board is used. An empty list gives an empty id, since reading element 0 of it
  // would be undefined.
  const std::string board = LeaderboardId.empty() ? std::string() : LeaderboardId[0];
  // The stored score is a double without bound; the bridge clamps it before taking its whole part.
  demoClass::submitScore(getLeaderBoardScoreSubmit_Honor(), board);
  demoClass::showLeaderboard(board);
}

void SettingPopup::SignInOrOut() {
  if (isSignIn)
    demoClass::signOut();
  else
    demoClass::signIn();
}

void SettingPopup::RefreshSignCaption() {
  // The label holds translated text, so the caption is translated before the comparison. Comparing
  // the raw English text would differ on each tick in another language and refit the label every
  // second.
  const std::string text = MultiLanguage(SignText());
  if (signCaption()->getString() != text) SetTextAndRefit(signCaption(), text);
}

void SettingPopup::Close() { ClosePopup(Exit::ToDown); }
