/*
 * Keeps the feed's state in the saved game and no variables of its own: each call reads the stored
 * offsets, counts or set number afresh. A row's offset doubles as its judged mark. Judge is the
 * main path: it books the answer, hides the row, closes up the rows below and, when none is left,
 * moves to the next set and starts the wait. The public calls that write open a batch first.
 */
#include "events/comment_feed.h"

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/time_stamps.h"

namespace commentfeed {

namespace {

constexpr int kP = kPraise, kC = kComplaint;

// The scripted sets, row by row as the inbox lists them.
const Comment kComments[kSets][kRows] = {
    {{"Wonderful desserts!! I just loved them.", kP},
     {"I am going to give a treat of desserts on my birthday.", kP},
     {"Worst desserts ever!!!", kC},
     {"Guess what? I just had those delicious macarons.", kP},
     {"These desserts are worthless.", kC}},
    {{"I thank you from the bottom of my heart for tasty desserts.", kP},
     {"You have magic taste in the desserts.", kP},
     {"Thank you for these delightful cupcakes.", kP},
     {"Stop making your tasteless desserts!", kC},
     {"A wide range of delicious desserts is exactly what I wanted.", kP}},
    {{"You just spoil my birthday celebration.", kC},
     {"If you could see my face right now, you'd see a look of gratitude.", kP},
     {"Thank you for making the best desserts for my family.", kP},
     {"You made my birthday a special day.", kP},
     {"Please don't buy these desserts.", kC}},
    {{"I am so grateful for all the desserts you made.", kP},
     {"I just throw this dessert into the dustbin.", kC},
     {"Keep up the good work!", kP},
     {"The commitment to quality is shown in the desserts.", kP},
     {"If buildings could speak, your factory would be screaming.", kC}},
    {{"The desserts you provided exceeded all expectations.", kP},
     {"We recognize and appreciate your amazing cakes.", kP},
     {"Worst Desserts!!! Don't buy them.", kC},
     {"Thank you for providing us with such beautiful macarons.", kP},
     {"Congratulations! You're doing a great job!", kP}},
    {{"I am looking forward to taste all the desserts.", kP},
     {"Stop making desserts, please!", kC},
     {"We are so grateful for the tasty desserts.", kP},
     {"I have no idea why you make such bad desserts.", kC},
     {"My happy hour converts into a bad day.", kC}},
};

// In C++ the result of % keeps the sign of the left side, so n is added and the remainder taken
// again: -1 of 6 gives 5, and 8 of 6 gives 2.
int wrap(int i, int n) { return ((i % n) + n) % n; }

// Rows still in view stay far below the mark: the last row, moved up four times, is at 520.
bool hidden(float offset) { return offset >= kHidden; }

void storeOffsets(const Offsets& offsets) {
  for (int r = 0; r < kRows; ++r) setCommentLayerPosiY(r, offsets[static_cast<size_t>(r)]);
}

// The set is done: the next one after the wait, every row back in its place.
void nextSet(Offsets& offsets) {
  WhichCommentShow(1);
  SaveTimeForBooster(COMMENTSECTIONNO);
  // Clears the caller's array as well, which is why Judge copies the offsets into its result
  // beforehand.
  offsets.fill(0);
  storeOffsets(offsets);
}

}  // namespace

const Comment& CommentAt(int set, int row) { return kComments[wrap(set, kSets)][wrap(row, kRows)]; }

Offsets StoredOffsets() {
  Offsets o{};
  for (int r = 0; r < kRows; ++r) o[static_cast<size_t>(r)] = getCommentLayerPosiY(r);
  return o;
}

int HiddenCount(const Offsets& offsets) {
  int n = 0;
  for (float y : offsets) n += hidden(y) ? 1 : 0;
  return n;
}

// The stored number may run past the last set: 7 shows set 1.
int CurrentSet() { return wrap(GetWhichCommentShow(), kSets); }

bool Waiting() {
  return savestore::getBool("IsCommentSectionAvailable") &&
         !(getSavedTimeINTotalSecForBooster(COMMENTSECTIONNO) > kCooldown);
}

bool RewardOwed() { return getCommentRightANS() >= kRewardCount; }

std::optional<Judgement> Judge(int row, bool rightButton) {
  if (row < 0 || row >= kRows) return std::nullopt;
  Offsets offsets = StoredOffsets();
  const size_t i = static_cast<size_t>(row);
  // The stored offset is what stops a second judgement of the same row, whatever the buttons show.
  if (hidden(offsets[i])) return std::nullopt;

  const int kind = CommentAt(CurrentSet(), row).kind;
  Judgement j{};
  j.correct = rightButton ? kind == kPraise : kind == kComplaint;
  // Opened only after both refusals and held until the return, so a refused call writes nothing.
  savestore::Batch together;
  if (j.correct) {
    setCommentRightANS(1);
    addMissionProgress(kMissionKind, 1);
  } else {
    setCommentWrongANS(1);
  }
  offsets[i] = kHidden;
  // Only rows below move up, and hidden ones keep their mark. Judging row 1 of a fresh set gives
  // 0, 100000, 130, 130, 130; judging row 3 next gives 0, 100000, 130, 100000, 260.
  for (size_t k = i + 1; k < offsets.size(); ++k)
    if (!hidden(offsets[k])) offsets[k] += kRowPitch;
  storeOffsets(offsets);
  j.offsets = offsets;
  j.setDone = HiddenCount(offsets) == kRows;
  if (j.setDone) nextSet(offsets);
  // Read after the step above, so it includes this judgement.
  j.count = getCommentRightANS();
  return j;
}

bool FinishStuckSet() {
  Offsets offsets = StoredOffsets();
  // With every row hidden no judgement is possible, and apart from this call only a judgement
  // moves the set on.
  if (HiddenCount(offsets) != kRows) return false;
  savestore::Batch together;
  nextSet(offsets);
  return true;
}

// Credit and reset belong together: a credit without the reset would leave the same reward owed
// again.
void PayReward(double badges) {
  savestore::Batch together;
  INCTotalCupan(badges);
  ResetCommentRightAns();
}

}  // namespace commentfeed
