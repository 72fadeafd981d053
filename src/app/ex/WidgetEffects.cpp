/*
 * Builds timed actions for scene nodes and swaps an editor node for a network image. The effects
 * return at once and the motion plays out later; getBezierAnimate only hands its action back for
 * the caller to run. No state is kept here between calls.
 */
#include "src/app/ex/WidgetEffects.h"

#include <cmath>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/uikit/netimage/NetImageView.h"

namespace app::ex {

// The offset is perpendicular to the line and h long: (0,0) to (300,0) with h 150 gives
// (150,-150), or (150,150) with otherSide.
engine::Vec2 bezierControlPoint(engine::Vec2 s, engine::Vec2 e, bool otherSide, float h) {
  engine::Vec2 m{(s.x + e.x) / 2, (s.y + e.y) / 2};
  // atan2 keeps a vertical move finite; the angle is taken modulo a half turn as arctan gives it.
  double a = std::atan2(e.y - s.y, e.x - s.x);
  // Folding keeps leftward moves bending to the same vertical side as rightward ones: towards
  // (-300,0) the angle pi becomes 0, giving (-150,-150), not (-150,150).
  if (a > M_PI / 2) a -= M_PI;
  if (a < -M_PI / 2) a += M_PI;
  auto hs = static_cast<float>(h * std::sin(a));
  auto hc = static_cast<float>(h * std::cos(a));
  return otherSide ? engine::Vec2{m.x - hs, m.y + hc} : engine::Vec2{m.x + hs, m.y - hc};
}

std::shared_ptr<engine::Action> getBezierAnimate(engine::Vec2 start, engine::Vec2 end, std::optional<float> duration,
                                                 bool otherSide, float height) {
  float dx = end.x - start.x, dy = end.y - start.y;
  float distance = std::sqrt(dx * dx + dy * dy);
  // A given duration is ignored here too.
  if (distance == 0) return engine::DelayTime::create(0);
  engine::Vec2 c = bezierControlPoint(start, end, otherSide, height);
  return engine::BezierTo::create(duration.value_or(distance / 300), {c, c, end});
}

void showRwRateAction(engine::Label& label, std::string_view rate) {
  label.stopAllActions();
  label.setString("");
  // An owned copy, because the callback runs 0.2 s later, when the view may have expired.
  std::string text = "x" + std::string(rate);
  engine::Label* target = &label;
  label.runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                           engine::CallFunc::create([target, text] { target->setString(text); }),
                                           engine::ScaleTo::create(0.2f, 2), engine::ScaleTo::create(0.2f, 1)));
}

void showTitleAction(engine::Node& dialog, std::string_view frame) {
  // A missing title node or sprite skips only its own part; the dialog pops regardless.
  if (auto* anim = findViewByName(dialog, "nodeTitleAnim")) {
    if (auto* title = findViewByName<engine::Sprite>(*anim, "sprite_alert_title")) title->setSpriteFrame(frame);
    playCsbNodeAnim(*anim, kTitleStarTimeline, 1, true);
  }
  dialog.setScale(0.01f);
  dialog.runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 0.95f),
                                            engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1)));
}

void setLvupGuideAnimation(engine::Node& node, bool on) {
  node.stopAllActions();
  if (!on) {
    node.setVisible(false);
    return;
  }
  // The moves below are relative and a stop can leave the node mid-bob, so each start resets y; it
  // then swings between 3 and -3.
  node.setPositionY(3);
  node.setVisible(true);
  node.runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(0.3f, {0, -6}), engine::MoveBy::create(0.3f, {0, 6}))));
}

std::shared_ptr<uikit::NetImage> convertCcsNodeToNetImage(engine::Node& node, const std::string& url,
                                                          std::optional<engine::Size> size,
                                                          std::optional<std::string> defaultPicture) {
  engine::Node* parent = node.getParent();
  if (!parent) return nullptr;
  auto image = uikit::NetImage::create(url, defaultPicture.value_or(std::string(uikit::kDefaultNetImagePicture)));
  // The node's scale is copied as well, so a given width of 100 at scale 0.5 shows as 50.
  image->setContentSize(size.value_or(node.getContentSize()));
  image->setOpacity(node.getOpacity());
  image->setPosition(node.getPosition());
  image->setScaleX(node.getScaleX());
  image->setScaleY(node.getScaleY());
  image->setAnchorPoint(node.getAnchorPoint());
  image->setRotation(node.getRotation());
  std::string name = node.getName();
  parent->addChild(image, node.getLocalZOrder(), name);
  cacheViewByName(*parent, name, *image);
  // Removal comes last because the parent may hold the last reference; callers must not use `node`
  // afterwards unless they own it.
  node.removeFromParent();
  return image;
}

}  // namespace app::ex
