#pragma once
// The scenes one screen moves to without including the folder that makes them: the title and
// the sale go to a fresh factory floor under the loading cover. The start-up hands the makers
// over; before that they make nothing.
#include <functional>

namespace stage {
class Node;
class Scene;
}  // namespace stage

using SceneMaker = std::function<stage::Scene*()>;
using NodeMaker = std::function<stage::Node*()>;

// A new factory floor scene (Playarea::createScene).
void SetFloorSceneMaker(SceneMaker make);
stage::Scene* MakeFloorScene();

// A new loading cover (LoadingScreen::create).
void SetLoadingCoverMaker(NodeMaker make);
stage::Node* MakeLoadingCover();
