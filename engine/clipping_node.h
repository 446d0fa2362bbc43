#pragma once
// A clipping node shows its children only where its stencil is (or, inverted, only where it is
// not). The stencil is held, not a child: it is positioned in the clipping node's space and enters
// and leaves the running scene with the clipping node, so its actions run.
#include "engine/base.h"
#include "engine/node.h"

namespace stage {

class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  ClippingNode();
  ~ClippingNode() override;

  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_; }
  // Pixels of the stencil with alpha above the threshold count (1 means "the stencil's whole box").
  void setAlphaThreshold(float t) { alphaThreshold_ = t; }
  float getAlphaThreshold() const { return alphaThreshold_; }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }

  // The stencil's bounding box in the clipping node's space (empty without a stencil).
  Rect getStencilBox() const;
  // Whether a world point is shown: inside the stencil box, or outside it when inverted.
  bool isPointShown(const Vec2& world) const;

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;

 private:
  Node* stencil_ = nullptr;  // retained
  float alphaThreshold_ = 1;
  bool inverted_ = false;
};

}  // namespace stage
