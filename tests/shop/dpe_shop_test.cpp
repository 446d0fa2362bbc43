// The purchase shop's pages, taps and floor openers, and its free-offer question.
#include <string>
#include <vector>

#include "engine/director.h"
#include "shop/insufficent_screen.h"
#include "tests/shop/shop_fixture.h"

namespace {

// Drives the purchase shop with taps and direct calls, then reads back its labels, the shown page,
// the recorded Java calls and the saved flags. Purchases stop at the request that goes out to
// Java, and just the cooldown test answers a video, which starts the countdown on the free rows.
// The recorded calls add up over a test, so a check for one exact request has to clear the list
// first or count from an untouched one. The waits after taps let delayed requests and closings
// happen before anything is checked.
class DPEShopTest : public ShopTest {
 protected:
  // Keeps the first argument of the matching calls in call order, so comparing with a one-element
  // vector checks both the id and that there was a single request.
  std::vector<std::string> purchaseRequests() const {
    std::vector<std::string> out;
    for (const javapart::JCall& c : javapart::JavaRegistry::instance().calls())
      if (c.name == "AndroidPurchaseInApp" && !c.args.empty()) out.push_back(c.args[0].asString());
    return out;
  }
  size_t videoRequests() const { return javaCalls("showVideoAd"); }
};

TEST_F(DPEShopTest, PagesShowEveryPackAndEachPaidRowAsksForItsOwnPack) {
  DPE_Shop* s = openShop(0);
  struct Row {
    int page, row;
    const char* text;
    const char* price;
    const char* id;  // "" for the free row
  };
  // Prices repeat row for row on the two pages, so the id is what tells the packs apart: row 2
  // costs 1.99 $ on both, but asks for 400d on page 0 and 80b on page 1.
  const Row rows[] = {
      {0, 0, "Watch Ad To Get\n20 Diamond", "Free", ""},
      {0, 1, "Buy 150\nDiamond", "0.99 $", "YEScom.tovrel.brindlequay.150d"},
      {0, 2, "Buy 400\nDiamond", "1.99 $", "YEScom.tovrel.brindlequay.400d"},
      {0, 3, "Buy 1000\nDiamond", "2.99 $", "YEScom.tovrel.brindlequay.1000d"},
      {0, 4, "Buy 2200\nDiamond", "3.99 $", "YEScom.tovrel.brindlequay.2200d"},
      {0, 5, "Buy 5000\nDiamond", "4.99 $", "YEScom.tovrel.brindlequay.5000d"},
      {1, 0, "Watch Ad To Get\n4 Badge", "Free", ""},
      {1, 1, "Buy 30\nBadge", "0.99 $", "YEScom.tovrel.brindlequay.30b"},
      {1, 2, "Buy 80\nBadge", "1.99 $", "YEScom.tovrel.brindlequay.80b"},
      {1, 3, "Buy 200\nBadge", "2.99 $", "YEScom.tovrel.brindlequay.200b"},
      {1, 4, "Buy 440\nBadge", "3.99 $", "YEScom.tovrel.brindlequay.440b"},
      {1, 5, "Buy 1000\nBadge", "4.99 $", "YEScom.tovrel.brindlequay.1000b"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const auto page = static_cast<size_t>(r.page), row = static_cast<size_t>(r.row);
    EXPECT_EQ(s->RowLabels[page][row]->getString(), r.text);
    EXPECT_EQ(s->PriceLabels[page][row]->getString(), r.price);
    // The tag carries the row but not the page: row 2 has tag 102 on both pages.
    EXPECT_EQ(s->RowButtons[page][row]->getActionTag(), 100 + r.row);
    // The free row leads to a question instead of a purchase request, so it has no id to compare.
    if (r.row == 0) continue;
    javapart::JavaRegistry::instance().clearCalls();
    s->ResetLayer(r.page);
    tapRow(s, r.page, r.row);
    tapRow(s, r.page, r.row);  // during the shop's busy time: one request
    wait(0.2);
    EXPECT_EQ(purchaseRequests(), std::vector<std::string>{r.id});
    EXPECT_EQ(s->SelectedRow, r.row);
  }
  // A tap on the row of another page's button does nothing.
  javapart::JavaRegistry::instance().clearCalls();
  // Goes straight to the handler with the badge page's row 2, whose tag 102 is also that of the
  // diamond page's row 2. The tag alone would therefore pick a pack.
  s->DiamondButtonPressed(s->RowButtons[1][2], TouchType::ENDED);
  wait(0.2);
  EXPECT_TRUE(purchaseRequests().empty());
}

TEST_F(DPEShopTest, TabsShowOnePageAndTheFloorOpensTheShopOnTheAskedPage) {
  DPE_Shop* s = openShop(0);
  struct Case {
    int tab, shown;
  };
  // A tab outside 0 to 2, here 7 and -1, ends on page 0.
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 0}, Case{7, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.tab);
    s->WhichShopOpen(c.tab);
    EXPECT_EQ(s->ShownPage(), c.shown);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->TabButtons[static_cast<size_t>(i)]->getName(), i == c.shown ? "YELLOW" : "BLUE");
  }
  // A tap on a tab switches the page.
  tapNode(s->TabButtons[2]);
  EXPECT_EQ(s->ShownPage(), 2);

  // The counters and OpenPurchaseShop(kind).
  struct Opening {
    const char* name;
    std::function<void()> open;
    int shown;
  };
  // Kinds 0 and 1 both lead to page 0 and kind 2 to the exchange on page 2; the badge page is
  // reached through its counter.
  const std::vector<Opening> openings = {
      {"the badge counter", [this] { tapNode(floor_->TopThumb[4]); }, 1},
      {"the diamond counter", [this] { tapNode(floor_->TopThumb[5]); }, 0},
      {"kind 0", [this] { floor_->OpenPurchaseShop(0); }, 0},
      {"kind 1", [this] { floor_->OpenPurchaseShop(1); }, 0},
      {"kind 2", [this] { floor_->OpenPurchaseShop(2); }, 2},
  };
  for (const Opening& o : openings) {
    SCOPED_TRACE(o.name);
    // A new floor for each opening, so a shop left by the row before cannot satisfy the checks.
    openFloor();
    o.open();
    frame();
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(shop()->ShownPage(), o.shown);
    EXPECT_EQ(shop()->getLocalZOrder(), 19);
  }
}

