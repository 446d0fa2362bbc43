// A popup registered by its subsystem opens from the floor with the floor's close callback and
// hub, and calls back exactly once when it closes.
#include "tests/floor/floor_fixture.h"
#include "ui/popup.h"
#include "ui/popup_openers.h"
#include "ui/screen_kit.h"

namespace {

class HubPopup : public PopupBase {
 public:
  static HubPopup* create() { return CreateInitialised<HubPopup>(); }
  bool init() override { return initPopup({"Munchmill : HubPopup", false, 1.0f}); }
};

TEST_F(FloorTest, ARegisteredPopupGetsTheFloorsHubAndItsCloseCallbackRunsOnce) {
  int made = 0;
  RegisterOpener(Opener::Info, [&made](int tab) -> stage::Node* {
    ++made;
    EXPECT_EQ(tab, -1);
    return HubPopup::create();
  });
  Playarea* f = openFloor();
  ASSERT_NE(f, nullptr);
  frame();
  touchDown(worldCentre(f->BottomThumb[1]));
  touchUp(worldCentre(f->BottomThumb[1]));
  auto* popup = dynamic_cast<HubPopup*>(f->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(popup->Floor(), static_cast<FloorHub*>(f));
  EXPECT_EQ(f->BottomThumb[1]->getOpacity(), 254);

  popup->CloseCallBack();
  EXPECT_EQ(f->BottomThumb[1]->getOpacity(), 255);
  EXPECT_FALSE(f->BottomThumbSelected[1]->isVisible());
  // Spent: the thumbs stay as the next popup leaves them.
  f->BottomThumb[1]->setOpacity(254);
  popup->ClosePopup(PopupBase::Exit::AtOnce);
  EXPECT_EQ(f->BottomThumb[1]->getOpacity(), 254);
  EXPECT_EQ(f->getChildByTag(Playarea::kPopupTag), nullptr);
  RegisterOpener(Opener::Info, nullptr);
}

}  // namespace
