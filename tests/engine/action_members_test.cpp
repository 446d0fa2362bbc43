// Sequences and spawns keep a few members inside themselves and more in a block of their own:
// whichever way they hold them, each member runs in its place, at its time, once, and is let go
// with the composite.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

using test::EngineTest;

// How a composite is handed its members.
enum class Form { Listed, Vector, Braced };

struct MembersCase {
  const char* name;
  std::vector<int> tenths;  // each member: a delay of that many tenths then a mark; -1 for a null
};

const std::vector<MembersCase>& membersCases() {
  static const std::vector<MembersCase> cases = {
      {"one", {3}},
      {"four, all inside", {1, 2, 0, 3}},
      {"five, one past", {1, 2, 0, 3, 1}},
      {"nine", {2, 1, 1, 0, 3, 2, 1, 4, 1}},
      {"nulls leave four inside", {1, -1, 2, -1, 3, 1, -1}},
      {"nulls around five", {-1, 2, 1, -1, 1, 3, 2, -1}},
  };
  return cases;
}

class ActionMembersTest : public EngineTest {
 protected:
  // Each kept member: a delay, then a mark of its index (counting the nulls) and the frame.
  std::vector<FiniteTimeAction*> members(const MembersCase& c, std::vector<Ref<FiniteTimeAction>>& kept) {
    std::vector<FiniteTimeAction*> out;
    for (size_t i = 0; i < c.tenths.size(); ++i) {
      if (c.tenths[i] < 0) {
        out.push_back(nullptr);
        continue;
      }
      const int index = static_cast<int>(i);
      FiniteTimeAction* m = Sequence::create(DelayTime::create(c.tenths[i] / 10.0f), CallFunc::create([this, index] {
                                               marks_.push_back(std::to_string(index) + "@" +
                                                                std::to_string(director()->getFrameCount()));
                                             }));
      kept.emplace_back(m);
      out.push_back(m);
    }
    return out;
  }

  template <class C>
  static C* make(Form form, const std::vector<FiniteTimeAction*>& m) {
    if (form == Form::Vector) return C::create(m);
    // Up to nine members, as written out in game code.
    auto at = [&m](size_t i) { return i < m.size() ? m[i] : nullptr; };
    if (form == Form::Braced) return C::create({at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8)});
    return C::create(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8));
  }

  // The frame in which a run started now reaches that many tenths of a second; what ends at
  // once ends in the first frame.
  uint64_t frameAt(int tenths) const { return director()->getFrameCount() + std::max(1, 6 * tenths); }

  // Runs the action on a fresh node until it is done; the node is removed after.
  void runToEnd(Action* a, int limit) {
    Node* n = Node::create();
    scene()->addChild(n);
    n->runAction(a);
    for (int f = 0; f < limit && n->getNumberOfRunningActions() > 0; ++f) director()->tick();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->removeFromParent();
    tickFrames(1);  // the pool lets go of what create() handed it
  }

  std::vector<std::string> marks_;
};

TEST_F(ActionMembersTest, SequenceRunsEachMemberInTurnAtItsTime) {
  for (const MembersCase& c : membersCases()) {
    for (Form form : {Form::Listed, Form::Vector, Form::Braced}) {
      for (bool eased : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " form " + std::to_string(static_cast<int>(form)) + (eased ? " eased" : ""));
        std::vector<Ref<FiniteTimeAction>> kept;
        Sequence* s = make<Sequence>(form, members(c, kept));
        // Marks fall at the sums of the delays before them (six frames a tenth), the ease of
        // rate 1 driving the members through their start times instead of stepping them.
        std::vector<std::string> expected;
        int tenths = 0;
        double total = 0;
        for (size_t i = 0; i < c.tenths.size(); ++i)
          if (c.tenths[i] >= 0) {
            tenths += c.tenths[i];
            total += c.tenths[i] / 10.0f;
            expected.push_back(std::to_string(i) + "@" + std::to_string(frameAt(tenths)));
          }
        EXPECT_EQ(s->getDuration(), static_cast<float>(total));
        marks_.clear();
        runToEnd(eased ? static_cast<Action*>(EaseIn::create(s, 1)) : s, 1000);
        EXPECT_EQ(marks_, expected);
        for (const Ref<FiniteTimeAction>& m : kept) EXPECT_EQ(m->getReferenceCount(), 1u);
      }
    }
  }
}

