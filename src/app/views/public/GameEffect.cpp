/*
 * Builds a sequence that puts a node into its start state and then moves, scales and fades it at
 * the same time. The start state is applied by a callback inside the sequence, through
 * setNodePositionOpacityScale__, so it takes effect when the action gets there and not when it is
 * built.
 */
#include "src/app/views/public/GameEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/utils/AppLog.h"

namespace app::views::GameEffect {
namespace {

// Rounds and clamps to a byte: 127.6 gives 128, 300 gives 255. Infinity and nan give 0, as lround
// has no defined result for them.
uint8_t opacityByte(float v) { return static_cast<uint8_t>(std::clamp(std::isfinite(v) ? std::lround(v) : 0L, 0L, 255L)); }

}  // namespace

void setNodePositionOpacityScale__(engine::Node* node, std::optional<engine::Vec2> point, std::optional<float> opacity,
                                   std::optional<float> scale) {
  if (!node) {
    print_app("GameEffect.setNodePositionOpacityScale__() - invalid effectNode ");
    return;
  }
  node->setPosition(point.value_or(engine::Vec2(0, 0)));
  // A missing opacity is 1 on the 0 to 255 scale: the effects that leave it out start almost clear.
  node->setOpacity(opacityByte(opacity.value_or(1)));
  node->setScale(scale.value_or(1));
}

std::shared_ptr<engine::Action> getMoveToScaleToFadeToActionWithNode(const std::optional<Params>& params) {
  if (!params) {
    print_app("GameEffect.getMoveToScaleToFadeToActionWithNode() - invalid params ");
    return nullptr;
  }
  if (!params->effectNode) {
    print_app("GameEffect.getMoveToScaleToFadeToActionWithNode() - invalid params.effectNode ");
    return nullptr;
  }
  const Params p = *params;
  engine::Node* node = p.effectNode;
  // Each call makes a new CallFunc, because the sequence may hold the reset twice. The copied
  // parameters let it run after the caller's record is gone.
  auto reset = [node, p] {
    return engine::CallFunc::create([node, p] { setNodePositionOpacityScale__(node, p.startPos, p.startOpacity, p.startScale); });
  };
  const float time = std::isfinite(p.actionTime) ? std::max(0.0f, p.actionTime) : 0;
  auto main = engine::Spawn::create(engine::MoveTo::create(time, p.endPos), engine::ScaleTo::create(time, p.endScale),
                                    engine::FadeTo::create(time, opacityByte(p.endOpacity)));
  engine::ActionList steps;
  if (p.beforeAction) steps.push_back(p.beforeAction);
  steps.push_back(reset());
  steps.push_back(main);
  // When repeating, the node returns to its start state before endAction plays; a single run
  // leaves it in the end state for endAction.
  if (p.isForever) steps.push_back(reset());
  if (p.endAction) steps.push_back(p.endAction);
  auto sequence = engine::Sequence::create(steps);
  if (p.isForever) return engine::RepeatForever::create(sequence);
  return sequence;
}

}  // namespace app::views::GameEffect
