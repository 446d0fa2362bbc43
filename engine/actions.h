#pragma once
// Actions: instant steps, timed steps, composition and eases. Time is exact: a sequence hands the
// time left over by a finished step to the next one, so durations add up without drift.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/object.h"

namespace stage {

class Node;

class Action : public Object {
 public:
  static constexpr int kInvalidTag = -1;
  virtual Action* clone() const = 0;
  // The reverse where one exists; null otherwise.
  virtual Action* reverse() const { return nullptr; }
  virtual void startWithTarget(Node* target);
  // Called once when the action ends or is stopped.
  virtual void stop();
  // Advances by dt seconds of frame time.
  virtual void step(float dt) = 0;
  // t runs from 0 to 1 (eases may overshoot).
  virtual void update(float t) {}
  virtual bool isDone() const = 0;

  // What the action manager needs to leave a waiting action unstepped: steps that add up to
  // less than `left` seconds would only move its clocks on, the largest of which is `top` and the
  // finest binary digit of which is 2^grain.
  static constexpr int kNoGrain = 1 << 20;
  // A tween waits too: its steps only move its clocks and set what it drives on its target from
  // them (`tweens`); applyWaited() sets that from the clocks as they are.
  // A composite's wait may span the ends of its members (`crosses`): each end rounds the time
  // past it to a float, which is exact only while every frame time owed stays below
  // detail::crossingStepBelow(grain).
  struct Waiting {
    double left = 0;
    double top = 0;
    int grain = kNoGrain;
    bool tweens = false;
    bool crosses = false;
  };
  // Whether the action, stepped at least once, now only waits (a delay, a tween, or a sequence
  // or repeat whose running member only waits); fills w.
  virtual bool waiting(Waiting& w) const { return false; }
  // Moves its waiting clocks on by t seconds that passed unstepped, as the steps would have.
  virtual void passWaited(double t) {}
  // Sets on the target what the last of the steps passed over would have set.
  virtual void applyWaited() {}

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  void setTarget(Node* t) { target_ = t; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidTag;
  // Changes at every start and stop, so a composite notices that a step stopped or restarted it.
  unsigned generation_ = 0;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return nullptr; }
  // Time of a step() that went past the end; sequences pass it on.
  float getOvershoot() const { return overshoot_; }
  // Brings a started action to its end state, running every step still due. An ease calls it at
  // its end, where update(1) alone could not tell an overshoot from the end.
  virtual void complete() { update(1); }

  // What a composite needs to carry a member unstepped past member ends: how far the member may
  // be carried from now (or, `fresh`, from its start) with every step on the way only moving
  // clocks, setting pure tweens from them and ending them. Fills s; false if not at all.
  struct Span {
    double until = 0;  // its end if whole, else as far as it may go (not to be reached)
    double rest = 0;   // its length left: its end hands on the time past that
    double top = 0;
    int grain = kNoGrain;
    bool whole = false;  // it may be carried through its end
    bool tweens = false;
    bool crosses = false;
    uint8_t reads = 0;  // of the target, what it drives first (see ActionInterval::drives)
    uint8_t sets = 0;   // and last
  };
  virtual bool span(Span& s, bool fresh) const { return false; }
  // Moves its clocks on by t seconds that passed unstepped, as steps would have, ending it (and
  // members) on the way where it spans; true with the time past its end if it ended.
  virtual bool carry(double t, double& over) {
    passWaited(t);
    return false;
  }

 protected:
  float duration_ = 0;
  float overshoot_ = 0;
};

// A timed action. Game code derives its own from this: override startWithTarget, update(t), stop
// and clone. A duration of 0 completes in the tick in which it starts.
class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float d);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  float getElapsed() const { return elapsed_; }
  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return nullptr; }
  // A tween whose update(t) sets what it drives from t and its start alone, whatever was set
  // before: its steps may then be passed over and applied at once. A kind derived from one may
  // act otherwise, so each answers only for itself.
  virtual bool pureTween() const { return false; }
  // What a pure tween drives on its target, as bits of kDrives...: it reads it at its start.
  enum : uint8_t { kDrivesPosition = 1, kDrivesScale = 2, kDrivesRotation = 4, kDrivesOpacity = 8, kDrivesColor = 16 };
  virtual uint8_t drives() const { return 0; }
  bool waiting(Waiting& w) const override;
  void passWaited(double t) override;
  void applyWaited() override;
  bool span(Span& s, bool fresh) const override;
  bool carry(double t, double& over) override;

 protected:
  // What a step short of the end sets: update() at the clock's fraction of the duration.
  void updateAtClock();
  // Whether a clock waits short of end, the time from which a step acts; fills w's times.
  static bool shortOf(double end, double clock, Waiting& w);
  // A tween's or delay's span.
  bool leafSpan(Span& s, bool fresh, bool tween) const;
  float elapsed_ = 0;
  bool firstTick_ = true;
  double acc_ = 0;  // elapsed time, kept in double so long runs do not drift
};