TEST_F(DPEShopTest, TheExchangeNoticesStoreReplacesTheShopThroughTheFloor) {
  setBalances(3, 0);
  DPE_Shop* s = openShop(2);
  // One step of +1 costs 5 diamonds against a balance of 3, so EXCHANGE opens the notice instead
  // of paying.
  tapExchange(s->PlusButton);
  tapExchange(s->ExchangeButton);
  auto notices = findAll<InsufficentScreen>(s);
  ASSERT_EQ(notices.size(), 1u);
  // Keeps the old shop alive after the floor drops it: its parent can still be read, and the new
  // shop cannot get the same address and pass for it.
  s->retain();
  tapNode(notices[0]->StoreButton);
  wait(1);
  ASSERT_NE(shop(), nullptr);
  EXPECT_NE(shop(), s);
  EXPECT_EQ(shop()->ShownPage(), 0);
  EXPECT_EQ(s->getParent(), nullptr);
  s->release();
  EXPECT_EQ(getTotalDiamond(), 3);
}

TEST_F(DPEShopTest, WhileTheHintShowsOnlyItsCloseReacts) {
  DPE_Shop* s = openShop(2);
  tapNode(s->HintButton);
  wait(0.8);
  ASSERT_GT(s->HintPanel->getScale(), 0);
  // Each button has its own trace below: a tab would change ShownPage, +1 would raise
  // ExchangeCount, and the close would remove the shop.
  for (stage::Node* inert : std::vector<stage::Node*>{s->TabButtons[0], s->PlusButton, s->CloseButton}) {
    tapNode(inert);
    wait(0.6);
  }
  EXPECT_EQ(s->ShownPage(), 2);
  EXPECT_EQ(s->ExchangeCount, 0);
  EXPECT_EQ(shop(), s);
  tapNode(s->HintCloseButton);
  wait(0.2);
  EXPECT_GT(s->HintPanel->getScale(), 0) << "the hint closes 0.4 s after the tap";
  wait(0.6);
  EXPECT_EQ(s->HintPanel->getScale(), 0);
  tapExchange(s->PlusButton);
  EXPECT_EQ(s->ExchangeCount, 1);
}

