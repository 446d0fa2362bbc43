// Every popup the floor opens, and every page, tab and inner popup it shows, finds each picture
// it asks for in the sheets or as a file: a missing one would be drawn at the tiny fallback size,
// and a button of that size cannot be tapped in the window.
#include <functional>
#include <set>
#include <typeinfo>
#include <string>
#include <vector>

#include "events/achievement_popup.h"
#include "events/comment_feed.h"
#include "events/comment_section.h"
#include "events/comment_section_collect.h"
#include "events/daily_mission_popup.h"
#include "core/store_io.h"
#include "floor/truck_upgrade_popup.h"
#include "progression/agreement_popup.h"
#include "progression/congo_popup.h"
#include "progression/country_upgrade.h"
#include "progression/mcp_info.h"
#include "progression/pm_popup.h"
#include "progression/rfd_popup.h"
#include "screens/exit_popup.h"
#include "screens/language_selection.h"
#include "screens/setting_popup.h"
#include "screens/upcoming_popup.h"
#include "shop/booster_purchase.h"
#include "shop/booster_storage.h"
#include "shop/daily_bonus.h"
#include "shop/insufficent_screen.h"
#include "shop/profit_multiplier_popup.h"
#include "shop/spin_wheel.h"
#include "shop/time_travel.h"
#include "tests/events/contest_fixture.h"
#include "ui/popup.h"
#include "ui/popup_openers.h"

namespace {

// Opens popups on the contest fixture's floor and reads the engine's list of missing pictures
// after each. A Row holds the function that opens a popup, and its Pages the functions that show
// what lies inside it. They take the fixture as an argument, so the table can be built without
// one. The pages of a row run in order on the same open popup, so a later page may build on what
// an earlier one left on screen.
class PopupPictures : public ContestTest {
 public:
  using Open = std::function<stage::Node*(PopupPictures&)>;
  // A page, tab or inner popup of the open popup; gives the node that shows it (null: not shown).
  using Show = std::function<stage::Node*(PopupPictures&, stage::Node* popup)>;
  struct Page {
    const char* name;
    Show show;
  };
  struct Row {
    const char* popup;
    Opener opener;  // the floor's opener it goes through; Count: nothing on the floor opens it
    Open open;
    std::vector<Page> pages;
  };

