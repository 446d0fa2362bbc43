/*
 * Builds the play screen and runs it: two panels, side buttons, periodic counter refreshes and the
 * popups that taps open. Taps pass through a handler that checks whether its control is armed,
 * then MakePopup builds the popup from the openers table and connects its close callback to
 * PopupClosed. Thumb opacity doubles as state: 255 means ready, 254 means its popup is open, and
 * PopupCloseCallBack sets them all back to 255. TapGuard is a shared timer that blocks thumb taps
 * while an action runs on it. Widgets must exist before the refresh methods run, which fixes the
 * order in init.
 */
#include "floor/playarea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/process_values.h"
#include "bridge/demo_class.h"
#include "core/achievements.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "core/time_stamps.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "floor/playarea_hint.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/olvek_hint.h"
#include "ui/popup.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using stage::ui::Button;
using TouchType = stage::ui::Widget::TouchEventType;

namespace {

// Base of the top thumbs' tags: thumb i carries 111 + i, and TopSideButtonPressed subtracts the
// base again, so tag 114 is thumb 3.
constexpr int kTopThumbTag = 111;
constexpr int kSpinTag = 4526, kProfitX3Tag = 4527, kBoosterStorageTag = 4528;
constexpr int kATMTag = 5001, kMissionTag = 5002;
constexpr int kProfitMultiplierZ = 26626;
constexpr int kTruckPopupZ = 100;
constexpr int kHintZ = 300;
constexpr int kContractHintText = 8;

const char* const kFont = "ARLRDBD.TTF";

// Top thumbs: settings, comments, achievements, buy quantity, badges, diamonds.
constexpr Vec2 kTopThumbPositions[6] = {{37, 993}, {110, 993}, {183, 993}, {448, 993}, {575, 1015}, {575, 969}};

// One row per left button. ShowAllButton reads the same rows to put the buttons back after they
// were parked, so a position changed here moves both places together.
struct LeftButton {
  const char* picture;
  float x, y;  // x before the tablet's difference is taken off
  int actionTag;
};
constexpr LeftButton kSpin{"PA_BTN_SPIN.png", 34, 898, kSpinTag};
constexpr LeftButton kProfitX3{"PA_BTN_CHEF.png", 35, 806, kProfitX3Tag};
constexpr LeftButton kBoosterStorage{"PA_BTN_BOOSTERSTORAGE.png", 46, 173, kBoosterStorageTag};

// The popup a bottom thumb opens, by thumb.
constexpr Playarea::Opener kBottomThumbPopups[6] = {
    Playarea::Opener::Upcoming, Playarea::Opener::Info,    Playarea::Opener::Promote,
    Playarea::Opener::Agreement, Playarea::Opener::Booster, Playarea::Opener::Contest};
// The popup a top thumb opens (thumb 3 toggles the buy quantity instead).
constexpr Playarea::Opener kTopThumbPopups[6] = {
    Playarea::Opener::Settings, Playarea::Opener::Comments,  Playarea::Opener::Achievements,
    Playarea::Opener::Count,    Playarea::Opener::BadgeShop, Playarea::Opener::DiamondShop};

// The result is in the node's own space, so it suits a child of n and not a sibling.
Vec2 centreOf(const Node* n) { return {n->getContentSize().width / 2, n->getContentSize().height / 2}; }

Sprite* addSprite(Node* parent, const std::string& name, Vec2 pos, int z = 0) {
  Sprite* s = TPSprite::create(name);
  s->setPosition(pos);
  parent->addChild(s, z);
  return s;
}

// Buttons of this screen show one sheet frame for all three states.
constexpr auto kFrame = stage::ui::Widget::TextureResType::PLIST;
Button* makeButton(const std::string& picture) { return Button::create(picture, picture, picture, kFrame); }

// A check that runs at once and then every period seconds, for as long as its node lives.
void runForever(Node* node, float period, std::function<void()> check) {
  node->runAction(RepeatForever::create(Sequence::create(CallFunc::create(std::move(check)), DelayTime::create(period))));
}

// One repetition takes twice the time in each and ends at scale 1, so the node keeps its normal
// size. With 0.9, 0.2 and 3 the whole pulse lasts 1.2 seconds.
void pulse(Node* node, float to, float each, unsigned times) {
  node->runAction(Repeat::create(Sequence::create(ScaleTo::create(each, to), ScaleTo::create(each, 1.0f)), times));
}

// The flag under this key says that the timer with this id is running. It is stored, so a running
// timer survives a restart.
const std::string& timerShowKey(int id) { return savestore::key("isTimerShow_%d", id); }

int clampToInt(double d) {
  // Written as a negated test so that NaN gives 0 too, along with zero and negative amounts.
  if (!(d > 0)) return 0;
  // Converting a double beyond the int range is undefined, so large values stop at the maximum.
  // Others lose their fraction: 12.9 becomes 12.
  return d >= 2147483647.0 ? std::numeric_limits<int>::max() : static_cast<int>(d);
}

}  // namespace

// --- creation -------------------------------------------------------------------------------------

Playarea::PopupFactory& Playarea::popupFactory(Opener row) {
  // The table is static, so all floors share it, and a factory assigned through the returned
  // reference outlives the floor that set it.
  static std::array<PopupFactory, static_cast<size_t>(Opener::Count)> factories;
  PopupFactory& entry = factories[static_cast<size_t>(row)];
  // An entry is filled on first use and only if a maker is registered. An empty entry is tried
  // again on the next call, so registering late still works, and an entry already set is left
  // alone.
  if (!entry && RegisteredOpener(row))
    entry = [row](Playarea*, int tab) -> Node* {
      // The maker is looked up again at each call instead of being captured, so a replaced maker
      // takes effect and a withdrawn one gives null.
      const PopupMaker& make = RegisteredOpener(row);
      return make ? make(tab) : nullptr;
    };
  return entry;
}

// Returns null if the row has no factory or the factory made nothing; callers must test for that.
// The popup is adopted before it is added to the floor, so its close callback is in place before
// it can be shown.
Node* Playarea::MakePopup(Opener row, int tab) {
  PopupFactory& make = popupFactory(row);
  Node* popup = make ? make(this, tab) : nullptr;
  AdoptPopup(popup);
  return popup;
}