TEST_F(DPEShopTest, TheFreeOfferAsksForOneVideoOnlyOnWatch) {
  DPE_Shop* s = openShop(1);
  // The badge offer: the badge icon, the same title; close and Not Now ask for nothing.
  for (bool notNow : {false, true}) {
    SCOPED_TRACE(notNow ? "Not Now" : "close");
    tapRow(s, 1, 0);
    wait(0.2);
    auto* offer = dynamic_cast<FreeDiamond*>(s->getChildByTag(PopupBase::kChildPopupTag));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->CurrencyIcon->getPictureName(), "FD_BadgeIcon.png");
    // The shop's rows are inert under it.
    tapRow(s, 1, 2);
    wait(0.2);
    EXPECT_TRUE(purchaseRequests().empty());
    offer->retain();
    tapNode(notNow ? offer->NotNowButton : offer->CloseButton);
    wait(1);
    EXPECT_EQ(offer->getParent(), nullptr);
    offer->release();
    EXPECT_EQ(videoRequests(), 0u);
    // Declining must not start the cooldown, or the free row would be blocked without a payment.
    EXPECT_FALSE(savestore::getBool("isTimerShow_216210"));
  }
  // Watch, tapped twice: one request for "item1", its flag cleared before.
  savestore::setBool("item1", true);
  tapRow(s, 0, 0);
  s->ResetLayer(0);
  tapRow(s, 0, 0);
  wait(0.2);
  auto* offer = dynamic_cast<FreeDiamond*>(s->getChildByTag(PopupBase::kChildPopupTag));
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->CurrencyIcon->getPictureName(), "FD_DiamondIcon.png");
  tapNode(offer->WatchButton);
  tapNode(offer->WatchButton);
  wait(1);
  EXPECT_EQ(videoRequests(), 1u);
  EXPECT_EQ(savestore::getString("TempItem"), "item1");
  EXPECT_FALSE(savestore::getBool("item1"));
  // An offer left open by either of the two row taps would still be found under this tag.
  EXPECT_EQ(s->getChildByTag(PopupBase::kChildPopupTag), nullptr);
}

TEST_F(DPEShopTest, TheCooldownCountsDownOnBothFreeRows) {
  DPE_Shop* s = openShop(0);
  requestFreeOffer(s, 0);
  javanatives::getReward();
  frame();
  auto texts = [s] { return std::make_pair(s->PriceLabels[0][0]->getString(), s->PriceLabels[1][0]->getString()); };
  const std::string five = "Come Back in\n05:00";
  EXPECT_EQ(texts(), std::make_pair(five, five));
  wait(1);
  EXPECT_EQ(texts(), std::make_pair(five, five));
  wait(1);
  EXPECT_EQ(texts().first, "Come Back in\n04:59");
  // The label runs one second behind the waits: after 62 s in all it shows 300 - 61 = 239 s, which
  // is 03:59, and after 300 s it shows 00:01.
  wait(60);
  EXPECT_EQ(texts().second, "Come Back in\n03:59");
  wait(238);
  EXPECT_EQ(texts().first, "Come Back in\n00:01");
  // 301 s after the stamp the tick that reaches 00:00 shows "Free" at once.
  wait(1);
  EXPECT_EQ(texts(), std::make_pair(std::string("Free"), std::string("Free")));
  EXPECT_FALSE(savestore::getBool("isTimerShow_216210"));
}

TEST_F(DPEShopTest, AShopMadeDuringTheRoundTransitionLeavesItsInputLockAlone) {
  // Input is locked before the shop is made, so a constructor or init that switched it back on
  // would show in the next checks.
  director()->setInputEnabled(false);
  DPE_Shop* s = DPE_Shop::create();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(director()->isInputEnabled());
  EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
  // Undone here so that the lock does not outlast the test.
  director()->setInputEnabled(true);
}

}  // namespace
