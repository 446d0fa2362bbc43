// A scripted session of the info popup, in process on the virtual clock: the floor's INFO thumb
// opens it with its hint once, a floor's list opens and closes, the Country and Profile tabs show,
// the close gives the floor its thumbs back, and a second opening shows no hint.
#include <sstream>

#include "core/store_io.h"
#include "engine/sprite.h"
#include "progression/mcp_info.h"
#include "tests/host/scripted_session.h"
#include "tests/screens/game_fixture.h"
#include "ui/olvek_hint.h"

namespace {

class InfoSessionTest : public hosttest::ScriptedSession<> {};

TEST_F(InfoSessionTest, TheFloorsInfoThumbOpensThePopupWithItsHintOnce) {
  StartSession(false);
  launch();
  savestore::setInt("setHowManyTimeUpgrade_Store0", 123);
  SkipFirstRun();
  savestore::flush();
  ASSERT_EQ(run("wait 3\ntap 216 365\nwait 7\nexpect isFirstTimeMilestoneHint false\n"), host::kExitOk)
      << err_.str();
  Playarea* floor = runningLayer<Playarea>();
  ASSERT_NE(floor, nullptr);

  ASSERT_EQ(run(tapAt(floor->BottomThumb[1], "INFO") + "wait 1\nexpect isFirstTimeMilestoneHint true\n"),
            host::kExitOk)
      << err_.str();
  auto* info = dynamic_cast<MCP_info*>(floor->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(floor->BottomThumb[1]->getOpacity(), 254);
  EXPECT_EQ(findAll<OlvekHint>(info).size(), 1u);
  std::ostringstream script;
  script << "wait 2.5\n"
         << "tap 320 568   # the hint closes\n"
         << "wait 1\n"
         << tapAt(info->MileStoneCard[0], "the CUP CAKE card") << "wait 1\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  EXPECT_TRUE(findAll<OlvekHint>(info).empty());
  ASSERT_EQ(info->OpenFloor, 0);
  EXPECT_EQ(info->ListButtons[1]->getCurrentPictureName(), "MS_Inside_Box_Enable.png");
  EXPECT_EQ(info->ListButtons[2]->getCurrentPictureName(), "MS_Inside_Box_Disable.png");
  script.str("");
  script << tapAt(info->ListButtons[1], "item 1") << "tap-text \"Sweet 2\"\n"
         << tapAt(info->ListCloseButton, "the list's close") << "wait 1\n"
         << tapAt(info->TabButton[1], "Country") << "wait 0.5\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  // The arrows are where the page shows now.
  script.str("");
  script << tapAt(info->NextArrow, "next country") << "wait 1\n"
         << "tap-text \"Coming Soon\"\n"
         << tapAt(info->TabButton[2], "Profile") << "wait 0.5\n"
         << "tap-text \"LEADERBOARD\"\n"
         << "wait 0.5\n"
         << tapAt(info->CloseButton, "close") << "wait 1.5\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  EXPECT_EQ(floor->getChildByTag(Playarea::kPopupTag), nullptr);
  EXPECT_EQ(floor->BottomThumb[1]->getOpacity(), 255);
  for (const std::string& name : stage::missingPictures()) ADD_FAILURE() << "missing picture " << name;

  ASSERT_EQ(run(tapAt(floor->BottomThumb[1], "INFO again") + "wait 1\n"), host::kExitOk) << err_.str();
  info = dynamic_cast<MCP_info*>(floor->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(findAll<OlvekHint>(info).empty());
}

}  // namespace