void Playarea::AdoptPopup(Node* popup) {
  // A failed factory ends here, so MakePopup can pass its result on unchecked.
  if (!popup) return;
  // The floor's popups call back here when they close, and reach the floor only through its hub.
  if (auto* base = dynamic_cast<PopupBase*>(popup)) base->OpenedBy({[this, popup] { PopupClosed(popup); }, this});
  // A new popup made where a closed one lay is not that one.
  ClosedPopups.erase(std::remove(ClosedPopups.begin(), ClosedPopups.end(), popup), ClosedPopups.end());
}

Scene* Playarea::createScene() { return SceneWith<Playarea>(); }

Playarea* Playarea::create() {
  // With nothrow a failed allocation gives null instead of an exception, so both kinds of failure
  // reach the caller as a null pointer.
  auto* layer = new (std::nothrow) Playarea();
  if (!layer) return nullptr;
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  // From here the autorelease pool holds the layer, so a caller that wants to keep it must add it
  // to a parent or retain it.
  layer->autorelease();
  return layer;
}

Playarea::~Playarea() {
  // Balances the retain in StartWalkThrough; without it the overlay would outlive the floor.
  if (WalkThroughHint) WalkThroughHint->release();
}

bool Playarea::init() {
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();

  AnnounceScreen("Munchmill : Playarea");

  // The back key does nothing in play.
  KeyListener = AddBackKeyListener(this, nullptr, 1.0f, "EnableKeyBack");
  TouchListener = AddTouchListener(
      this, false, [this](Touch* t) { return onTouchBegan(t, nullptr); }, [this](Touch* t) { onTouchMoved(t, nullptr); },
      [this](Touch* t) { onTouchEnded(t, nullptr); });

  setCoinDifferenceToIncreaseOneFame();

  // A sprite with no picture, used purely as a clock: running a DelayTime on it makes TapGuardBusy
  // true until the delay ends.
  TapGuard = Sprite::create();
  TapGuard->setPosition(win.width / 2, win.height / 2);
  addChild(TapGuard);

  FloorNames = {"Cup Cake", "Brownie", "Cookies", "Ice Cream", "Choco Cup Cake",
                "Macaron",  "Donut",   "Waffle",  "Pan Cake",  "Cake"};
  scheduleOnce([this](float dt) { Start_Vocal(dt); }, 1.0f, "Start_Vocal");

  // Creates the labels, dots and thumbs that UpdateValue and PlayareaHintHideAllThings touch
  // without a null check, so it has to come before both.
  Create_PlayArea();

  // The left buttons.
  auto makeLeft = [this](const LeftButton& b) {
    Button* button = makeButton(b.picture);
    button->setPosition(b.x - IpadDifference, b.y);
    button->setActionTag(b.actionTag);
    button->addTouchEventListener([this](Object* s, TouchType t) { UIButtonPressed(s, t); });
    addChild(button);  // the default z: under every popup
    return button;
  };
  SpinButton = makeLeft(kSpin);
  Sprite* round = addSprite(SpinButton, "PA_BTN_Round.png", Vec2(33.5f, 52));
  // The pause lies between 2 and 3.5 seconds: half of the random range gives 2 + 0.75 = 2.75. It
  // is drawn once, so the same gap repeats between all turns on this visit.
  const double pause = 2.0 + 1.5 * static_cast<double>(static_cast<float>(random32())) / 4294967295.0;
  round->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(static_cast<float>(pause)), RotateBy::create(2.0f, -360))));
  ProfitX3Button = makeLeft(kProfitX3);
  ProfitX3Button->runAction(RepeatForever::create(Sequence::create(
      ScaleTo::create(0.3f, 1.05f), ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.8f))));
  Label* x3 = LabelCreate(ProfitX3Button, MultiLanguage("3X"), kFont, centreOf(ProfitX3Button), 30, Size(60, 30),
                          Label::Overflow::SHRINK, TextHAlignment::CENTER, TextVAlignment::CENTER, Color4B::WHITE);
  x3->enableBold();
  x3->setRotation(-8);
  BoosterStorageButton = makeLeft(kBoosterStorage);
  // A negative scale mirrors the picture left to right.
  BoosterStorageButton->setScaleX(-1);
  // Hides the button while no booster is in storage. A change in the stock can take up to 3
  // seconds to show.
  runForever(BoosterStorageButton, 3.0f, [this] {
    BoosterStorageButton->setVisible(BoosterCheck());
  });

  scheduleUpdate();
  // Called once by hand because the schedule fires first after a full second, and the counters
  // would stay blank until then.
  UpdateValue();
  schedule([this](float dt) { UpdateValue(dt); }, 1.0f, "UpdateValue");
  UpdateButtonValue();
  schedule([this](float dt) { UpdateButtonValue(dt); }, 1.0f, "UpdateButtonValue");

  if (isIpad) setScaleX(0.75f);

  // Comes after the buttons and thumbs are made and placed, since it moves them away from their
  // normal positions and may start the walk-through on top of them.
  PlayareaHintHideAllThings();

  Audio::getInstance()->stopAllEffects();
  Audio::getInstance()->playBackgroundMusic("play area music.mp3", true);

  auto submit = [] {
    // An empty id list sends an empty string, because indexing element 0 of an empty list would be
    // undefined.
    demoClass::submitScore(getLeaderBoardScoreSubmit_Honor(), LeaderboardId.empty() ? std::string() : LeaderboardId[0]);
  };
  submit();
  // The delay stands before the call, unlike in runForever, because the first submission has just
  // been made by hand.
  runAction(RepeatForever::create(Sequence::create(DelayTime::create(10.0f), CallFunc::create(submit))));
  return true;
}

void Playarea::Create_PlayArea() {
  TopSidePanelCreate();
  BottomSidePanelCreate();
  ScrollPlayareaCreate();
  BuyNextValueChange();
}