  using ShopTest::TouchType;
  using ContestTest::race;
  using ContestTest::result;
  // The functions in the table are not members of the fixture, so what they need from it is
  // offered publicly: by the using declarations above and by small getters such as this one and
  // onFloor().
  Playarea* floor() const { return floor_; }
  // Honor enough to rise, its hint on the floor already seen.
  static void setHonor(double current, double received) {
    savestore::setDouble("GameTotalCurrentHonor", current);
    savestore::setDouble("GameTotalReceiveHonor", received);
    savestore::setBool("isFirstTimeContractSignHint", true);
    savestore::flush();
  }
  // Hands the button's handler both phases of a press directly, without a touch at the button's
  // place on screen. The booster's number is the index into BuyButtons, so it must be within that
  // list.
  static void buy(BoosterPurchase* s, int booster) {
    stage::ui::Button* b = s->BuyButtons[static_cast<size_t>(booster)];
    s->BoosterBTNPressed(b, TouchType::BEGAN);
    s->BoosterBTNPressed(b, TouchType::ENDED);
  }
  // A finger down on a node and up again a frame later.
  void press(const stage::Node* n) {
    touchDown(worldCentre(n));
    frame();
    // The centre is worked out anew for the release, since the frame in between may have moved or
    // scaled the node.
    touchUp(worldCentre(n));
  }
  // A popup nothing on the floor opens, put on it as an opener would.
  stage::Node* put(stage::Node* p) {
    if (!p) return nullptr;
    // Uses the floor's own depth and tag for popups, and then a second for the entry to play out
    // before anyone looks at the pictures.
    floor_->addChild(p, Playarea::kPopupZ, Playarea::kPopupTag);
    wait(1.0);
    return p;
  }
  // The popup a left button opens (they act on the button's touch end).
  stage::Node* leftButton(stage::ui::Button* b) {
    floor_->UIButtonPressed(b, TouchType::ENDED);
    wait(1.0);
    return popup();
  }
  stage::Node* timeTravel(int hours) {
    floor_->OpenTimeTravel(hours);
    wait(1.0);
    return popup();
  }
  stage::Node* onFloor() const { return popup(); }
  // The wall clock past the comment feed's wait, so the inbox shows a set.
  void pastTheFeedsWait() { clock().advance(static_cast<std::time_t>(commentfeed::kCooldown) + 1); }
  // Down and up come without a frame between them, unlike in press(); the single frame follows the
  // release.
  void pressBottom(int i) {
    touchDown(worldCentre(floor_->BottomThumb[static_cast<size_t>(i)]));
    touchUp(worldCentre(floor_->BottomThumb[static_cast<size_t>(i)]));
    frame();
  }
  // The popup a top or bottom thumb opens, once it has slid in.
  stage::Node* topThumb(int i) {
    tapNode(floor_->TopThumb[static_cast<size_t>(i)]);
    wait(1.0);
    return popup();
  }
  stage::Node* bottomThumb(int i) {
    pressBottom(i);
    wait(1.0);
    return popup();
  }
  // A child of the popup with the inner popup tag, after its entry.
  stage::Node* inner(stage::Node* p, double after = 1.0) {
    // The wait comes before the lookup, so a popup that was just asked for has time to appear.
    // Pass 0 when the inner popup is already open. A null parent gives null, though the time has
    // still run.
    wait(after);
    return p ? p->getChildByTag(PopupBase::kChildPopupTag) : nullptr;
  }
  template <class T>
  static T* as(stage::Node* n) {
    return dynamic_cast<T*>(n);
  }
  template <class T>
  static T* childOf(stage::Node* parent) {
    // Searches direct children only and gives the first of the type, in the order of the child
    // list. A null parent gives null, so callers can pass on a failed lookup unchecked.
    if (parent)
      for (stage::Node* n : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
  }

  // The pictures asked for but found nowhere since the last look, each a failure of where.
  void expectNoneMissing(const std::string& where) {
    // ADD_FAILURE does not end the test, so every name in the list is reported. Clearing the list
    // afterwards keeps these names from being blamed on the next popup or page.
    for (const std::string& name : stage::missingPictures()) ADD_FAILURE() << where << " asks for \"" << name << "\"";
    stage::clearMissingPictures();
  }
};

// A pack page of the shop, a tab of a tabbed popup: shown through its own switch.
template <class P>
PopupPictures::Page tab(const char* name, int tab) {
  // The number is captured by value because the function runs long after tab() has returned. A
  // popup of another type gives null, which the test reports as not shown; otherwise the popup
  // itself is returned, whichever tab it now shows.
  return {name, [tab](PopupPictures& t, stage::Node* p) -> stage::Node* {
            P* popup = PopupPictures::as<P>(p);
            if (!popup) return nullptr;
            popup->ResetLayer(tab);
            t.wait(0.5);
            return popup;
          }};
}

// The booster shop's question after a buy: use the booster now or store it.
PopupPictures::Page confirmation(int booster) {
  // A Page keeps a bare pointer to its name, so the names have to be literals and not strings put
  // together here. The booster is the index into them and must lie between 0 and 7.
  static const char* const names[] = {"confirmation of booster 0", "confirmation of booster 1", "confirmation of booster 2",
                                      "confirmation of booster 3", "confirmation of booster 4", "confirmation of booster 5",
                                      "confirmation of booster 6", "confirmation of booster 7"};
  return {names[booster], [booster](PopupPictures& t, stage::Node* p) -> stage::Node* {
            auto* shop = PopupPictures::as<BoosterPurchase>(p);
            if (!shop) return nullptr;
            // The question about the previous booster may still be open under the same tag. If it
            // stayed, the lookup by tag could return it instead of the new one.
            if (stage::Node* open = shop->getChildByTag(PopupBase::kChildPopupTag)) open->removeFromParent();
            shop->CreateLaterPopup(booster);
            return t.inner(shop, 0.5);
          }};
}

// Builds the table afresh on each call. Flags, balances and clock that a popup depends on are set
// in its open function, before the popup opens. The order of the pages matters: several start from
// what the page before left open, so moving or removing one can break those after it.
std::vector<PopupPictures::Row> rows() {
  using T = PopupPictures;
  return {
      {"coming-soon notice", Opener::Upcoming, [](T& t) { return t.bottomThumb(0); }, {}},
      {"settings", Opener::Settings,
       [](T& t) { return t.topThumb(0); },
       {{"rate us",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* s = T::as<SettingPopup>(p);
           if (!s) return nullptr;
           t.tap(s->rateUsButton());
           return t.inner(s);
         }},
        {"community", [](T& t, stage::Node* p) -> stage::Node* {
           auto* s = T::as<SettingPopup>(p);
           if (!s) return nullptr;
           t.tap(s->communityButton());
           return t.inner(s);
         }}}},
      {"comment inbox with its first-time hint", Opener::Comments,
       [](T& t) {
         t.pastTheFeedsWait();
         return t.topThumb(1);
       },
       {}},
      {"comment inbox", Opener::Comments,
       [](T& t) {
         savestore::setBool("isFirstTimeCommentSectionHint", true);
         // One right judgement short of the reward.
         savestore::setInt("setCommentRightANS", 19);
         savestore::flush();
         t.pastTheFeedsWait();
         return t.topThumb(1);
       },
       {{"its reward", [](T& t, stage::Node* p) -> stage::Node* {
           auto* inbox = T::as<CommentSection>(p);
           if (!inbox) return nullptr;
           // Taps the right button of the first praise row and stops there: the saved count of 19
           // needs just one more right judgement. Without a praise row in the set nothing is
           // tapped, and the reward is not found.
           for (int r = 0; r < commentfeed::kRows; ++r) {
             if (commentfeed::CommentAt(commentfeed::CurrentSet(), r).kind != commentfeed::kPraise) continue;
             t.tap(inbox->RightButtons[static_cast<size_t>(r)]);
             break;
           }
           t.wait(2.0);
           // The reward is looked up as the floor's popup and not as a child of the inbox, so a
           // page added after this one should not count on the inbox still being there.
           return T::as<CommentSectionCollect>(t.onFloor());
         }}}},
      {"achievements", Opener::Achievements, [](T& t) { return t.topThumb(2); }, {}},
      {"purchase shop by the badge counter", Opener::BadgeShop,
       [](T& t) { return t.topThumb(4); },
       {tab<DPE_Shop>("diamond page", 0), tab<DPE_Shop>("badge page", 1),         {"diamond free offer",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* s = T::as<DPE_Shop>(p);
           if (!s) return nullptr;
           // The tab before left the badge page showing, so the diamond page is put back before
           // its offer is asked for.
           s->ResetLayer(0);
           s->ShowVideoPopup(0);
           return t.inner(s);
         }},
        {"badge free offer",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* s = T::as<DPE_Shop>(p);
           if (!s) return nullptr;
           // The diamond offer is still open under the inner popup tag; left there, it could be
           // taken for the badge offer below.
           if (stage::Node* offer = s->getChildByTag(PopupBase::kChildPopupTag)) offer->removeFromParent();
           s->ResetLayer(1);
           s->ShowVideoPopup(1);
           return t.inner(s);
         }},
        {"exchange hint",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* s = T::as<DPE_Shop>(p);
           if (!s) return nullptr;
           if (stage::Node* offer = s->getChildByTag(PopupBase::kChildPopupTag)) offer->removeFromParent();
           s->ResetLayer(2);
           s->ShowExchangeHint();
           t.wait(0.5);
           // The panel is judged while it is up: after half a second its scale must be exactly 1,
           // and anything else counts as not shown. It is hidden again before returning, so the
           // exchange page that follows starts without it.
           stage::Node* hint = s->HintPanel->getScale() == 1 ? s->HintPanel : nullptr;
           s->HideExchangeHint();
           t.wait(0.5);
           return hint;
         }},
        tab<DPE_Shop>("exchange page", 2),
        {"exchange buttons pressed, short of diamonds", [](T& t, stage::Node* p) -> stage::Node* {
           auto* s = T::as<DPE_Shop>(p);
           if (!s) return nullptr;
           // MIN, MAX and minus leave no badges chosen, plus one, so EXCHANGE finds too few diamonds.
           for (stage::Node* b : {s->MinButton, s->MaxButton, s->MinusButton, s->PlusButton, s->ExchangeButton}) {
             t.press(b);
             t.wait(0.6);
           }
           // The notice is found by its type among the shop's direct children, not by the inner
           // popup tag that the offers use.
           return T::childOf<InsufficentScreen>(s);
         }}}},
      {"purchase shop by the diamond counter", Opener::DiamondShop, [](T& t) { return t.topThumb(5); }, {}},
      {"purchase shop by a notice's STORE",
       Opener::PurchaseShop,
       [](T& t) {
         t.floor()->OpenPurchaseShop(2);
         t.wait(1.0);
         return t.onFloor();
       },
       {}},
      {"info with its first-time hint", Opener::Info, [](T& t) { return t.bottomThumb(1); }, {}},
      {"info", Opener::Info,
       [](T& t) {
         // Marks the hint as seen before the thumb is pressed, so this row gets the popup without
         // it; the row above covers the hint.
         savestore::setBool(MCP_info::kHintFlag, true);
         // Floor 0 past two milestones: its list shows items reached and locked.
         savestore::setInt("setHowManyTimeUpgrade_Store0", 123);
         savestore::flush();
         return t.bottomThumb(1);
       },
       {tab<MCP_info>("events page", 0),
        {"a floor's milestone list",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* info = T::as<MCP_info>(p);
           if (!info) return nullptr;
           t.tap(info->MileStoneCard[0]);
           t.wait(1.0);
           return info->getChildByTag(MCP_info::kListTag);
         }},
        {"the landmarks list",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* info = T::as<MCP_info>(p);
           if (!info) return nullptr;
           // The milestone list of the page before is still open, and both lists are looked up by
           // the same tag. It is closed and given a second to go, or the lookup could find it
           // instead of the landmarks.
           t.tap(info->ListCloseButton);
           t.wait(1.0);
           t.tap(info->LandmarkPicture);
           t.wait(1.0);
           return info->getChildByTag(MCP_info::kListTag);
         }},
        tab<MCP_info>("country page", 1), tab<MCP_info>("profile page", 2)}},
      {"promotion", Opener::Promote,
       [](T& t) { return t.bottomThumb(2); },
       {tab<PM_Popup>("managers", 0), tab<PM_Popup>("honor", 1), tab<PM_Popup>("master chefs", 2),
        {"a master chef short of badges", [](T& t, stage::Node* p) -> stage::Node* {
           auto* pm = T::as<PM_Popup>(p);
           if (!pm) return nullptr;
           t.wait(0.5);
           // The tab before left the master chefs showing. The handler of the first chef's button
           // gets both phases of a press, as in buy().
           pm->MentorPurchaseBTNPressed(pm->ChefBuyButton[0], stage::ui::Widget::TouchEventType::BEGAN);
           pm->MentorPurchaseBTNPressed(pm->ChefBuyButton[0], stage::ui::Widget::TouchEventType::ENDED);
           return t.inner(pm);
         }}}},
      {"evolution", Opener::Agreement,
       [](T& t) {
         // 100 received against 10 current is enough to rise, which the contract page below
         // depends on. It has to be saved before the thumb opens the popup.
         T::setHonor(10, 100);
         return t.bottomThumb(3);
       },
       {{"country help",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* e = T::as<CountryUpgrade>(p);
           if (!e) return nullptr;
           e->ShowCounPopup();
           t.wait(0.5);
           return e->CountryHelpBubble;
         }},
        {"instructor help",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* e = T::as<CountryUpgrade>(p);
           if (!e) return nullptr;
           // The page before leaves its help bubble up. The tap on BigFrame and the half second
           // come between that bubble and the next button, here and again in the contract page.
           t.tap(e->BigFrame);
           t.wait(0.5);
           t.tap(e->CharHelpButton);
           t.wait(0.5);
           return e->CharHelpBubble;
         }},
        {"contract",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* e = T::as<CountryUpgrade>(p);
           if (!e) return nullptr;
           t.tap(e->BigFrame);
           t.wait(0.5);
           t.tap(e->RiseButton);
           // An inner popup of any other type becomes null in the cast, so only a real contract
           // counts as shown.
           return T::as<AgreementPopup>(t.inner(e));
         }},
        {"rise to fame short of diamonds", [](T& t, stage::Node* p) -> stage::Node* {
           // The contract is still open from the page before, so no time has to pass. The popup
           // handed in is the evolution popup, and the notice is looked for in it, not in the
           // contract.
           auto* contract = T::as<AgreementPopup>(t.inner(p, 0));
           if (!contract) return nullptr;
           t.tap(contract->DiamondButton);
           t.wait(1.0);
           return T::childOf<InsufficentScreen>(p);
         }}}},
      {"evolution with diamonds", Opener::Agreement,
       [](T& t) {
         T::setHonor(10, 100);
         // The 100 diamonds are what sets this row apart from the one above: the same button on
         // the contract now leads to RFD_Popup instead of the notice.
         T::setBalances(100, 0);
         return t.bottomThumb(3);
       },
       {{"rise to fame", [](T& t, stage::Node* p) -> stage::Node* {
           auto* e = T::as<CountryUpgrade>(p);
           if (!e) return nullptr;
           t.tap(e->RiseButton);
           auto* contract = T::as<AgreementPopup>(t.inner(e));
           if (!contract) return nullptr;
           t.tap(contract->DiamondButton);
           t.wait(1.0);
           return T::childOf<RFD_Popup>(e);
         }}}},
      {"booster shop with its first-time hint", Opener::Booster, [](T& t) { return t.bottomThumb(4); }, {}},
      {"booster shop", Opener::Booster,
       [](T& t) {
         savestore::setBool(BoosterPurchase::kHintKey, true);
         savestore::flush();
         return t.bottomThumb(4);
       },
       {{"a booster short of diamonds", [](T& t, stage::Node* p) -> stage::Node* {
           auto* shop = T::as<BoosterPurchase>(p);
           if (!shop) return nullptr;
           // Emptied once the shop is open, so the buy ends in the notice whatever the balances
           // were before.
           T::setBalances(0, 0);
           T::buy(shop, 0);
           t.wait(0.5);
           return T::childOf<InsufficentScreen>(shop);
         }},
        confirmation(0), confirmation(1), confirmation(2), confirmation(3), confirmation(4), confirmation(5),
        confirmation(6), confirmation(7)}},
      {"contest entry with its first-time hint", Opener::Contest,
       [](T& t) {
         // Written as false and not left as it is, so the hint is due even if true was saved
         // earlier.
         savestore::setBool(ContestEntry::kFirstTimeKey, false);
         savestore::flush();
         return t.bottomThumb(5);
       },
       {}},
      {"contest entry", Opener::Contest,
       [](T& t) { return t.openEntry(); },
       {{"rules",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* e = T::as<ContestEntry>(p);
           if (!e) return nullptr;
           e->ShowRule();
           t.wait(0.5);
           return e->RulesLayer;
         }},
        {"race",
         [](T& t, stage::Node* p) -> stage::Node* {
           auto* e = T::as<ContestEntry>(p);
           if (!e) return nullptr;
           // The rules are still up from the page before and are hidden before the contest is
           // entered. The race is then brought to its start, where the pages below take over.
           e->HideRule();
           t.wait(0.5);
           ContestArea* race = t.enter(e);
           t.toStart();
           return race;
         }},
        {"give-up question",
         [](T& t, stage::Node*) -> stage::Node* {
           // From here on the pages ask the fixture for the race or its result and ignore the
           // entry popup they are handed.
           ContestArea* race = t.race();
           if (!race) return nullptr;
           race->ShowGiveUp();
           t.wait(0.5);
           // Remembered while the question is up, then hidden again, so that the taps of the next
           // page reach the race. Returning null is left until after the hiding, so a failure does
           // not block the pages that follow.
           stage::Node* question = race->GiveUpLayer;
           race->HideGiveUp();
           t.wait(0.5);
           return question;
         }},
        {"result of a win",
         [](T& t, stage::Node*) -> stage::Node* {
           // The taps are meant to win the race. The result stays open, because the next page
           // needs its button to go on.
           t.tapRace(67);
           t.wait(1.0);
           return t.result();
         }},
        {"result of a loss", [](T& t, stage::Node*) -> stage::Node* {
           ContestResult* won = t.result();
           if (!won) return nullptr;
           // Goes on from the won result to another race and lets 12 seconds pass without a tap,
           // which loses it. If the win never showed its result, this page cannot start and is
           // reported as not shown too.
           t.tapWhenIdle(won->NextButton);
           t.toStart();
           t.wait(12);
           return t.result();
         }}}},
      {"spin wheel", Opener::Spin, [](T& t) { return t.leftButton(t.floor()->SpinButton); }, {}},
      {"profit multiplier", Opener::ProfitX3, [](T& t) { return t.leftButton(t.floor()->ProfitX3Button); }, {}},
      {"booster warehouse", Opener::BoosterStorage,
       [](T& t) -> stage::Node* {
         // One of each booster from 0 to 7, so the warehouse opens with none of these eight
         // counters empty.
         for (int b = 0; b < 8; ++b) setBoosterCounterInStorage(b, 1);
         t.wait(3.1);
         return t.leftButton(t.floor()->BoosterStorageButton);
       },
       {}},
      {"ATM with its first-time hint", Opener::ATM,
       [](T& t) {
         // The ATM and mission buttons share one handler, which is told the button that was
         // pressed. Only the end of the touch is sent, as in leftButton().
         t.floor()->ATM_MissionButtonPressed(t.floor()->ATMButton, T::TouchType::ENDED);
         t.wait(1.0);
         return t.onFloor();
       },
       {}},
      {"daily mission", Opener::Mission,
       [](T& t) {
         t.floor()->ATM_MissionButtonPressed(t.floor()->MissionButton, T::TouchType::ENDED);
         t.wait(1.0);
         return t.onFloor();
       },
       {}},
      {"truck upgrade", Opener::Truck,
       [](T& t) {
         // The coins come first, then a little over a second for the floor to take them in, and
         // only then the tap on the truck.
         T::setCoins(1e12);
         t.wait(1.1);
         t.tap(t.floor()->TruckButton);
         t.wait(1.0);
         return t.onFloor();
       },
       {}},
      {"welcome back", Opener::WelcomeBack,
       [](T& t) -> stage::Node* {
         // Tripling costs diamonds. With 100 of them the tap leads to the question, while the next
         // row sets no balance and expects the notice after the same tap.
         T::setBalances(100, 0);
         WellComeBoss* w = t.comeBackAfter(3600);
         t.wait(1.0);
         return w;
       },
       {{"tripling question", [](T& t, stage::Node* p) -> stage::Node* {
           auto* w = T::as<WellComeBoss>(p);
           if (!w) return nullptr;
           t.tap(w->TripleButton);
           t.wait(1.0);
           // The question is not looked up as a node of its own: ConfirmOpen tells whether it is
           // up, and the welcome popup stands in for it.
           return w->ConfirmOpen ? w : nullptr;
         }}}},
      {"welcome back short of diamonds", Opener::WelcomeBack,
       [](T& t) -> stage::Node* {
         WellComeBoss* w = t.comeBackAfter(3600);
         t.wait(1.0);
         return w;
       },
       {{"the notice", [](T& t, stage::Node* p) -> stage::Node* {
           auto* w = T::as<WellComeBoss>(p);
           if (!w) return nullptr;
           t.tap(w->TripleButton);
           t.wait(1.0);
           return T::childOf<InsufficentScreen>(w);
         }}}},
      {"flying reward of coins", Opener::FlyingReward, [](T& t) { return t.openFlying(0); }, {}},
      {"flying reward of diamonds", Opener::FlyingReward, [](T& t) { return t.openFlying(1); }, {}},
      {"time travel of an hour", Opener::TimeTravel, [](T& t) { return t.timeTravel(5); }, {}},
      {"time travel of a day", Opener::TimeTravel, [](T& t) { return t.timeTravel(20); }, {}},
      {"time travel of a week", Opener::TimeTravel,
       [](T& t) { return t.timeTravel(40); },
       {{"tripling question", [](T& t, stage::Node* p) -> stage::Node* {
           auto* travel = T::as<TimeTravel>(p);
           if (!travel) return nullptr;
           // The question is opened through the popup's own method, not by a tap, and is then
           // found by the inner popup tag.
           travel->CraeteWelcomeBack2ConfirmPopup();
           return t.inner(travel);
         }}}},
      // Nothing in the game opens these; each is put on the floor as an opener would put it.
      {"revenue popup", Opener::Count, [](T& t) { return t.put(Congo_Popup::create()); }, {}},
      {"daily bonus", Opener::Count, [](T& t) { return t.put(DailyBonusPopup::create()); }, {}},
      {"language picker", Opener::Count, [](T& t) { return t.put(LanguageSelection::create()); }, {}},
      {"exit popup", Opener::Count, [](T& t) { return t.put(ExitPopup::create()); }, {}},
  };
}

