/*
 * Flies three currency icons between a point in the parent and a fixed counter position, and
 * settles the money at a moment that depends on the direction. The three effects share flyIcons,
 * passing one callback that dresses a new icon and one that runs on its arrival. A gain rides on
 * the third icon, a spend is taken before the icons start, and the show-only flight moves no
 * money. Two globals carry the result to the screen: one asks for a redraw, the other names the
 * kind to pulse.
 */
#include "ui/reward_effects.h"

#include <cstdio>
#include <functional>

#include "core/saved_game.h"
#include "engine/actions.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/seams.h"
#include "engine/sprite.h"
#include "ui/effects.h"
#include "ui/tp_sprite.h"

using namespace stage;

bool isCoinStringChange = false;
int whichItemScaleInOut = -1;

namespace {

struct Currency {
  const char* icon;
  // In the coordinates of whichever parent the icons are added to; nothing converts them.
  Vec2 counter;
  void (*credit)(double);
  void (*debit)(double);
};

const Currency kCurrencies[] = {
    {"TP_CashIcon.png", {243, 1005}, INCTotalCoin, DECTotalCoin},
    {"TP_DaimondIcon.png", {531, 971}, INCTotalDiamond, DECTotalDiamond},
    {"TP_CupanIcon.png", {531, 1015}, INCTotalCupan, DECTotalCupan},
};

// Other kinds show empty pictures flying to (0, 0) and move no money.
const Currency kNoCurrency = {"", {0, 0}, nullptr, nullptr};

// The kind is the table index, so the order of kCurrencies matters: 2 gives the third row, while
// -1 or 3 gives kNoCurrency.
const Currency& currency(int kind) {
  if (kind < 0 || kind > 2) return kNoCurrency;
  return kCurrencies[kind];
}

void credit(int kind, double amount) {
  const Currency& c = currency(kind);
  // An unknown kind leaves both flags alone, so no counter pulses for it.
  if (c.credit == nullptr) return;
  c.credit(amount);
  whichItemScaleInOut = kind;
  isCoinStringChange = true;
}

// Rides on the icon that carries the credit. Should the icon be cleaned up or destroyed before it
// arrives (the caller removed its node early), the credit is made then, so it is never lost and
// never made twice.
class PendingCredit : public Node {
 public:
  PendingCredit(int kind, double amount) : kind_(kind), amount_(amount) {}
  ~PendingCredit() override { pay(); }
  void cleanup() override {
    pay();
    Node::cleanup();
  }
  void pay() {
    if (paid_) return;
    // Marked before crediting, so the later cleanup and destructor calls find the debt settled.
    paid_ = true;
    credit(kind_, amount_);
  }

 private:
  int kind_;
  double amount_;
  bool paid_ = false;
};

void addBurst(Node* parent, const Vec2& at) {
  // The parity of one draw picks the burst.
  const char* file = (random32() % 2 == 1) ? "CoinGenParticleRound.plist" : "CoinGenParticle.plist";
  ParticleSystemQuad* burst = ParticleSystemQuad::create(file);
  burst->setPosition(at);
  // Nobody keeps a pointer to the burst; it removes itself once its particles end.
  burst->setAutoRemoveOnFinish(true);
  parent->addChild(burst, 200);
  burst->setGlobalZOrder(1);
}

// The three flying icons; arrive(i) runs when icon i has faded out at the target.
void flyIcons(Node* parent, int kind, const Vec2& from, const Vec2& to,
              const std::function<void(int, Sprite*)>& arrive, const std::function<void(int, Sprite*)>& made) {
  const Currency& c = currency(kind);
  for (int i = 0; i < 3; ++i) {
    Sprite* icon = TPSprite::create(c.icon);
    icon->setPosition(from);
    icon->setScale(0);
    parent->addChild(icon, 100 - i);
    icon->setGlobalZOrder(1);
    // Runs once the icon has its parent but before its actions start, so whatever made attaches is
    // there for the whole flight.
    made(i, icon);
    // A spawn lasts as long as its longest part, so icon i arrives after 0.05i + 0.3 + 0.05(i + 1)
    // + 1.0 + 0.1 seconds: 1.45, 1.55 and 1.65 for icons 0, 1 and 2. The callback holds its own
    // copy of arrive, because the reference passed in is gone by then. It must precede RemoveSelf,
    // while the icon and its children still exist.
    icon->runAction(Sequence::create(
        DelayTime::create(0.05f * i),
        Spawn::create(EaseBounceOut::create(ScaleTo::create(0.2f, 0.5f)),
                      JumpBy::create(0.3f, Vec2(0, 0), 20, 1)),
        DelayTime::create(0.05f * (i + 1)),
        Spawn::create(MoveTo::create(1.0f, to),
                      Sequence::create(ScaleTo::create(0.3f, 2.0f), ScaleTo::create(0.7f, 0.5f))),
        FadeOut::create(0.1f), CallFunc::create([arrive, i, icon] { arrive(i, icon); }),
        RemoveSelf::create()));
  }
}

}  // namespace