namespace {

using layout::H;
using layout::W;

const char* const kBadge = "PA_BottomExlamation.png";

// The top panel: wall, panel, the six thumbs with their badges and badge tickers, the buy
// quantity on thumb 3, badges and diamonds on thumbs 4 and 5, the coin counter.
std::vector<layout::Row> TopPanelRows() {
  // A row refers to its parent by name, so the names here must match both the In calls and the
  // lookups in TopSidePanelCreate.
  std::vector<layout::Row> rows = {
      layout::Layer("top").Z(Playarea::kPanelZ),
      layout::Picture("wall", "TP_Wall.png").In("top").At(W(0.5f), H(1)).Anchor(0.5f, 1),
      layout::Button("panel", "TP_Panel.png").In("top").At(W(0.5f), 992).Scale(1.5f, 1),
  };
  for (int i = 0; i < 6; ++i) {
    const std::string thumb = format("thumb%d", i);
    const Vec2 at = kTopThumbPositions[i];
    rows.push_back(layout::Button(thumb, format("TP_Thumb_%d.png", i)).In("top").At(at.x, at.y).Tag(kTopThumbTag + i));
    layout::Row badge = layout::Picture(format("badge%d", i), kBadge).In(thumb).At(W(1, -25), H(1, -20));
    // Badges 1 and 2 have a repeating check that sets their visibility, so they need not start
    // hidden as the others do.
    rows.push_back(i == 1 || i == 2 ? badge : badge.Hidden());
    // The ticker is an unseen node that carries the badge's repeating check. This keeps the check
    // apart from the pulse that runs on the badge itself.
    rows.push_back(layout::Picture(format("ticker%d", i), kBadge).In("top").At(kParked.x, kParked.y).Hidden());
  }
  rows.push_back(layout::Label("buy", "BUY").In("thumb3").At(52.5f, 76).Style(Text(25, 80, 24).Bold()));
  // One dot per buy mode, 16 units apart: x is 28.5, 44.5, 60.5 and 76.5.
  for (int j = 0; j < 4; ++j)
    rows.push_back(layout::Picture(format("dot%d", j), "TP_BuyMaxDotUnselected.png").In("thumb3").At(28.5f + 16 * j, 31));
  rows.push_back(layout::Label("mode", "").In("thumb3").At(54.5f, 54).Style(Text(30, 80, 26)));
  const LabelStyle amount = Text(28, 70, 26).Colour(Color4B::BLACK);
  rows.insert(rows.end(), {
      layout::Picture("badgeIcon", "TP_Coupan.png").In("thumb4").At(10, 18),
      layout::Label("badges", "").In("thumb4").At(61, 15).Style(amount),
      layout::Picture("badgePlus", "TP_PlusSign.png").In("thumb4").At(105, 14),
      layout::Picture("diamondIcon", "TP_Diamond.png").In("thumb5").At(9, 20),
      layout::Label("diamonds", "").In("thumb5").At(61, 15).Style(amount),
      layout::Picture("diamondPlus", "TP_PlusSign.png").In("thumb5").At(105, 14),
      layout::Picture("coin", "TP_Coin.png").In("top").At(244, 1006),
      layout::Label("x3", "X3").In("coin").At(25, -16).Hidden().Style(Text(28, 50, 26).Colour(Color4B::GREEN)),
      layout::Label("coins", "").In("top").At(334, 1007).Style(Text(40, 140, 34).Bold()),
      layout::Label("coinUnit", "").In("top").At(334, 977).Style(Text(28, 100, 26).Bold()),
  });
  return rows;
}

// The bottom panel and its six thumbs, each with its selected look (carrying the name), badge
// and badge ticker. The thumbs are placed by their own width once made.
std::vector<layout::Row> BottomPanelRows(const std::vector<std::string>& names) {
  std::vector<layout::Row> rows = {
      layout::Layer("bottom").Z(Playarea::kPanelZ),
      layout::Picture("panel", "BP_MainPanel.png").In("bottom").At(W(0.5f), 0).Anchor(0.5f, 0).Scale(1.5f, 1.15f),
  };
  for (int i = 0; i < 6; ++i) {
    const std::string thumb = format("thumb%d", i), selected = format("selected%d", i);
    rows.push_back(layout::Picture(thumb, format("BP_Thumb_%d.png", i)).In("bottom").Anchor(0.5f, 0).Z(2));
    // The selected look is a separate sprite on the same spot as its thumb. OpenBottomThumb and
    // PopupCloseCallBack swap the two so that one of them shows.
    rows.push_back(layout::Picture(selected, format("BP_SelectedThumb_%d.png", i)).In("bottom").Anchor(0.5f, 0).Z(2).Hidden());
    rows.push_back(layout::Label(format("name%d", i), names[static_cast<size_t>(i)]).In(selected).At(W(0.5f), 30)
                       .Style(Text(22, 100, 24).Colour(132, 45, 2).Bold()));
    layout::Row badge = layout::Picture(format("badge%d", i), kBadge).In(thumb).At(W(1, -25), H(1, -10));
    rows.push_back(i == 1 || i == 2 ? badge : badge.Hidden());
    rows.push_back(layout::Picture(format("ticker%d", i), kBadge).In("bottom").At(kParked.x, kParked.y).Hidden());
  }
  return rows;
}

// One cycle lasts 0.4 seconds. It changes only the scale, so it goes on while the badge is hidden
// and never disturbs the visibility checks.
void pulseForever(Node* badge) {
  badge->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f))));
}

}  // namespace

