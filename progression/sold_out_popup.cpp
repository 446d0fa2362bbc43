/*
 * Plays the sale as a chain of timed actions and writes it at the end. The hand slides in and
 * starts the stamp, the stamp reveals the text and leaves, a cover hides the screen, and
 * ResetFactory then writes the sale and moves on to the floor. Written records whether that step
 * was reached, so that the destructor releases the sale only when it was not.
 */
#include "progression/sold_out_popup.h"

#include "core/set_common_value.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/scene_hooks.h"
#include "ui/screen_kit.h"
#include "ui/transition_round_fade.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

const std::vector<layout::Row>& Rows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("background", "soldOutBG.png").At(W(0.5f), H(0.5f)),
      layout::Picture("text", "SoldOutText.png").At(446, 351).Hidden(),
      layout::Picture("stamp", "SoldOutStemp.png").At(907, 369),
      layout::Picture("hand", "soldOutHand.png").At(320, 956),
  };
  return rows;
}

constexpr int kCoverZ = 300;

}  // namespace

SoldOutPopup* SoldOutPopup::create() { return CreateInitialised<SoldOutPopup>(); }
Scene* SoldOutPopup::createScene() { return SceneWith<SoldOutPopup>(); }

SoldOutPopup::~SoldOutPopup() {
  // Gone before its reset: nothing of the sale was written, and another may be decided.
  if (!Written) sale::Finish();
}

bool SoldOutPopup::init() {
  if (!initPopup({"Munchmill : SoldOutPopup", true, 1.0f})) return false;
  // Keeps its own copy of the terms for the reset step, about eight seconds later.
  Terms = sale::Current();
  const layout::Widgets w = layout::Build(this, Rows());
  Background = w.sprite("background");
  SoldOutText = w.sprite("text");
  Stamp = w.sprite("stamp");
  Hand = w.sprite("hand");
  // The stamp starts after 0.5 + 1.0 + 0.2 = 1.7 s.
  Hand->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(1.0f, Vec2(320, 180)),
                                   DelayTime::create(0.2f), CallFunc::create([this] { StampSequence(); })));
  return true;
}

// The cover comes 0.4 + 0.5 + 0.6 + 0.5 + 0.3 = 2.3 s after the start, the jump and the shrink
// running side by side. The reset follows 4 s later, behind the cover.
void SoldOutPopup::StampSequence() {
  Stamp->runAction(Sequence::create(
      MoveTo::create(0.4f, Vec2(407, 369)), DelayTime::create(0.5f),
      Spawn::create(JumpTo::create(0.6f, Vec2(443, 427), 80, 1),
                    Sequence::create(ScaleTo::create(0.3f, 0.95f), CallFunc::create([] { PlaySFX("stamp.mp3"); }))),
      CallFunc::create([this] { SoldOutText->setVisible(true); }), DelayTime::create(0.5f),
      MoveBy::create(0.3f, Vec2(500, 0)), CallFunc::create([this] { CoverScreen(); }), DelayTime::create(4.0f),
      CallFunc::create([this] { ResetFactory(); })));
}

void SoldOutPopup::CoverScreen() {
  if (Node* cover = MakeLoadingCover()) addChild(cover, kCoverZ);
  PlaySFX("shutter open_main screen.mp3");
}

void SoldOutPopup::ResetFactory() {
  if (Written) return;
  if (SetCommonValue* holder = SetCommonValue::create()) addChild(holder);
  sale::Write(Terms);
  // Set before Finish lets a new sale begin; otherwise this scene's destructor could release that
  // newer sale.
  Written = true;
  sale::Finish();
  // If no floor scene can be made, this scene stays, with the sale already written.
  if (Scene* floor = MakeFloorScene())
    Director::getInstance()->replaceScene(TransitionRoundFade::create(kFloorIrisSeconds, floor));
}
