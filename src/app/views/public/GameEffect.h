#pragma once
// One engine action that sets a node to a start state and then moves, scales and fades it to an
// end state together, once or for ever.
#include <memory>
#include <optional>

#include "engine/base/Types.h"

namespace engine {
class Action;
class FiniteTimeAction;
class Node;
}  // namespace engine

namespace app::views::GameEffect {

enum class ButtonFlashEffectOfMode { Two = 1, Four = 2, Single = 3 };

struct Params {
  engine::Node* effectNode = nullptr;  // required
  float actionTime = 0;
  engine::Vec2 startPos, endPos;
  float startScale = 1, endScale = 1;
  float startOpacity = 0, endOpacity = 255;
  bool isForever = false;
  std::shared_ptr<engine::FiniteTimeAction> beforeAction, endAction;
};

// The action for the caller to run on the node; none (logged) without an effect node.
std::shared_ptr<engine::Action> getMoveToScaleToFadeToActionWithNode(const std::optional<Params>& params);
// Sets the position (missing: the origin), opacity and scale at once; logs without a node.
void setNodePositionOpacityScale__(engine::Node* node, std::optional<engine::Vec2> point,
                                   std::optional<float> opacity, std::optional<float> scale);

}  // namespace app::views::GameEffect