void Playarea::TopSidePanelCreate() {
  // Build makes the widgets from the rows and hands them back by name. The pointers are kept in
  // members because later methods reach the widgets through those.
  const layout::Widgets top = layout::Build(this, TopPanelRows());
  TopPanel = top.layer("top");
  for (int i = 0; i < 6; ++i) {
    TopThumb[i] = top.button(format("thumb%d", i));
    TopThumb[i]->addTouchEventListener([this](Object* s, TouchType t) { TopSideButtonPressed(s, t); });
    TopBadge[i] = top.sprite(format("badge%d", i));
    pulseForever(TopBadge[i]);
    TopBadgeTicker[i] = top.sprite(format("ticker%d", i));
  }
  for (int j = 0; j < 4; ++j) BuyQuantityDot[j] = top.sprite(format("dot%d", j));
  // The names, the dots and the mode label must all be set before BuyQuantityDisplay, which reads
  // every one of them.
  BuyQuantityNames = {"X1", "X5", "X10", "MAX"};
  BuyQuantityModeLabel = top.label("mode");
  BuyQuantityDisplay();
  BadgeLabel = top.label("badges");
  DiamondLabel = top.label("diamonds");
  ProfitX3Label = top.label("x3");
  ScaleInOutEffect(ProfitX3Label);
  CoinAmountLabel = top.label("coins");
  CoinUnitLabel = top.label("coinUnit");

  CoinDoubleParticle = ParticleSystemQuad::create("CoinDoubleEffectContinue.plist");
  CoinDoubleParticle->setPosition(top.node("coin")->getPosition());
  TopPanel->addChild(CoinDoubleParticle, 10);
  // The effect belongs to the tripled profit, so it is stopped unless that timer was still running
  // when the floor was last left. UpdateValue stops it when the time is up.
  if (!savestore::getBool(timerShowKey(PROFITVIDEONO))) CoinDoubleParticle->stopSystem();

  // Both conditions must hold: the section is available and more than 960 seconds, or 16 minutes,
  // have passed since its saved time.
  runForever(TopBadgeTicker[1], 2.0f, [this] {
    TopBadge[1]->setVisible(savestore::getBool("IsCommentSectionAvailable") &&
                            getSavedTimeINTotalSecForBooster(COMMENTSECTIONNO) > 960);
  });
  runForever(TopBadgeTicker[2], 2.0f, [this] {
    bool claimable = false;
    // Walks achievements 0 to 42 and stops at the first that is complete but unclaimed; one is
    // enough to show the badge.
    for (int i = 0; i <= 42 && !claimable; ++i)
      claimable = getAchivementProgress(i) >= 100 && !savestore::getBool(savestore::key("AchievementClaim%d", i));
    TopBadge[2]->setVisible(claimable);
  });
}

void Playarea::BottomSidePanelCreate() {
  BottomThumbNames = {"UPCOMING", "INFO", "PROMOTE", "AGREEMENT", "BOOSTER", "CONTEST"};
  const layout::Widgets bottom = layout::Build(this, BottomPanelRows(BottomThumbNames));
  BottomPanel = bottom.layer("bottom");
  for (int i = 0; i < 6; ++i) {
    BottomThumb[i] = bottom.sprite(format("thumb%d", i));
    // Thumbs stand side by side, each overlapping its neighbour by 0.05 so that no gap shows. With
    // a width of 100, thumb 2 lies at 54 + 99.95 * 2 = 253.9. ShowAllButton repeats this formula,
    // so change both together.
    BottomThumb[i]->setPosition(54 + (BottomThumb[i]->getContentSize().width - 0.05f) * i, 0);
    BottomThumbSelected[i] = bottom.sprite(format("selected%d", i));
    BottomThumbSelected[i]->setPosition(BottomThumb[i]->getPosition());
    BottomThumbLabel[i] = bottom.label(format("name%d", i));
    BottomBadge[i] = bottom.sprite(format("badge%d", i));
    pulseForever(BottomBadge[i]);
    BottomBadgeTicker[i] = bottom.sprite(format("ticker%d", i));
  }
  // The INFO badge is never seen: it is parked, though its check still runs.
  Park(BottomBadge[1]);

  runForever(BottomBadgeTicker[1], 2.0f, [this] {
    // A result of -1 means there is no country to compare with. Otherwise the price of the
    // following one counts: with 2 open, the coins are held against price 3.
    const int open = WhichCountryOpen();
    BottomBadge[1]->setVisible(open != -1 && getTotalCoin() >= getCountryPrize(open + 1));
  });
  runForever(BottomBadgeTicker[2], 2.0f, [this] { BottomBadge[2]->setVisible(CheckPM_Exlamation()); });
}

// --- refresh cycles -------------------------------------------------------------------------------

void Playarea::UpdateValue(float) {
  setTotalReceivedFame2Logic();

  // The condition comes true once the received honor reaches twice the current honor: with 50
  // current, 100 received gives 100 / 100 + 1 = 2.
  if (!savestore::getBool("isFirstTimeContractSignHint") &&
      getTotalReceiveHonor() / (getTotalCurrentHonor() * 2) + 1 >= 2) {
    // Stored and flushed before the hint is made, so the hint is not repeated at the next refresh
    // or after a restart, even if creating it fails.
    savestore::setBool("isFirstTimeContractSignHint", true);
    savestore::flush();
    if (OlvekHint* hint = OlvekHint::create()) {
      addChild(hint, kHintZ);
      hint->ShowHint(kContractHintText);
    }
  }

  setTotalGameTime(1);
  // Redraws every second whether or not anything changed, so amounts changed without raising
  // isCoinStringChange appear within a second.
  RedrawCounters(true);

  if (savestore::getBool(timerShowKey(PROFITVIDEONO))) {
    ProfitX3Label->setVisible(true);
    // The boost lasts 1200 seconds, or 20 minutes, by the saved time, so time spent away from the
    // floor counts as well. Clearing the flag makes this ending run once.
    if (getSavedTimeINTotalSecForBooster(PROFITVIDEONO) >= 1200) {
      ProfitX3Label->setVisible(false);
      CoinDoubleParticle->stopSystem();
      savestore::setBool(timerShowKey(PROFITVIDEONO), false);
      savestore::flush();
      setTemporaryBooster(0, false);
    }
  }

  // Ends the state in which PlayareaHintHideAllThings parked the buttons. The flag is cleared
  // before ShowAllButton, otherwise the thumbs would start their slide anew each second.
  if (savestore::getBool("isAutoCollectHintRunning") && getTotalCoin() >= getManagerPrize(1)) {
    savestore::setBool("isAutoCollectHintRunning", false);
    savestore::flush();
    ShowAllButton();
  }
}

// The coin amount is split over two labels: the first call asks for the number alone, the second
// for its unit alone. The unit is refitted only on the calls from UpdateValue; update passes
// false.
void Playarea::RedrawCounters(bool refitUnit) {
  const double coins = getTotalCoin();
  SetTextAndRefit(CoinAmountLabel, valueConverterDifferent(coins, true, false));
  CoinUnitLabel->setString(valueConverterDifferent(coins, false, true));
  if (refitUnit) Refit(CoinUnitLabel);
  SetTextAndRefit(DiamondLabel, valueConverter(getTotalDiamond(), false));
  SetTextAndRefit(BadgeLabel, valueConverter(getTotalCupan(), false));
}