TEST_F(PopupPictures, EveryPopupAndPageTheFloorOpensFindsItsPictures) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.popup);
    prepare();
    frame();
    // Reports and clears what the bare floor lacks, so its missing pictures are not put down to
    // the popup opened next.
    expectNoneMissing("the floor");
    stage::Node* p = row.open(*this);
    // Ends the whole test, since the pages need an open popup; the rows after it do not run. A
    // page that is not shown only adds a failure, and the next page still gets its turn.
    ASSERT_NE(p, nullptr) << row.popup << " did not open";
    expectNoneMissing(row.popup);
    if (row.opener != Opener::Count) {
      // The popup its opener makes, not one of another row.
      stage::Node* made = RegisteredOpener(row.opener)(0);
      ASSERT_NE(made, nullptr);
      // typeid on the dereferenced pointers compares the classes of the actual objects, not
      // stage::Node. The second popup is made only for this and is not put on the floor.
      EXPECT_EQ(typeid(*p), typeid(*made)) << row.popup;
      // Making the second popup may have asked for pictures again. The open one has already been
      // checked, so these are dropped before the pages begin.
      stage::clearMissingPictures();
    }
    for (const Page& page : row.pages) {
      EXPECT_NE(page.show(*this, p), nullptr) << row.popup << ": " << page.name << " is not shown";
      expectNoneMissing(std::string(row.popup) + ": " + page.name);
    }
  }
}

// A popup another folder registers for the floor needs its row above, or its pictures go unchecked.
TEST_F(PopupPictures, EveryPopupTheFloorCanOpenHasARow) {
  // Several rows share an opener, as the two for Info do; the set folds them into one, so the
  // count below is 0 or 1. Rows marked Count land in it too, but the loop stops before that value.
  std::set<Opener> covered;
  for (const Row& row : rows()) covered.insert(row.opener);
  for (int i = 0; i < static_cast<int>(Opener::Count); ++i) {
    const Opener opener = static_cast<Opener>(i);
    // An opener that nobody registered makes no popup, so it needs no row.
    if (!RegisteredOpener(opener)) continue;
    EXPECT_EQ(covered.count(opener), 1u) << "the opener of row " << i << " makes a popup that no row opens";
  }
}

}  // namespace
