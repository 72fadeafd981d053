/*
 * Stacks toasts by raising one root node that holds them all, so a single move lifts every toast
 * together. rootNodeEndPos_ is where that node will stand when its move ends; new toasts are
 * placed against it, not against the node's present position. When the last toast leaves, node and
 * end position return to the centre.
 */
#include "src/app/views/root/ToastRootLayer.h"

#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/views/public/ToastNode.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/root/ToastTexts.h"

namespace app::views {

ToastRootLayer::ToastRootLayer(const mvc::ViewArgs&) {
  rootNodeEndPos_ = screenCentre();
  rootNode_ = engine::Node::create();
  rootNode_->setPosition(rootNodeEndPos_);
  addChild(rootNode_);
}

SceneController* ToastRootLayer::getController() const { return controllerOf(controller_); }
void ToastRootLayer::setController(SceneController* controller) { controller_ = controllerRef(controller); }

engine::Vec2 ToastRootLayer::screenCentre() const {
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  return {screen.width / 2, screen.height / 2};
}

ToastNode* ToastRootLayer::addToast(std::string_view text, float showTime) {
  auto toast = ToastNode::create(std::string(text));
  if (!toast) return nullptr;
  const float h = toast->getContentSize().height;
  rootNodeEndPos_.y += h;
  // Once the root node stands at its end, the new toast's bottom edge is on the centre line.
  toast->setAnchorPoint({0.5f, 0});
  // With the centre at y 320, toasts 40 and 50 high bring the end to 360, then 410, and get local
  // y -40 and -90. After the move the second spans 320 to 370 and the first 370 to 410.
  toast->setPosition(0, screenCentre().y - rootNodeEndPos_.y);
  rootNode_->addChild(toast);
  toast->moveOut([this](ToastNode& t) { toastDidLeave(t); }, showTime);

  // A toast added during a move replaces that move, which continues from the node's current
  // position to the new end.
  rootNode_->stopActionByTag(kMoveTag);
  auto move = engine::MoveTo::create(kMoveSeconds, rootNodeEndPos_);
  move->setTag(kMoveTag);
  rootNode_->runAction(move);
  return toast.get();
}

void ToastRootLayer::toastDidLeave(ToastNode& toast) {
  toast.removeFromParent();
  // While other toasts remain the end position must stay, since their local positions were
  // computed from it.
  if (rootNode_->getChildrenCount() > 0) return;
  // A move still running would carry the node away from the centre again.
  rootNode_->stopActionByTag(kMoveTag);
  rootNodeEndPos_ = screenCentre();
  rootNode_->setPosition(rootNodeEndPos_);
}

ToastNode* ToastRootLayer::addToastByConfigId(int toastId, const nlohmann::ordered_json& params) {
  const auto row = toastTexts().getToastData(toastId, params);
  if (!row || !row->is_object()) return nullptr;
  const auto content = row->find("content");
  if (content == row->end() || !content->is_string()) return nullptr;
  const auto showTime = row->find("showTime");
  // A missing or non-numeric showTime falls back to the default, whereas missing content yields no
  // toast.
  return addToast(content->get<std::string>(), showTime != row->end() && showTime->is_number()
                                                  ? showTime->get<float>()
                                                  : kDefaultShowTime);
}

}  // namespace app::views