void Playarea::update(float) {
  // Other code raises this flag to ask for an immediate redraw. Lowering it here folds several
  // requests made within one frame into a single redraw.
  if (isCoinStringChange) {
    isCoinStringChange = false;
    RedrawCounters(false);
    // Picks the counter to pulse: 0 coins, 1 diamonds, 2 badges. Any other value, such as the -1
    // set below, redraws without a pulse.
    Label* pulsed = whichItemScaleInOut == 0   ? CoinAmountLabel
                    : whichItemScaleInOut == 1 ? DiamondLabel
                    : whichItemScaleInOut == 2 ? BadgeLabel
                                               : nullptr;
    if (pulsed) pulse(pulsed, 0.9f, 0.2f, 3);
    whichItemScaleInOut = -1;
  }

  // The request is used up even if the conditions below fail, so a refused welcome is not tried
  // again until the flag is raised anew.
  if (isIdelEarnCoinAvailable) {
    isIdelEarnCoinAvailable = false;
    const double away = getSavedTimeINTotalSecForBooster(WELCOMBACKNO);
    const bool stamped = savestore::getBool(timerShowKey(WELCOMBACKNO));
    stage::log("Welcome back after %f seconds", away);
    stage::log("Welcome back timer flag %d", stamped ? 1 : 0);
    // Null if no welcome popup is open. One that awaits its video must stay, since removing it
    // would take away the popup the video is to report to.
    auto* open = dynamic_cast<PopupBase*>(getChildByTag(kWelcomeBackTag));
    if (away > 30 && stamped && !isHintPlayareaRunning && !(open && open->AwaitsVideo())) {
      // An older welcome popup is removed first, so at most one is present and the new one shows
      // the current absence.
      removeChildByTag(kWelcomeBackTag);
      if (Node* popup = MakePopup(Opener::WelcomeBack, -1)) addChild(popup, 100, kWelcomeBackTag);
    }
  }
}

void Playarea::MissionCheck() {
  Achiv_HonorPoints();
  Achiv_Coins();
  const int mission = getMissionCurrent();
  if (mission == 1 && getMissionProgress(1) < 100) {
    // Counts only coins above the stored mark, and spending does not lower the mark. With a mark
    // of 100 and 250 coins it adds 150; after dropping to 180 nothing is added, and at 300 it adds
    // the 50 above 250.
    const double d = getTotalCoin() - savestore::getDouble("MissionLastMonearn");
    if (d > 0) {
      savestore::setDouble("MissionLastMonearn", getTotalCoin());
      savestore::flush();
      addMissionProgress(1, clampToInt(d));
    }
  } else if (mission == 0 && getMissionProgress(0) < 100) {
    // Progress is the share of the 50 levels bought since the mission was made; the amount is
    // given in the mission's own units (percent of its target).
    const double target = getCurrentMissionTarget();
    // The mission began 50 levels below its target. For target 150 and level 125 that is 125 - 100
    // = 25 levels, so 50 percent is wanted.
    const int gained = getHowManyTimeUpgrade_Floor(getUpgradeMissionDetail()) - static_cast<int>(target - 50);
    const double wanted = std::min(100.0, gained / 50.0 * 100.0);
    const double missing = wanted - getMissionProgress(0);
    // Converts the missing percent back into mission units: from 30 to 50 percent of target 150 is
    // 20 * 150 / 100 = 30. Rounding up keeps the progress from stopping just short, and a target
    // of zero or less adds nothing.
    if (missing > 0 && target > 0) addMissionProgress(0, clampToInt(std::ceil(missing * target / 100.0)));
  }

  // The badge is optional, and the particle beside it too. Visibility is written only when it
  // differs from the mission's state, so an unchanged state costs nothing.
  if (MissionBadge) {
    const bool done = getMissionProgress(getMissionCurrent()) >= 100;
    if (done && !MissionBadge->isVisible()) {
      MissionBadge->setVisible(true);
      if (MissionParticle) MissionParticle->setVisible(true);
    } else if (!done && MissionBadge->isVisible()) {
      MissionBadge->setVisible(false);
      if (MissionParticle) MissionParticle->setVisible(false);
    }
  }
}

// --- openers ------------------------------------------------------------------------------------

bool Playarea::TapGuardBusy() const { return TapGuard->getNumberOfRunningActions() > 0; }
// Two popups can have the popup tag at once: the time travel opens beside an open popup (the
// booster shop or warehouse that started it, or any popup opened in its 2 s). The rule:
// - "a popup is open" while any child has the tag, so the buttons that wait for no popup wait
//   for both;
// - the panels are re-armed only when the last of them closes: a close while another one is
//   still open (and has not itself closed) leaves the thumbs as they are, and the time travel
//   runs the floor's close callback when it leaves, like any other popup;
// - a replacing opener removes every child with the tag; a time travel removed that way pays its
//   amount as it goes, so each popup pays once whichever leaves first.
bool Playarea::PopupOpen() const { return getChildByTag(kPopupTag) != nullptr; }

// A closed popup can still be a child while it leaves the screen, so having the tag is not enough:
// those listed in ClosedPopups are skipped. Passing null for except leaves no child out.
bool Playarea::OtherPopupOpen(const Node* except) const {
  for (const Node* child : getChildren()) {
    if (child->getTag() != kPopupTag || child == except) continue;
    if (std::find(ClosedPopups.begin(), ClosedPopups.end(), child) != ClosedPopups.end()) continue;
    return true;
  }
  return false;
}

// Runs from the callback that AdoptPopup hands to each popup. The floor is re-armed here only if
// no other popup is still open.
void Playarea::PopupClosed(const Node* popup) {
  // Closed popups that have left are forgotten; the one closing counts as gone from now on.
  ClosedPopups.erase(std::remove_if(ClosedPopups.begin(), ClosedPopups.end(),
                                    [this](const Node* n) {
                                      const auto& c = getChildren();
                                      // Only addresses are compared, so an entry whose popup has
                                      // already been destroyed is never dereferenced.
                                      return std::find(c.begin(), c.end(), n) == c.end();
                                    }),
                     ClosedPopups.end());
  ClosedPopups.push_back(popup);
  if (!OtherPopupOpen(popup)) PopupCloseCallBack();
}

