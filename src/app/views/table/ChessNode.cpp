#include "src/app/views/table/ChessNode.h"

#include "engine/scene/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/chess/xiangqi/ChessPlay.h"
#include "src/app/models/user/RedValues.h"

namespace app::views::table {

ChessNode::ChessNode(const mvc::ViewArgs& args) {
  if (args.is_object() && args.contains("data") && args["data"].is_object()) data_ = args["data"];
  if (auto root = ex::getCcsViewByName(kLayout).root) addChild(root);
  const std::string prefix = picturePrefix(static_cast<int>(red::intOf(data_, "owner", 0)));
  const std::string kind = red::textOf(data_, "enname");
  const std::pair<const char*, const char*> pictures[] = {
      {"img_normal", ".png"}, {"img_luoxia", "_luoxia.png"}, {"img_taiqi", "_taiqi.png"}};
  for (const auto& [name, suffix] : pictures)
    if (auto* image = part(name)) image->loadTexture(prefix + kind + suffix, engine::ui::TextureResType::Plist);
  reset();
}

std::string ChessNode::picturePrefix(int owner) { return owner == xiangqi::QI_HEIZI ? "qipan_hei_" : "qipan_hong_"; }

engine::ui::ImageView* ChessNode::part(const char* name) const {
  return ex::findViewByName<engine::ui::ImageView>(*const_cast<ChessNode*>(this), name);
}

void ChessNode::reset() {
  for (const char* name : {"img_shadow", "img_luoxia", "img_hint"})
    if (auto* image = part(name)) image->setVisible(false);
  if (auto* normal = part("img_normal")) normal->setVisible(true);
  setLocalZOrder(0);
}

void ChessNode::onSelected() {
  if (auto* luoxia = part("img_luoxia")) luoxia->setVisible(true);
  stopAllActions();
  ex::performWithDelay(*this, [this] {
    if (auto* normal = part("img_normal")) normal->setVisible(false);
    if (auto* shadow = part("img_shadow")) shadow->setVisible(true);
  }, kShadowDelay);
}

void ChessNode::onCancelSelected() {
  // A pending switch to the picked-up look must not come after the cancel.
  stopAllActions();
  if (auto* normal = part("img_normal")) normal->setVisible(true);
  for (const char* name : {"img_luoxia", "img_shadow"})
    if (auto* image = part(name)) image->setVisible(false);
}

void ChessNode::onMoveTo(engine::Vec2 to, Value step, MoveCallback callback) {
  stopAllActions();
  runAction(engine::Sequence::create(
      engine::MoveTo::create(kMoveTime, to), engine::CallFunc::create([this, step = std::move(step), callback] {
        reset();
        if (callback) callback(step);
      })));
}

}  // namespace app::views::table