class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }
  ActionInstant* clone() const override = 0;

 protected:
  bool done_ = false;
};

// --- instant ------------------------------------------------------------------------------------
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  // A member bound to its object, e.g. CallFunc::create(this, &Popup::Close).
  template <class T>
  static CallFunc* create(T* obj, void (T::*fn)()) { return create([obj, fn] { (obj->*fn)(); }); }
  void update(float t) override;
  CallFunc* clone() const override;

 protected:
  std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> fn);
  void update(float t) override;
  CallFuncN* clone() const override;

 protected:
  std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
  Show* clone() const override;
};
class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
  Hide* clone() const override;
};
class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  void update(float t) override;
  ToggleVisibility* clone() const override;
};
class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& pos);
  void update(float t) override;
  Place* clone() const override;

 protected:
  Vec2 pos_;
};
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  void update(float t) override;
  RemoveSelf* clone() const override;

 protected:
  bool cleanup_ = true;
};
// Mirror a sprite (through its flipped state) or, on any other node, nothing.
class FlipX : public ActionInstant {
 public:
  static FlipX* create(bool flipped);
  void update(float t) override;
  FlipX* clone() const override;

 protected:
  bool flipped_ = false;
};
class FlipY : public ActionInstant {
 public:
  static FlipY* create(bool flipped);
  void update(float t) override;
  FlipY* clone() const override;

 protected:
  bool flipped_ = false;
};

// --- interval -----------------------------------------------------------------------------------
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float d);
  bool waiting(Waiting& w) const override;
  bool span(Span& s, bool fresh) const override;
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
};

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float d, const Vec2& delta);
  uint8_t drives() const override { return kDrivesPosition; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;

 protected:
  Vec2 delta_, start_, previous_;
};
class MoveTo : public MoveBy {
 public:
  bool pureTween() const override;
  static MoveTo* create(float d, const Vec2& pos);
  void startWithTarget(Node* target) override;
  // Absolute: ends exactly at the position even when another action moves the node too.
  void update(float t) override;
  MoveTo* clone() const override;

 protected:
  Vec2 end_;
};