void Playarea::RemoveOpenPopups() {
  while (getChildByTag(kPopupTag)) removeChildByTag(kPopupTag);
}

// Passes -1 as the tab, so this suits popups opened without a chosen one. The entry animation
// starts after the popup has a parent, and a null entry shows it without animation.
void Playarea::AddPopup(Opener row, int z, int tag, void (*entry)(Node*)) {
  Node* popup = MakePopup(row, -1);
  if (!popup) return;
  addChild(popup, z, tag);
  if (entry) entry(popup);
}

void Playarea::ReplaceOpenPopup() {
  // Restores the panels first, as the callback switches scrolling on; the next line must follow it
  // or the floor would scroll under the new popup. Callers mark their own thumb only after this
  // method for the same reason.
  PopupCloseCallBack();
  if (FloorScrollView) FloorScrollView->setEnabled(false);
  RemoveOpenPopups();
}

void Playarea::UIButtonPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* button = dynamic_cast<Button*>(sender);
  // Side buttons do not replace an open popup, they wait until none is left. A button that is
  // faded counts as not ready.
  if (!button || PopupOpen() || button->getOpacity() != 255) return;
  const int tag = button->getActionTag();
  // Any tag other than the first two falls through to the booster storage, so a new side button
  // needs its own case here.
  const Opener row = tag == kSpinTag ? Opener::Spin : tag == kProfitX3Tag ? Opener::ProfitX3 : Opener::BoosterStorage;
  if (!popupFactory(row)) return;  // none registered (a test may withdraw one)
  // The visibility follows BoosterCheck, so an empty storage cannot be opened.
  if (row == Opener::BoosterStorage && !button->isVisible()) return;
  TapEffect(button);
  SecondPopupTap();
  // PopupCloseCallBack switches scrolling on again when the popup closes.
  if (row == Opener::BoosterStorage && FloorScrollView) FloorScrollView->setEnabled(false);
  if (row == Opener::ProfitX3)
    AddPopup(row, kProfitMultiplierZ, kPopupTag, PopupEntryWithScale);
  else
    AddPopup(row, kPopupZ, kPopupTag, PopupEntryFromDown);
}

void Playarea::TopSideButtonPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* thumb = dynamic_cast<Button*>(sender);
  if (!thumb) return;
  // Turns the tag into the thumb's index; the next line rejects any result outside 0 to 5 before
  // it is used on the arrays.
  const int i = thumb->getTag() - kTopThumbTag;
  if (i < 0 || i > 5 || TapGuardBusy() || thumb->getOpacity() != 255) return;
  if (i == 3) {
    MainPopupTap();
    // Blocks further thumb taps for 0.4 seconds, so a quick double tap does not skip a buy mode.
    // No popup opens on this path, and an open one stays.
    TapGuard->runAction(DelayTime::create(0.4f));
    TapEffect(thumb);
    ToggleBuyQuantity();
    return;
  }
  OpenTopThumb(i);
}

// Takes thumbs 0, 1, 2, 4 and 5. Thumb 3 has no popup: its row is Count, which lies past the end
// of the factory table, so it must not get here.
void Playarea::OpenTopThumb(int i) {
  const Opener row = kTopThumbPopups[i];
  if (!popupFactory(row)) return;  // none registered (a test may withdraw one)
  Button* thumb = TopThumb[i];
  MainPopupTap();
  TapGuard->runAction(DelayTime::create(0.2f));
  TapEffect(thumb);
  ReplaceOpenPopup();
  // One step below full opacity looks the same but fails the test for 255, so the thumb ignores
  // taps until PopupCloseCallBack resets it.
  thumb->setOpacity(254);
  // Only these three thumbs have a selected picture, and PopupCloseCallBack restores the same
  // three.
  if (i <= 2) {
    const std::string selected = format("TP_SelectedThumb_%d.png", i);
    thumb->loadTextures(selected, selected, selected, kFrame);
  }
  // The two shops get a tab, 1 for the badge thumb and 0 for the diamond thumb; the others get -1.
  if (Node* popup = MakePopup(row, i == 4 ? 1 : i == 5 ? 0 : -1)) {
    addChild(popup, kPopupZ, kPopupTag);
    PopupEntryFromDown(popup);
  }
}

// Opens the shop from code instead of from a thumb, and marks thumb 5 as in use so that it cannot
// be tapped meanwhile. Kind 1 is passed on as tab 0; other kinds go through unchanged.
void Playarea::OpenPurchaseShop(int kind) {
  ReplaceOpenPopup();
  TopThumb[5]->setOpacity(254);
  if (Node* popup = MakePopup(Opener::PurchaseShop, kind == 1 ? 0 : kind)) {
    addChild(popup, kPopupZ, kPopupTag);
    PopupEntryFromDown(popup);
  }
}

bool Playarea::onTouchBegan(Touch* touch, Event*) {
  for (int i = 0; i < 6; ++i) {
    Sprite* thumb = BottomThumb[i];
    // The bottom thumbs are plain sprites without touch events of their own. Their bounding boxes
    // are in the panel's space, so the touch is converted to it before the test.
    if (thumb->getBoundingBox().containsPoint(BottomPanel->convertToNodeSpace(touch->getLocation()))) {
      OpenBottomThumb(i);
      break;
    }
  }
  // Claims the touch even if no thumb was hit; without this the moved and ended callbacks would
  // not come.
  return true;
}

// All refusals come before the first side effect, so a rejected tap neither shows an ad nor closes
// the open popup.
void Playarea::OpenBottomThumb(int i) {
  Sprite* thumb = BottomThumb[i];
  if (TapGuardBusy() || thumb->getOpacity() != 255) return;
  const Opener row = kBottomThumbPopups[i];
  if (!popupFactory(row)) return;  // none registered (a test may withdraw one)
  FullScreenAdShow();
  TapGuard->runAction(DelayTime::create(0.15f));
  MainPopupTap();
  // Must come before the thumb is marked below, because it hides every selected look and sets
  // every opacity to 255.
  PopupCloseCallBack();
  BottomThumbSelected[i]->setVisible(true);
  thumb->setVisible(false);
  thumb->setOpacity(254);
  TapEffect(BottomThumbSelected[i]);
  RemoveOpenPopups();
  // Needed after PopupCloseCallBack, which has just switched scrolling on.
  if (FloorScrollView) FloorScrollView->setEnabled(false);
  AddPopup(row, kPopupZ, kPopupTag, PopupEntryFromDown);
}

