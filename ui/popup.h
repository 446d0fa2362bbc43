#pragma once
// The base of every popup: a layer that owns what every popup repeats, so that a popup is its
// table of widgets (ui/layout.h) plus its behaviour.
//
// - opening: the analytics name with the cross-promotion hidden, the back-key listener enabled
//   after its delay, the one-by-one touch listener with its swallow flag;
// - buttons: OnTap() registers a picture or button with its sound, tap pulse, pressed look
//   ("_Press" picture, caption of tag 44 moved down), availability (opacity 255) and the action
//   that runs a moment later; every touch end restores the normal looks;
// - the busy marker: a delay run on one guard node (the dimmer, the big frame...), during which
//   taps are ignored, as are taps while the popup has a popup child of its own (tag 2121);
// - closing: the close callback the opener handed over (only the floor hands one), then the exit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"

class FloorHub;

// Availability carried in the opacity: handlers act only at 255.
constexpr uint8_t kAvailable = 255;
constexpr uint8_t kUnavailable = 254;
// Where widgets that are not needed are moved.
const stage::Vec2 kParked{100000, 100000};

void SetAvailable(stage::Node* node, bool available);
bool IsAvailable(const stage::Node* node);
void Park(stage::Node* node);
// "Name.png" -> "Name_Press.png".
std::string PressedPicture(const std::string& picture);
// Shows a picture on a sprite or on the three looks of an engine button.
void ShowPicture(stage::Node* button, const std::string& picture);

class PopupBase : public stage::Layer {
 public:
  static constexpr int kChildPopupTag = 2121;
  static constexpr int kCaptionTag = 44;

  // --- what the opener hands over -------------------------------------------------------------
  struct Link {
    std::function<void()> onClose;  // run once when the popup closes
    FloorHub* floor;                // the floor's interface, for popups that call the floor
  };
  void OpenedBy(Link link);
  // The floor that opened this popup, or null when something else did.
  FloorHub* Floor() const { return link_.floor; }
  // Runs the opener's close callback, at most once; nothing when the opener gave none.
  void CloseCallBack();

  // --- touch and back key ---------------------------------------------------------------------
  // Touch off, and on again after t seconds.
  void Touch_Method(float t);
  // Touch off makes the popup's buttons ignore taps; the listener stays and keeps its swallow
  // flag, so whatever it shielded stays shielded.
  void EnableTouch();
  void DisableTouch();
  bool IsTouchOn() const { return touchOn_; }
  void EnabledKeyBack();
  void DisableKeyBack();
  void SetSwallowTouches(bool swallow);
  stage::EventListenerTouchOneByOne* touchListener() const { return TouchListener; }
  stage::EventListenerKeyboard* keyListener() const { return KeyListener; }

  // --- the busy marker ------------------------------------------------------------------------
  // The node whose running actions mark the popup busy. Without one, BusyFor keeps a timer of
  // the popup's own.
  void SetGuard(stage::Node* guard) { guard_ = guard; }
  stage::Node* Guard() const { return guard_; }
  bool IsBusy() const;
  // Busy for t seconds from now (a longer busy time already running is kept).
  void BusyFor(float t);
  // fn after t seconds, run by the guard (so busy until then), or by the popup without a guard.
  void AfterOnGuard(float t, std::function<void()> fn);
  // fn after t seconds, run by the popup itself.
  void After(float t, std::function<void()> fn);

  // --- buttons --------------------------------------------------------------------------------
  struct Tap {
    std::function<void()> action;
    float after = 0.4f;         // seconds from the tap to the action; 0 runs it at once
    bool onGuard = false;       // the wait runs on the guard, so the popup is busy until the action
    void (*sound)() = nullptr;  // the tap sound
    bool pulse = true;          // TapEffect on the button
    std::string pressed;        // picture shown from the tap to the touch's end; "" for none
    float captionDrop = 0;      // the caption (child tag 44) moves down by this until the touch ends
    bool onlyAvailable = false; // acts only at opacity 255
    float touchOff = 0;         // touch off for this long (Touch_Method)
    float busy = 0;             // busy for this long (BusyFor)

