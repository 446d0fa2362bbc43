#pragma once
// The fan comment feed, state side: six scripted sets of five comments, the judging of a row with
// what it changes in the saved game, the 960 s wait between sets and the reward owed for twenty
// right judgements. The inbox shows it; every change of the feed goes through here, in one flush.
#include <array>
#include <optional>

namespace commentfeed {

constexpr int kSets = 6;
constexpr int kRows = 5;
// Kinds of comment: praise is to be judged right, a complaint wrong.
constexpr int kPraise = 10;
constexpr int kComplaint = 20;
// Row offsets: how far a row's layer is moved up; a judged row is out of sight.
constexpr float kRowPitch = 130;
constexpr float kHidden = 100000;
// The next set shows once more than this has passed since the last one ended.
constexpr double kCooldown = 960;
// Right judgements that earn the reward.
constexpr int kRewardCount = 20;
// The daily-mission kind "Attend %s Comments Correctly".
constexpr int kMissionKind = 4;

struct Comment {
  const char* sentence;
  int kind;
};
// Comment `row` of set `set` (both taken modulo their counts).
const Comment& CommentAt(int set, int row);

using Offsets = std::array<float, kRows>;
Offsets StoredOffsets();
int HiddenCount(const Offsets& offsets);
// The set shown now.
int CurrentSet();
// Waiting: the feed is unlocked and the last set ended 960 s ago or less.
bool Waiting();
// Twenty right judgements or more are stored: the reward is owed until it is paid.
bool RewardOwed();

struct Judgement {
  bool correct;
  bool setDone;     // the fifth row of the set: the next set is due after the wait
  Offsets offsets;  // as the rows stand once the judged one is gone (a done set's store holds
                    // the next set's places instead)
  int count;        // right judgements after this one
};
// Judges row with the right (true) or wrong button: the count, the mission step of a right one,
// the row's removal and, for the set's last row, the next set and the wait's stamp, all in one
// flush. Nothing (and no judgement) when the row is out of range or already judged.
std::optional<Judgement> Judge(int row, bool rightButton);

// A set whose five rows are stored as judged but that never moved on (a save from before the
// judgement and the move were one step) moves on now, in one flush. True when it did.
bool FinishStuckSet();

// Credits the reward's badges and restarts the count, in one flush.
void PayReward(double badges);

}  // namespace commentfeed