void Playarea::ATM_MissionButtonPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* button = dynamic_cast<Button*>(sender);
  if (!button || PopupOpen()) return;
  // Everything but the ATM tag is first taken as the mission, and the next line then turns unknown
  // tags away.
  const Opener row = button->getTag() == kATMTag ? Opener::ATM : Opener::Mission;
  if (button->getTag() != kATMTag && button->getTag() != kMissionTag) return;
  if (!popupFactory(row)) return;  // none registered (a test may withdraw one)
  TapEffect(button);
  SecondPopupTap();
  AddPopup(row, kPopupZ, kPopupTag, PopupEntryWithScale);
  if (FloorScrollView) FloorScrollView->setEnabled(false);
}

void Playarea::TruckButtonPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* button = dynamic_cast<Button*>(sender);
  // Does not wait for an open popup as the side buttons do; one that is open is removed further
  // down and the truck popup takes its place.
  if (!button || button->getOpacity() != 255 || !popupFactory(Opener::Truck)) return;
  WalkThroughTapped(this);
  TapEffect(button);
  SecondPopupTap();
  RemoveOpenPopups();
  PopupCloseCallBack();
  AddPopup(Opener::Truck, kTruckPopupZ, kPopupTag, PopupEntryWithScale);
}

// Puts the panels and scrolling back to their idle state. It is also called before a new popup
// opens, and running it twice changes nothing more.
void Playarea::PopupCloseCallBack() {
  if (FloorScrollView) FloorScrollView->setEnabled(true);
  for (int i = 0; i < 6; ++i) {
    BottomThumb[i]->setOpacity(255);
    BottomThumbSelected[i]->setVisible(false);
    BottomThumb[i]->setVisible(true);
  }
  for (int i = 0; i < 3; ++i) {
    const std::string normal = format("TP_Thumb_%d.png", i);
    TopThumb[i]->loadTextures(normal, normal, normal, kFrame);
  }
  // Covers all six top thumbs, including those whose picture never changes, since opacity alone
  // decides whether a thumb takes taps.
  for (Button* thumb : TopThumb) thumb->setOpacity(255);
}

void Playarea::ToggleBuyQuantity() {
  // The mode moves first, because the dots, the multipliers and the costs below are all read from
  // it. The button refresh comes last and sees the new values.
  setBuyMaxReachNOINC(1);
  BuyQuantityDisplay();
  saveBuyMaxMultiplyNumber();
  // Ten floors, each with a multiplier, a cost number and the cost's unit. The multiplier is asked
  // per floor because it can differ between them.
  for (int k = 0; k < 10; ++k) {
    SetTextAndRefit(BuyQuantityLabel[k], format("X%d", getBuyMaxMultiplyValue(k)));
    const double cost = getHowManyCoinToUpgrade_Floor(k, false);
    SetTextAndRefit(UpgradeCostLabel[k], valueConverterDifferent(cost, true, false));
    SetTextAndRefit(UpgradeCostUnitLabel[k], valueConverterDifferent(cost, false, true));
  }
  UpdateButtonValue();
}

void Playarea::BuyQuantityDisplay() {
  const int mode = getBuyMaxReachNo();
  // The dots fill up to the current mode: mode 2, shown as X10, lights dots 0, 1 and 2.
  for (int j = 0; j < 4; ++j)
    TPSprite::setTPTexture(BuyQuantityDot[j], j <= mode ? "TP_BuyMaxDotselected.png" : "TP_BuyMaxDotUnselected.png");
  // The range test protects the lookup in the four names; outside it the old text stays.
  if (mode >= 0 && mode < 4) SetTextAndRefit(BuyQuantityModeLabel, BuyQuantityNames[static_cast<size_t>(mode)]);
}

// --- ads, first run, ATM --------------------------------------------------------------------------

void Playarea::FullScreenAdShow() {
  // At most one ad per 120 seconds. The time is saved before the ad is shown, so the wait counts
  // from the request and not from the ad's end.
  if (getSavedTimeINTotalSecForBooster(FULLSCREENADNO) > 120) {
    SaveTimeForBooster(FULLSCREENADNO);
    demoClass::ShowFullScreenAd();
  }
}

// True as soon as one thing can be bought: the next honor, the next manager or any of the ten
// chefs. The prices of the chefs are not assumed to be in order, so each may be tested.
bool Playarea::CheckPM_Exlamation() {
  if (getTotalCurrentHonor() >= getHonorPrize(getTopHonor())) return true;
  if (getTotalCoin() >= getManagerPrize(getTopManager())) return true;
  const double badges = getTotalCupan();
  for (int i = 0; i < 10; ++i)
    if (badges >= getMasterChefPrize(i)) return true;
  return false;
}

void Playarea::PlayareaHintHideAllThings() {
  if (savestore::getBool("isAutoCollectHintRunning")) {
    // The ATM and mission buttons may be null at this point, hence the test in the loop.
    for (Node* n : std::initializer_list<Node*>{ATMButton, MissionButton, SpinButton, BoosterStorageButton, ProfitX3Button})
      if (n) n->setPosition(kParked);
    // Lowers the thumbs by 300, out of view. ShowAllButton later slides them to y = 0, where
    // BottomSidePanelCreate put them.
    for (Sprite* thumb : BottomThumb) thumb->setPositionY(thumb->getPositionY() - 300);
  }
  StartWalkThrough();
}

