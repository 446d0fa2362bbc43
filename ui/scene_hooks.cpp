/*
 * Holds two replaceable maker functions and calls them on demand, a later setter call replacing
 * the earlier maker.
 */
#include "ui/scene_hooks.h"

namespace {

SceneMaker& floorScene() {
  static SceneMaker make;
  return make;
}
NodeMaker& loadingCover() {
  static NodeMaker make;
  return make;
}

}  // namespace

void SetFloorSceneMaker(SceneMaker make) { floorScene() = std::move(make); }
// Calling an empty std::function throws, so an unset maker yields null instead.
stage::Scene* MakeFloorScene() { return floorScene() ? floorScene()() : nullptr; }

void SetLoadingCoverMaker(NodeMaker make) { loadingCover() = std::move(make); }
stage::Node* MakeLoadingCover() { return loadingCover() ? loadingCover()() : nullptr; }