// "to" captures the start value when it starts.
class ScaleTo : public ActionInterval {
 public:
  bool pureTween() const override;
  static ScaleTo* create(float d, float s);
  static ScaleTo* create(float d, float sx, float sy);
  uint8_t drives() const override { return kDrivesScale; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;

 protected:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
  float paramX_ = 1, paramY_ = 1;  // as created: the end scale, or the factor of ScaleBy
};
class ScaleBy : public ScaleTo {
 public:
  bool pureTween() const override;
  static ScaleBy* create(float d, float s);
  static ScaleBy* create(float d, float sx, float sy);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;
};

class RotateTo : public ActionInterval {
 public:
  bool pureTween() const override;
  static RotateTo* create(float d, float degrees);
  uint8_t drives() const override { return kDrivesRotation; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;

 protected:
  float start_ = 0, end_ = 0, delta_ = 0;
};
class RotateBy : public ActionInterval {
 public:
  bool pureTween() const override;
  static RotateBy* create(float d, float degrees);
  uint8_t drives() const override { return kDrivesRotation; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;

 protected:
  float start_ = 0, delta_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  bool pureTween() const override;
  static FadeTo* create(float d, uint8_t opacity);
  uint8_t drives() const override { return kDrivesOpacity; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;

 protected:
  uint8_t from_ = 255, to_ = 255;
};
class FadeIn : public FadeTo {
 public:
  bool pureTween() const override;
  static FadeIn* create(float d);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;
};
class FadeOut : public FadeTo {
 public:
  bool pureTween() const override;
  static FadeOut* create(float d);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
 public:
  bool pureTween() const override;
  static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
  uint8_t drives() const override { return kDrivesColor; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* clone() const override;

 protected:
  Color3B from_, to_;
};
class TintBy : public ActionInterval {
 public:
  bool pureTween() const override;
  static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
  uint8_t drives() const override { return kDrivesColor; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintBy* clone() const override;
  TintBy* reverse() const override;

 protected:
  int16_t dr_ = 0, dg_ = 0, db_ = 0, fromR_ = 0, fromG_ = 0, fromB_ = 0;
};

class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpBy* clone() const override;
  JumpBy* reverse() const override;

 protected:
  Vec2 delta_, start_, previous_;
  float height_ = 0;
  int jumps_ = 1;
};
class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float d, const Vec2& pos, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpTo* clone() const override;

 protected:
  Vec2 end_;
};

struct BezierConfig {
  Vec2 controlPoint_1, controlPoint_2, endPosition;
};
class BezierBy : public ActionInterval {
 public:
  static BezierBy* create(float d, const BezierConfig& c);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  BezierBy* clone() const override;
  BezierBy* reverse() const override;

 protected:
  BezierConfig config_;
  Vec2 start_, previous_;
};
class BezierTo : public BezierBy {
 public:
  static BezierTo* create(float d, const BezierConfig& c);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  BezierTo* clone() const override;

 protected:
  BezierConfig toConfig_;
};

// --- composition --------------------------------------------------------------------------------
namespace detail {

// The retained members of a composite and, beside each, a value of E the composite keeps for it.
// Composites are made by the hundred a second, mostly of two to four members: up to N live inside
// the composite itself, more in one block of members and values together.
template <class E, std::size_t N>
class MemberList {
 public:
  MemberList() = default;
  MemberList(const MemberList&) = delete;
  MemberList& operator=(const MemberList&) = delete;
  ~MemberList() {
    for (std::size_t i = 0; i < size_; ++i) items_[i]->release();
    if (items_ != inlineItems_) ::operator delete(items_);
  }
  // Keeps and retains the non-null ones of a[0, n), once; returns their values, zeroed.
  E* assign(FiniteTimeAction* const* a, std::size_t n) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) kept += a[i] != nullptr;
    E* values = inlineValues_;
    if (kept > N) {
      void* block = ::operator new(kept * (sizeof(FiniteTimeAction*) + sizeof(E)));
      items_ = static_cast<FiniteTimeAction**>(block);
      values = reinterpret_cast<E*>(items_ + kept);
    }
    for (std::size_t i = 0; i < n; ++i)
      if (FiniteTimeAction* m = a[i]) {
        m->retain();
        values[size_] = E();
        items_[size_++] = m;
      }
    return values;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  FiniteTimeAction* operator[](std::size_t i) const { return items_[i]; }
  FiniteTimeAction* const* begin() const { return items_; }
  FiniteTimeAction* const* end() const { return items_ + size_; }

 private:
  static_assert(alignof(E) <= alignof(FiniteTimeAction*), "the values follow the members in one block");
  FiniteTimeAction** items_ = inlineItems_;
  std::size_t size_ = 0;
  FiniteTimeAction* inlineItems_[N];
  E inlineValues_[N];
};

}  // namespace detail

class Sequence : public ActionInterval {
 public:
  // Null members are skipped, so a trailing nullptr is harmless.
  static Sequence* create(FiniteTimeAction* const* actions, std::size_t count);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions) { return create(actions.data(), actions.size()); }
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) { return create(actions.begin(), actions.size()); }
  template <class... A>
  static Sequence* create(FiniteTimeAction* first, A... rest) {
    FiniteTimeAction* const members[] = {first, static_cast<FiniteTimeAction*>(rest)...};
    return create(members, 1 + sizeof...(A));
  }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void update(float t) override;
  void stop() override;
  bool isDone() const override;
  bool waiting(Waiting& w) const override;
  void passWaited(double t) override;
  void applyWaited() override;
  bool span(Span& s, bool fresh) const override;
  bool carry(double t, double& over) override;
  Sequence* clone() const override;
  Sequence* reverse() const override;
  void complete() override;

 protected:
  void advanceTo(double time, bool final);
  detail::MemberList<double, 4> actions_;
  const double* starts_ = nullptr;  // start time of each step, beside the steps
  size_t lastTimed_ = 0;        // the last step with a duration; it takes an ease's overshoot
  size_t current_ = 0;
  bool started_ = false;
  float lastT_ = -1;

 private:
  bool spanNow(Span& s, bool fresh) const;
  // Its span from its start, asked after every step of the composite around it: made once.
  mutable Span freshSpan_;
  mutable signed char freshSpans_ = -1;
};

// Runs its members together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(FiniteTimeAction* const* actions, std::size_t count);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions) { return create(actions.data(), actions.size()); }
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) { return create(actions.begin(), actions.size()); }
  template <class... A>
  static Spawn* create(FiniteTimeAction* first, A... rest) {
    FiniteTimeAction* const members[] = {first, static_cast<FiniteTimeAction*>(rest)...};
    return create(members, 1 + sizeof...(A));
  }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void update(float t) override;
  void stop() override;
  bool isDone() const override;
  Spawn* clone() const override;
  Spawn* reverse() const override;
  void complete() override;
  bool waiting(Waiting& w) const override;
  void passWaited(double t) override;
  void applyWaited() override;

 protected:
  void advanceTo(double time, bool final);
  detail::MemberList<char, 4> actions_;
  char* finished_ = nullptr;  // beside the members
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void update(float t) override;
  void stop() override;
  bool isDone() const override;
  bool waiting(Waiting& w) const override;
  void passWaited(double t) override;
  void applyWaited() override;
  bool span(Span& s, bool fresh) const override;
  bool carry(double t, double& over) override;
  Repeat* clone() const override;
  Repeat* reverse() const override;
  void complete() override;

 protected:
  void advanceTo(double time, bool final);
  FiniteTimeAction* inner_ = nullptr;
  unsigned times_ = 1, done_ = 0;
  bool innerActive_ = false;

 private:
  bool spanNow(Span& s, bool fresh) const;
  mutable Span freshSpan_;
  mutable signed char freshSpans_ = -1;
};

