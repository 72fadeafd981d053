/*
 * Switches a piece between its looks by showing and hiding named images of one loaded layout,
 * found again by name on every call. The delayed shadow and the slide both run as actions on this
 * node. Selecting, cancelling and moving therefore stop its running actions first, so that the
 * latest call decides the look.
 */
#include "src/app/views/public/PieceLookNode.h"

#include "engine/scene/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::views {

PieceLookNode::PieceLookNode() {
  if (auto root = ex::getCcsViewByName(kLayout).root) addChild(root);
}

engine::ui::ImageView* PieceLookNode::part(const char* name) const {
  return ex::findViewByName<engine::ui::ImageView>(*const_cast<PieceLookNode*>(this), name);
}

void PieceLookNode::showRestingLook() {
  for (const char* name : {"img_shadow", "img_luoxia", "img_hint"})
    if (auto* image = part(name)) image->setVisible(false);
  if (auto* normal = part("img_normal")) normal->setVisible(true);
  // Nothing in this class raises the z order, so this undoes a value set from outside.
  setLocalZOrder(0);
}

void PieceLookNode::onSelected() {
  if (auto* luoxia = part("img_luoxia")) luoxia->setVisible(true);
  stopAllActions();
  ex::performWithDelay(*this, [this] {
    if (auto* normal = part("img_normal")) normal->setVisible(false);
    if (auto* shadow = part("img_shadow")) shadow->setVisible(true);
  }, kShadowDelay);
}

void PieceLookNode::onCancelSelected() {
  // A pending switch to the picked-up look must not come after the cancel.
  stopAllActions();
  if (auto* normal = part("img_normal")) normal->setVisible(true);
  for (const char* name : {"img_luoxia", "img_shadow"})
    if (auto* image = part(name)) image->setVisible(false);
}

void PieceLookNode::onMoveTo(engine::Vec2 to, Value step, MoveCallback callback) {
  stopAllActions();
  // The resting look comes before the callback, so the callback can change the look again. A slide
  // stopped midway does not call back.
  runAction(engine::Sequence::create(
      engine::MoveTo::create(kMoveTime, to), engine::CallFunc::create([this, step = std::move(step), callback] {
        showRestingLook();
        if (callback) callback(step);
      })));
}

}  // namespace app::views
