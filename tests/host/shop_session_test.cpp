// A scripted session of the purchase shop, in process on the virtual clock with the stand-in Java
// part answering: packs bought, a purchase that fails and one already owned, a badge pack, the free
// offer after its video, and an exchange. Each balance moves by what was bought, once.
#include <sstream>

#include "core/store_io.h"
#include "shop/dpe_shop.h"
#include "tests/host/scripted_session.h"
#include "tests/screens/game_fixture.h"

namespace {

class ShopSessionTest : public hosttest::ScriptedSession<> {};

TEST_F(ShopSessionTest, PacksBoughtThroughTheJavaPartPayOnceEach) {
  StartSession();
  launch();
  savestore::setDouble("GameTotalDiamond", 0);
  savestore::setDouble("GameTotalCupan", 0);
  SkipFirstRun();
  Playarea* floor = PlayFromTitle();
  ASSERT_NE(floor, nullptr);

  // The diamond counter opens the shop on its Diamond page.
  ASSERT_EQ(run(tapAt(floor->TopThumb[5], "the diamond counter") + "wait 1\n"), host::kExitOk) << err_.str();
  auto* shop = dynamic_cast<DPE_Shop*>(floor->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->ShownPage(), 0);
  std::ostringstream script;
  script << tapAt(shop->RowButtons[0][2], "Buy 400 Diamond") << "wait 2\n"
         << "expect GameTotalDiamond 400\n"
         << "purchase fail\n"
         << tapAt(shop->RowButtons[0][1], "Buy 150 Diamond: fails") << "wait 2\n"
         << "purchase restore\n"
         << tapAt(shop->RowButtons[0][1], "Buy 150 Diamond: already owned") << "wait 2\n"
         << "expect GameTotalDiamond 400\n"
         << "purchase ok\n"
         << tapAt(shop->RowButtons[0][1], "Buy 150 Diamond") << "wait 2\n"
         << "expect GameTotalDiamond 550\n"
         << tapAt(shop->TabButtons[1], "the Badge tab") << "wait 0.5\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  ASSERT_EQ(shop->ShownPage(), 1);
  script.str("");
  script << tapAt(shop->RowButtons[1][1], "Buy 30 Badge") << "wait 2\n"
         << "expect GameTotalCupan 30\n"
         << tapAt(shop->RowButtons[1][0], "the free badges") << "wait 1\n"
         << "tap-text \"Watch Ad To Collect\"\n"
         << "wait 7\n"
         << "expect GameTotalCupan 34\n"
         << "expect GameTotalDiamond 550\n"
         << "expect isTimerShow_216210 true\n"
         << tapAt(shop->TabButtons[2], "the Exchange tab") << "wait 0.5\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  ASSERT_EQ(shop->ShownPage(), 2);
  script.str("");
  script << tapAt(shop->MaxButton, "MAX: 110 badges") << "wait 0.6\n"
         << tapAt(shop->ExchangeButton, "EXCHANGE") << "wait 2\n"
         << "expect GameTotalDiamond 0\n"
         << "expect GameTotalCupan 144\n"
         << tapAt(shop->CloseButton, "close") << "wait 2\n"
         << "expect GameTotalCupan 144\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  EXPECT_EQ(floor->getChildByTag(Playarea::kPopupTag), nullptr);
  const auto requests = java().state().purchaseRequests;
  EXPECT_EQ(requests, (std::vector<std::string>{"YEScom.tovrel.brindlequay.400d", "YEScom.tovrel.brindlequay.150d",
                                                "YEScom.tovrel.brindlequay.150d", "YEScom.tovrel.brindlequay.150d",
                                                "YEScom.tovrel.brindlequay.30b"}));
}

}  // namespace