// Runs until stopped. An inner action of no length runs once per frame.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  bool isDone() const override { return false; }
  bool waiting(Waiting& w) const override;
  void passWaited(double t) override;
  void applyWaited() override;
  bool span(Span& s, bool fresh) const override;
  bool carry(double t, double& over) override;
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  ActionInterval* inner_ = nullptr;

 private:
  bool spanNow(Span& s, bool fresh) const;
  mutable Span freshSpan_;
  mutable signed char freshSpans_ = -1;
};

class Speed : public Action {
 public:
  static Speed* create(ActionInterval* action, float speed);
  ~Speed() override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  bool isDone() const override;
  Speed* clone() const override;
  Speed* reverse() const override;
  float getSpeed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }

 protected:
  ActionInterval* inner_ = nullptr;
  float speed_ = 1;
  bool innerActive_ = false;
};

// --- eases --------------------------------------------------------------------------------------
// An ease drives its inner action (a sequence too) with the eased time; the inner action still
// ends exactly at its own end state.
class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  ActionInterval* getInnerAction() const { return inner_; }
  virtual float ease(float t) const = 0;
  uint8_t drives() const override { return inner_->drives(); }
  void complete() override;

 protected:
  bool initWithAction(ActionInterval* action);
  ActionInterval* inner_ = nullptr;
};

#define STAGE_DECLARE_EASE(Name)                         \
  class Name : public ActionEase {                       \
   public:                                               \
    static Name* create(ActionInterval* action);         \
    float ease(float t) const override;                  \
    Name* clone() const override;                        \
    ActionEase* reverse() const override;                \
    bool pureTween() const override;                     \
  };
STAGE_DECLARE_EASE(EaseBackIn)
STAGE_DECLARE_EASE(EaseBackOut)
STAGE_DECLARE_EASE(EaseBackInOut)
STAGE_DECLARE_EASE(EaseBounceIn)
STAGE_DECLARE_EASE(EaseBounceOut)
STAGE_DECLARE_EASE(EaseBounceInOut)
STAGE_DECLARE_EASE(EaseSineIn)
STAGE_DECLARE_EASE(EaseSineOut)
STAGE_DECLARE_EASE(EaseSineInOut)
STAGE_DECLARE_EASE(EaseExponentialIn)
STAGE_DECLARE_EASE(EaseExponentialOut)
STAGE_DECLARE_EASE(EaseExponentialInOut)
STAGE_DECLARE_EASE(EaseQuadraticActionIn)
STAGE_DECLARE_EASE(EaseQuadraticActionOut)
STAGE_DECLARE_EASE(EaseQuadraticActionInOut)
#undef STAGE_DECLARE_EASE

// Eases with a parameter: the rate of t^rate, or the period of the elastic swing (0.3 by default).
#define STAGE_DECLARE_RATE_EASE(Name, Param, Default)                   \
  class Name : public ActionEase {                                      \
   public:                                                              \
    static Name* create(ActionInterval* action, float Param = Default); \
    float ease(float t) const override;                                 \
    Name* clone() const override;                                       \
    ActionEase* reverse() const override;                               \
    bool pureTween() const override;                                    \
                                                                        \
   protected:                                                           \
    float param_ = Default;                                             \
  };
STAGE_DECLARE_RATE_EASE(EaseIn, rate, 2.0f)
STAGE_DECLARE_RATE_EASE(EaseOut, rate, 2.0f)
STAGE_DECLARE_RATE_EASE(EaseInOut, rate, 2.0f)
STAGE_DECLARE_RATE_EASE(EaseElasticIn, period, 0.3f)
STAGE_DECLARE_RATE_EASE(EaseElasticOut, period, 0.3f)
STAGE_DECLARE_RATE_EASE(EaseElasticInOut, period, 0.3f)
#undef STAGE_DECLARE_RATE_EASE

// The easing formulas themselves, for actions of the game that ease by hand.
namespace easing {
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float expoIn(float t);
float expoOut(float t);
float expoInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
}  // namespace easing

}  // namespace stage