    // Read as the handler's steps: Tap::Do(close).Sound(CloseTapSound).TouchOff(10).
    static Tap Do(std::function<void()> fn) {
      Tap t;
      t.action = std::move(fn);
      return t;
    }
    Tap& After(float t) { after = t; return *this; }
    Tap& AtOnce() { after = 0; return *this; }
    Tap& OnGuard() { onGuard = true; return *this; }
    Tap& Sound(void (*s)()) { sound = s; return *this; }
    Tap& NoPulse() { pulse = false; return *this; }
    Tap& Pressed(const std::string& picture, float drop = 0) { pressed = picture; captionDrop = drop; return *this; }
    Tap& CaptionDrop(float drop) { captionDrop = drop; return *this; }
    Tap& OnlyAvailable() { onlyAvailable = true; return *this; }
    Tap& TouchOff(float t) { touchOff = t; return *this; }
    Tap& Busy(float t) { busy = t; return *this; }
  };
  // Registers a button; the first registered button under a touch acts.
  void OnTap(stage::Node* button, Tap tap);
  // Taps are ignored while touch is off, a popup child is open or the guard is busy.
  bool TapsBlocked() const;
  // Presses and runs the first registered button under the touch; false when none acted.
  bool DispatchTap(stage::Touch* touch);
  // Normal pictures and caption places for every pressed button.
  void RestoreLooks();

  // --- nested popups --------------------------------------------------------------------------
  // A popup child with tag 2121, or a child popup that shields its host however it was added.
  bool HasChildPopup() const;
  // Whether this popup keeps its host popup from taking taps for as long as it exists, even when
  // the host added it as a plain child.
  virtual bool ShieldsHost() const { return false; }
  // Whether a return from the background must leave this popup in place: it waits on a rewarded
  // video, whose own trip to the background is no reason to replace it.
  virtual bool AwaitsVideo() const { return false; }
  // Adds child as this popup's popup child (tag 2121) and plays its entry; a child popup made
  // from this base gets the link given (by default none: it does not call the floor).
  void OpenChildPopup(stage::Node* child, int z, void (*entry)(stage::Node*), Link link);
  void OpenChildPopup(stage::Node* child, int z, void (*entry)(stage::Node*) = nullptr);

  // --- closing --------------------------------------------------------------------------------
  enum class Exit { ToDown, WithScale, AtOnce };
  // The close callback, then the exit: slide down, shrink, or removal at once.
  void ClosePopup(Exit exit);

  // Touch handlers: began claims every touch and, unless taps are blocked, dispatches it to the
  // buttons; ended restores the looks. Popups override them for more.
  virtual bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  virtual void onTouchMoved(stage::Touch* touch, stage::Event* event) {}
  virtual void onTouchEnded(stage::Touch* touch, stage::Event* event);
  // The back key does nothing in popups.
  virtual void onKeyReleased(stage::KeyCode key, stage::Event* event) {}

 protected:
  struct Setup {
    std::string analytics;    // screen name sent; "" sends none (the promotion is hidden anyway)
    bool swallow = false;     // whether touches stop at the popup
    float keyBackAfter = 1.0f;
  };
  // The layer's set-up, then the analytics name and the listeners. Derived init() calls it first.
  bool initPopup(const Setup& setup);

  stage::EventListenerKeyboard* KeyListener = nullptr;
  stage::EventListenerTouchOneByOne* TouchListener = nullptr;

 private:
  struct Button {
    stage::Node* node;
    Tap tap;
    std::string normal;       // picture to restore
    bool down = false;        // pressed look shown
    stage::Vec2 captionFrom;  // caption place to restore
  };
  void Press(Button& b);

  Link link_{nullptr, nullptr};
  stage::Node* guard_ = nullptr;
  bool touchOn_ = true;
  double busyUntil_ = 0;
  std::vector<Button> buttons_;
};

// A tabbed page switcher: the selected tab node is named "YELLOW" and shows the selected picture
// and caption colour, the others are "BLUE"; pages not shown sit at the parked place.
struct Tabs {
  std::vector<stage::Sprite*> buttons;
  std::vector<stage::Label*> captions;  // may be empty
  std::vector<stage::Node*> pages;
  std::string normalPicture, selectedPicture;
  stage::Color4B normalColour = stage::Color4B::WHITE, selectedColour = stage::Color4B::WHITE;

  // Shows tab i (any other value shows tab 0).
  void Select(int i);
  // A tap at a tab that is not selected and not moving selects it, with its tap look and sound.
  void TapAt(const stage::Vec2& at);
  // The tab named "YELLOW", -1 when none.
  int Selected() const;
  static bool IsSelected(const stage::Node* tab) { return tab && tab->getName() == "YELLOW"; }

  // The three tabs under the big frame of the promotion popup, the info popup and the purchase
  // shop: blue at y 200, the selected one's picture and caption brown; pages in tab order, none
  // selected yet. Bold captions are fitted into their tab's box.
  static Tabs UnderBigFrame(stage::Node* popup, const char* const (&titles)[3], std::vector<stage::Node*> pages,
                            bool boldCaptions);
};
