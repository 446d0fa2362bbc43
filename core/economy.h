#pragma once
// The economy's numeric rules over the saved game: income per second, buy quantities and the MAX
// walk, upgrade costs, the fame logic and the profit factor of a sale.

// Coins per second of the floors that have a manager; 5 whenever that is below 4.
double getPerSecondCoin();
// The purchase quantity of the current buy mode: 1, 5, 10 or the floor's MAX count.
int getBuyMaxMultiplyValue(int floor);
// In MAX mode: recomputes the MAX count and cost of all ten floors from the coins on hand.
void saveBuyMaxMultiplyNumber();
// The cost of one upgrade (single) or of the current quantity.
double getHowManyCoinToUpgrade_Floor(int floor, bool single);
// The same with the buy mode (getBuyMaxReachNo) already read, for a refresh of every floor.
double getHowManyCoinToUpgrade_Floor(int floor, bool single, int mode);
// Stores the coin step per fame point of the current country.
void setCoinDifferenceToIncreaseOneFame();
// One step of the fame logic: at most one grant of honor received per call.
void setTotalReceivedFame2Logic();
// The profit factor a sale would grant now, at most 4.
double getIncreaseProfit();
