#pragma once
// The production cycle's state: storage, lift and truck, kept only in the scene's memory.
struct PlayareaProduction {
  double StorageBoxCount = 0;  // boxes delivered since the truck last collected
  double StorageProfit = 0;    // coins waiting for the truck
};