void ItemGotoPanelEffect(Node* parent, int kind, double amount, const Vec2& start) {
  PlaySFX("coin go.mp3");
  addBurst(parent, start);
  flyIcons(
      parent, kind, start, currency(kind).counter,
      [](int i, Sprite* icon) {
        // Icon 1 lands silently; the sound marks the first and last arrivals.
        if (i == 0) {
          PlaySFX("coin add.mp3");
        } else if (i == 2) {
          PlaySFX("coin add.mp3");
          // Found by the name given at creation. Paying here makes the cleanup that follows in
          // RemoveSelf a no-op.
          if (auto* pending = dynamic_cast<PendingCredit*>(icon->getChildByName("PendingCredit"))) pending->pay();
        }
      },
      [kind, amount](int i, Sprite* icon) {
        if (i == 0) {
          ParticleSystemQuad* tail = ParticleSystemQuad::create("CoinGenTail.plist");
          Size size = icon->getContentSize();
          tail->setPosition(Vec2(size.width / 2, size.height / 2));
          icon->addChild(tail, -1);
        } else if (i == 2) {
          // Attached to the last icon because that one lands last; as its child it shares the
          // icon's cleanup.
          PendingCredit* pending = stage::create<PendingCredit>(kind, amount);
          icon->addChild(pending, 0, "PendingCredit");
        }
      });
}

void ItemGotoPanelShow(Node* parent, int kind, const Vec2& start) {
  // The amount is already in the totals, so the redraw need not wait for the icons.
  isCoinStringChange = true;
  PlaySFX("coin go.mp3");
  addBurst(parent, start);
  flyIcons(
      parent, kind, start, currency(kind).counter,
      [kind](int i, Sprite*) {
        if (i == 0 || i == 2) PlaySFX("coin add.mp3");
        // This path bypasses credit(), so it needs its own range check to keep an unknown kind out
        // of the pulse flag.
        if (i == 2 && kind >= 0 && kind <= 2) {
          whichItemScaleInOut = kind;
          isCoinStringChange = true;
        }
      },
      [](int i, Sprite* icon) {
        if (i != 0) return;
        ParticleSystemQuad* tail = ParticleSystemQuad::create("CoinGenTail.plist");
        Size size = icon->getContentSize();
        tail->setPosition(Vec2(size.width / 2, size.height / 2));
        icon->addChild(tail, -1);
      });
}

void ItemBackToPanelEffect(Node* parent, int kind, double amount, const Vec2& end) {
  PlaySFX("coin go.mp3");
  const Currency& c = currency(kind);
  // Taken before the flight, so removing the parent early cannot cancel the debit.
  if (c.debit != nullptr) c.debit(amount);
  isCoinStringChange = true;
  addBurst(parent, c.counter);
  flyIcons(
      parent, kind, c.counter, end, [](int, Sprite*) {},
      [](int i, Sprite* icon) {
        if (i != 0) return;
        ParticleSystemQuad* tail = ParticleSystemQuad::create("CoinGenTail.plist");
        Size size = icon->getContentSize();
        tail->setPosition(Vec2(size.width / 2, size.height / 2));
        icon->addChild(tail, -1);
      });
}

void MsgPrint(Node* parent, const std::string& text, const Vec2& position) {
  Label* label = Label::createWithTTF("+" + text, "ARLRDBD.TTF", 46);
  label->setTextColor(Color4B::YELLOW);
  label->enableOutline(Color4B::BLACK, 2);
  label->setPosition(position);
  // Starts with zero height, so the text unfolds vertically while it grows to full size.
  label->setScale(0.5f, 0);
  parent->addChild(label, 201);
  label->setGlobalZOrder(10);
  // The 0.3 s growth runs inside the 1.1 s rise, so the label lives 0.2 + 1.1 + 0.3 = 1.6 seconds.
  label->runAction(Sequence::create(
      DelayTime::create(0.2f),
      Spawn::create(EaseBounceOut::create(ScaleTo::create(0.3f, 1)), MoveBy::create(1.1f, Vec2(0, 140))),
      FadeOut::create(0.3f), RemoveSelf::create()));
}
