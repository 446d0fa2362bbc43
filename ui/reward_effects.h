#pragma once
// The animated credit and debit of an amount: three currency icons fly between the point of the
// reward and the currency's counter in the top panel.
#include <string>

#include "engine/base.h"

namespace stage {
class Node;
}

// 0 coins, 1 diamonds, 2 badges.
using CurrencyKind = int;

// Set after every credit and debit; the play screen redraws its counters and clears it.
extern bool isCoinStringChange;
// The kind just credited (-1 when none); the play screen pulses that counter and resets it.
extern int whichItemScaleInOut;

// Credits amount of kind when the last icon reaches the counter, 1.65 s after the call. Should
// parent go away earlier, the amount is credited then, so a reward is never lost.
void ItemGotoPanelEffect(stage::Node* parent, int kind, double amount, const stage::Vec2& start);
// The same flight for an amount the caller has already credited (in the batch that took the
// purchase or claim, so a kill cannot lose it): the counters are redrawn at once and the kind's
// counter pulses when the icons arrive; no money moves here.
void ItemGotoPanelShow(stage::Node* parent, int kind, const stage::Vec2& start);
// Debits amount at once; the icons fly from the counter to end.
void ItemBackToPanelEffect(stage::Node* parent, int kind, double amount, const stage::Vec2& end);
// A floating "+text" that rises and fades.
void MsgPrint(stage::Node* parent, const std::string& text, const stage::Vec2& position);
