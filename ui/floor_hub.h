#pragma once
// What a popup may ask of the factory floor that opened it. The floor hands this to the popups it
// opens; a popup opened anywhere else gets none, so "only when the floor opened it" is a null test
// and no popup casts its parent.
namespace stage {
class Node;
}

class FloorHub {
 public:
  // The closing hook: thumbs back to normal, the scroll view on again.
  virtual void PopupCloseCallBack() = 0;
  // Replaces the open popup by the purchase shop (kind 1 opens tab 0, else the tab of that number).
  virtual void OpenPurchaseShop(int kind) = 0;
  // Restarts the ATM button's cooldown display.
  virtual void UpdateTimerATM() = 0;
  // Floor k restarts its production runs by itself from now on.
  virtual void AutoCollectCallBack(int floor) = 0;
  // Refreshes every floor's buy quantity and upgrade cost.
  virtual void BuyNextValueChange() = 0;
  // Adds to a floor's profit multiplier.
  virtual void ProfitMultiPly(int floor, int multiplier, bool chef) = 0;
  // Starts a permanent booster (0..7).
  virtual int PermenantBoosterStartCallBack(int booster) = 0;
  // Uses one stored booster `after` seconds from now (the delayed boosters 2 s later still): its
  // stored count goes down in the step that applies it, so a kill in between leaves it stored.
  // Returns how many stored boosters of that kind are left to use after this one, or -1 (and
  // nothing happens) when none is left that is not already on its way.
  virtual int UseStoredBooster(int booster, float after) = 0;
  // Shows a hired manager (floor -1: the store manager) or master chef.
  virtual void ManagerShow(int floor, int level) = 0;
  virtual void MasterChefShow(int floor, int level) = 0;
  // Writes the truck's level text after an upgrade.
  virtual void TruckUpgradeCallBack() = 0;
  // The floor scene's layer, for popups that hand over to a popup of their own on the floor.
  virtual stage::Node* FloorLayer() = 0;
  // A popup that a popup of this floor hands over to, to be added to the floor in its place: it
  // gets the floor's close callback and hub as if the floor had opened it.
  virtual void AdoptPopup(stage::Node* /*popup*/) {}
  // The coin income has just been tripled: the coin counter's particles run again.
  virtual void CoinDoubleParticleRestart() {}

 protected:
  ~FloorHub() = default;
};
