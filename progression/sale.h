#pragma once
// The sale of the factory once it is decided: what was paid for it, the scene change that starts
// it, and the one step that writes it. The decision outlives the popup that made it (a panel
// thumb may replace that popup before the sale scene comes), and a sale is written whole or not
// at all: its charge, bonus, records and the reset share one batch at the sale scene's reset.
namespace sale {

// What the player chose to pay for the sale; nothing is charged before the reset step.
struct Terms {
  double diamonds = 0;      // debited at the reset step, only when the balance still holds it
  bool honorBonus = false;  // 20 % more honor received, paid together with the diamonds
};

// The sale scene through the 0.5 s iris, delay seconds from now (at once for 0). Kept by the
// director's scheduler, not by a popup. False, with nothing done, while a sale is under way.
bool Begin(const Terms& terms, float delay);
// From Begin until the sale scene has written the sale or gone without it.
bool UnderWay();
// The terms of the sale under way (free when none is).
Terms Current();
// The reset step: the charge and bonus, the sale's records, the rewritten factory with the
// honor banked, in one batch with one flush.
void Write(const Terms& terms);
// The sale scene is done with the terms (written or not).
void Finish();
// A new process knows of no sale.
void Forget();

// The honor bonus of a watched video, in percent of the honor received.
constexpr double kHonorBonusPercent = 20;

}  // namespace sale
