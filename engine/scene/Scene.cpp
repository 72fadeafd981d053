/*
 * Sizes a scene once, at construction, so the director's window size must be set before that.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() {
  setContentSize(Director::getInstance().getWinSize());
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

}  // namespace engine