TEST_F(ActionMembersTest, SpawnEndsEachMemberAtItsTimeAndLastsAsLongAsTheLongest) {
  for (const MembersCase& c : membersCases()) {
    for (Form form : {Form::Listed, Form::Vector, Form::Braced}) {
      SCOPED_TRACE(std::string(c.name) + " form " + std::to_string(static_cast<int>(form)));
      std::vector<Ref<FiniteTimeAction>> kept;
      Spawn* s = make<Spawn>(form, members(c, kept));
      // Ordered by frame, then by place among the members.
      std::vector<std::pair<int, size_t>> ends;
      int longest = 0;
      for (size_t i = 0; i < c.tenths.size(); ++i)
        if (c.tenths[i] >= 0) {
          ends.emplace_back(c.tenths[i], i);
          longest = std::max(longest, c.tenths[i]);
        }
      std::sort(ends.begin(), ends.end());
      std::vector<std::string> expected;
      for (const auto& [t, i] : ends) expected.push_back(std::to_string(i) + "@" + std::to_string(frameAt(t)));
      EXPECT_EQ(s->getDuration(), longest / 10.0f);
      marks_.clear();
      runToEnd(s, 1000);
      EXPECT_EQ(marks_, expected);
      for (const Ref<FiniteTimeAction>& m : kept) EXPECT_EQ(m->getReferenceCount(), 1u);
    }
  }
}

// A copy and a reverse hold members of their own; a sequence run again starts from its first.
TEST_F(ActionMembersTest, ClonesReversesAndReruns) {
  const MembersCase& nine = membersCases()[3];
  std::vector<Ref<FiniteTimeAction>> kept;
  Ref<Sequence> s(make<Sequence>(Form::Listed, members(nine, kept)));
  Ref<Sequence> copy(s->clone());
  Ref<Spawn> together(make<Spawn>(Form::Vector, members(nine, kept)));
  Ref<Spawn> togetherCopy(together->clone());
  std::vector<std::string> first, again, copied, spawned, spawnCopied;
  marks_.clear();
  runToEnd(s.get(), 1000);
  first.swap(marks_);
  runToEnd(s.get(), 1000);
  again.swap(marks_);
  runToEnd(copy.get(), 1000);
  copied.swap(marks_);
  runToEnd(together.get(), 1000);
  spawned.swap(marks_);
  runToEnd(togetherCopy.get(), 1000);
  spawnCopied.swap(marks_);
  ASSERT_EQ(first.size(), 9u);
  auto indices = [](const std::vector<std::string>& marks) {
    std::vector<std::string> out;
    for (const std::string& m : marks) out.push_back(m.substr(0, m.find('@')));
    return out;
  };
  EXPECT_EQ(indices(again), indices(first));
  EXPECT_EQ(indices(copied), indices(first));
  EXPECT_EQ(indices(spawnCopied), indices(spawned));
  EXPECT_EQ(copy->getDuration(), s->getDuration());

  // Reversed: the delays of a sequence of nine run last to first and add up alike.
  std::vector<FiniteTimeAction*> delays;
  for (int t : nine.tenths) delays.push_back(DelayTime::create(t / 10.0f));
  Ref<Sequence> forth(Sequence::create(delays));
  Ref<Sequence> back(forth->reverse());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getDuration(), forth->getDuration());
  Ref<Spawn> spawnBack(Spawn::create(delays)->reverse());
  ASSERT_TRUE(spawnBack);
  EXPECT_EQ(spawnBack->getDuration(), 0.4f);
  for (const Ref<FiniteTimeAction>& m : kept) EXPECT_EQ(m->getReferenceCount(), 2u);  // and the composite's
}

}  // namespace
}  // namespace stage
