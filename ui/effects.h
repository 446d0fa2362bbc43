#pragma once
// The shared feel of every screen: popup entry and exit, button pulses, tap sounds and the hit
// test of the touch handlers. Each function runs engine actions on the node it is given or plays
// one sound effect; none keeps state.
#include <string>

#include "engine/base.h"

namespace stage {
class Node;
}

// Action tags other code looks up.
constexpr int kTapEffectTag = 555;
constexpr int kScaleInOutEffectTag = 5556;

// Scale of the window against the 768 x 1024 layout some effects were tuned on:
// 640 x 1136 gives sx = 0.8333 and sy = 1.1094.
float sx();
float sy();

// --- popup entry and exit ------------------------------------------------------------------------
// y to -500, then to (0, 0) in 0.3 s, back-out.
void PopupEntryFromDown(stage::Node* node);
// To (0, -500) in 0.3 s, back-in, then the node removes itself.
void PopupExitToDown(stage::Node* node);
// Scale 0, then to 1 in 0.3 s, back-out.
void PopupEntryWithScale(stage::Node* node);
// To scale 0 in 0.3 s, back-in, then the node removes itself.
void PopupExitwithScale(stage::Node* node);

// --- button and picture effects ------------------------------------------------------------------
// Forever: wait 1..2 s (one draw per call), wiggle by 10 degrees each way.
void IdleCloseBtnEffect(stage::Node* node);
// Pulse to 1.1 and back in 0.2 s each, back-out eased; action tag 555.
void TapEffect(stage::Node* node);
// Forever pulse to 1.15 x s and back, s = (sx + sy) / 2, 0.5 s each way; action tag 5556.
void ScaleInOutEffect(stage::Node* node);
// After delay: to (1.2 sx, 0.9 sy), (0.85 sx, sy), (sx, sy), t s each; repeated when forever.
void JellyEffect(stage::Node* node, bool forever, float t, float delay);
// After 0.1 s, n shakes of amplitude a that end where they started; a negative n shakes forever.
void VibrateImage(stage::Node* node, int a, int n);
// A falling-sparkle particle burst over button, on parent at z 100; kind picks the particles
// (2 diamonds, 3 badges, 4 rise to fame, 5 prestige, anything else coins).
void PurchaseButtonParticle(stage::Node* parent, stage::Node* button, int kind, bool withSound);
// The banner that slides across the screen when a booster is used.
void BoosterUseEffect(stage::Node* parent, int booster, const std::string& text);

// Whether the world point lies in node's bounding box (grown by 50 on each side when grow).
// False for a null, hidden or parentless node.
bool isTapped(stage::Node* node, const stage::Vec2& point, bool grow);

// --- sounds --------------------------------------------------------------------------------------
void CommonUITap();
void TapSound();
void SecondPopupTap();
void MainPopupTap();
void PurchaseTapSound();
void ArrowTapSound();
void PopupOpenSound();
// "close tap.mp3", then "popup out.mp3" 0.27 s later on the running scene, so it outlives the
// popup that closes.
void CloseTapSound();
void PlaySFX(const std::string& file);