void Playarea::StartWalkThrough() {
  // Offered once per install: leaving the floor half-way ends it for good.
  if (!savestore::getBool("isPlayareaWalkThroughHintRunning") || WalkThroughHint) return;
  if (FloorScrollView) FloorScrollView->setScrollBarEnabled(false);
  // Cleared and flushed before the overlay exists, so quitting during the walk-through does not
  // bring it back.
  savestore::setBool("isPlayareaWalkThroughHintRunning", false);
  savestore::flush();
  PlayareaHint* hint = PlayareaHint::create();
  if (!hint) return;
  // Held, so the pointer stays good after the overlay removed itself.
  hint->retain();
  WalkThroughHint = hint;
  addChild(hint, PlayareaHint::kZ, kWalkThroughTag);
  hint->ShowHint(0, 6);
  // The overlay works without a scroll view; only the tour of the building below needs one.
  if (!FloorScrollView) return;
  hint->LockScrolling(FloorScrollView);
  // The building is shown from its roof down to the ground floor.
  FloorScrollView->jumpToTop();
  Node* inner = FloorScrollView->getInnerContainer();
  // Waits 2.6 seconds at the roof, then moves for 2.5 seconds. The move runs on the inner
  // container itself, whose position (0, 0) shows the lowest part.
  runAction(Sequence::create(DelayTime::create(2.6f),
                             CallFunc::create([inner] { inner->runAction(MoveTo::create(2.5f, Vec2(0, 0))); }),
                             DelayTime::create(2.5f)));
}

// Undoes PlayareaHintHideAllThings. The side buttons jump back at once, while the thumbs slide up
// one after another.
void Playarea::ShowAllButton() {
  if (ATMButton) ATMButton->setPosition(593 + IpadDifference, 264);
  if (MissionButton) MissionButton->setPosition(475 + IpadDifference, 300);
  SpinButton->setPosition(kSpin.x - IpadDifference, kSpin.y);
  BoosterStorageButton->setPosition(kBoosterStorage.x - IpadDifference, kBoosterStorage.y);
  ProfitX3Button->setPosition(kProfitX3.x - IpadDifference, kProfitX3.y);
  // Matches the slowest slide: thumb 5 takes 0.15 + 0.07 * 5 = 0.5 seconds, so no thumb can be
  // tapped while one is still moving.
  TapGuard->runAction(DelayTime::create(0.5f));
  for (int i = 0; i < 6; ++i) {
    Sprite* thumb = BottomThumb[i];
    thumb->runAction(MoveTo::create(0.15f + 0.07f * i, Vec2(54 + (thumb->getContentSize().width - 0.05f) * i, 0)));
  }
}

void Playarea::CoinDoubleParticleRestart() {
  if (CoinDoubleParticle) CoinDoubleParticle->resetSystem();
}

void Playarea::UpdateTimerATM() {
  // Without a button or a running cooldown there is nothing to draw, so this can be called at any
  // time.
  if (!ATMButton || !savestore::getBool(timerShowKey(ATMVIDEONO))) return;
  const int e = static_cast<int>(getSavedTimeINTotalSecForBooster(ATMVIDEONO));
  // Puts the button back into its usable look; used when the cooldown ran out while no ticker was
  // counting.
  auto ready = [this] {
    if (ATMParticle) ATMParticle->setVisible(true);
    ATMButton->setOpacity(255);
    ATMButton->setEnabled(true);
    if (ATMCover) ATMCover->setVisible(false);
  };
  if (e > 299) {
    ready();
    if (ATMTimerLabel) ATMTimerLabel->stopAllActions();
    savestore::setBool(timerShowKey(ATMVIDEONO), false);
    savestore::flush();
    return;
  }
  // One countdown at a time: a second ticker would end the cooldown twice as fast.
  if (ATMTimerLabel) ATMTimerLabel->stopAllActions();
  if (ATMParticle) ATMParticle->setVisible(false);
  ATMButton->setOpacity(150);
  ATMButton->setEnabled(false);
  if (ATMCover) ATMCover->setVisible(true);
  // The cooldown is 300 seconds. With 130 gone, 170 are left, which gives 2 minutes and 50
  // seconds. The test above guarantees at least 1 second here.
  const int r = 300 - e;
  ATMMinutes = r / 60;
  ATMSeconds = r % 60;
  // Without a label there is no ticker, and the button is then re-armed by a later call that finds
  // the time over.
  if (!ATMTimerLabel) return;
  char text[16];
  std::snprintf(text, sizeof text, "%.2d:%.2d", ATMMinutes, ATMSeconds);
  ATMTimerLabel->setString(text);
  ATMTimerLabel->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { TickATM(); }))));
}

// Runs each second on the label's own action, so the label is known to exist. It draws the stored
// time first and then steps it, counting in memory instead of reading the saved time again.
void Playarea::TickATM() {
  char text[16];
  std::snprintf(text, sizeof text, "%.2d:%.2d", ATMMinutes, ATMSeconds);
  ATMTimerLabel->setString(text);
  if (ATMMinutes == 0 && ATMSeconds == 0) {
    savestore::setBool(timerShowKey(ATMVIDEONO), false);
    savestore::flush();
    // Stops the ticker from within its own callback, so no further tick follows the one that drew
    // 00:00.
    ATMTimerLabel->stopAllActions();
    if (ATMCover) ATMCover->setVisible(false);
    if (ATMParticle) ATMParticle->setVisible(true);
    ATMButton->setOpacity(255);
    ATMButton->setEnabled(true);
  } else if (ATMSeconds == 0) {
    // Borrows a minute: 02:00 becomes 01:59.
    --ATMMinutes;
    ATMSeconds = 59;
  } else {
    --ATMSeconds;
  }
}

// --- small operations -----------------------------------------------------------------------------

bool Playarea::BoosterCheck() {
  // One item of any of the eight kinds is enough, so the search stops at the first it finds.
  for (int k = 0; k <= 7; ++k)
    if (getBoosterCounterInStorage(k) > 0) return true;
  return false;
}

void Playarea::Touch_Method(float t) {
  // Drops any delay still running, so the block lasts t seconds from now, even if a longer one was
  // under way.
  TapGuard->stopAllActions();
  TapGuard->runAction(DelayTime::create(t));
}
// Affects the layer's own listener, and with it the bottom thumbs; the Button widgets have their
// own touch listeners.
void Playarea::EnableTouch() { TouchListener->setEnabled(true); }
void Playarea::DisableTouch() { TouchListener->setEnabled(false); }
void Playarea::EnableKeyBack(float) { KeyListener->setEnabled(true); }
void Playarea::DisableKeyBack() { KeyListener->setEnabled(false); }
void Playarea::Start_Vocal(float) { Audio::getInstance()->playEffect(""); }
