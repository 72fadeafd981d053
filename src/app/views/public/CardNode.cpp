/*
 * Shows one card as a picture from a sprite sheet, with a cover for its back and two alternative
 * wild marks. Both constructors fill the data and scale and then call build, which loads the views
 * and ends in reloadView; resetData later repeats only that last step. The views stay null if the
 * layout fails to load, so each use tests them first.
 */
#include "src/app/views/public/CardNode.h"

#include <algorithm>
#include <cmath>

#include "engine/art/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/JsonFields.h"
#include "src/app/views/public/GroupNode.h"

namespace app::views {

using engine::ui::ImageView;

CardNode::CardNode(const mvc::ViewArgs& args) {
  if (args.is_object()) {
    const auto it = args.find("scale");
    if (it != args.end() && it->is_number()) {
      const double s = it->get<double>();
      // A scale that is not finite, not positive or above 10 is ignored, and the member keeps its
      // default.
      if (std::isfinite(s) && s > 0 && s <= 10) scale_ = static_cast<float>(s);
    }
    data_ = cardFromJson(args.value("data", mvc::ViewArgs()));
  }
  build();
}

CardNode::CardNode(std::optional<rummy::Card> data, float scale) : data_(std::move(data)), scale_(scale) { build(); }

std::optional<rummy::Card> CardNode::cardFromJson(const mvc::ViewArgs& data) {
  if (!data.is_object()) return std::nullopt;
  const std::int64_t id = fields::intOf(data, "ID");
  // Clamped before narrowing to int: 4294967297 would otherwise turn into 1 and could pass as
  // another card. Here it is looked up as 1000.
  if (!rummy::CardDeck::has(static_cast<int>(std::clamp<std::int64_t>(id, 0, 1000)))) return std::nullopt;
  rummy::Card c;
  c.ID = static_cast<int>(id);
  c.color = static_cast<int>(std::clamp<std::int64_t>(fields::intOf(data, "color"), 0, 6));
  c.point = static_cast<int>(std::clamp<std::int64_t>(fields::intOf(data, "point"), 0, 16));
  // A missing laiColor takes the card's own colour, already clamped.
  c.laiColor = static_cast<int>(std::clamp<std::int64_t>(fields::intOf(data, "laiColor", c.color), 0, 6));
  c.isAce = c.point == 1;
  return c;
}

void CardNode::build() {
  setName("CardNode");
  setContentSize(kSize);
  setAnchorPoint({0.5f, 0.5f});
  // Loaded before reloadView runs, which picks the card's picture by its frame name.
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kCardSheet);
  if (auto root = ex::getCcsViewByName(kCardNodeLayout).root) {
    root->setPosition({kSize.width / 2, kSize.height / 2});
    addChild(root);
    imgSprite_ = ex::findViewByName<ImageView>(*root, "imgSprite");
    imgBack_ = ex::findViewByName<ImageView>(*root, "imgBack");
    imgLaizi1_ = ex::findViewByName<ImageView>(*root, "imgLaizi1");
    imgLaizi2_ = ex::findViewByName<ImageView>(*root, "imgLaizi2");
  }
  reloadView();
}

void CardNode::resetData(std::optional<rummy::Card> data) {
  data_ = std::move(data);
  reloadView();
}

// A card without data is only hidden. Otherwise both wild marks are cleared, so showLaiFlag must
// be called again after resetData; the cover is left alone, so a card lying face down stays so.
void CardNode::reloadView() {
  if (!data_) {
    setVisible(false);
    return;
  }
  setVisible(true);
  if (imgSprite_) imgSprite_->loadTexture("card-" + std::to_string(pictureNumberOf(data_->ID)) + ".png",
                                          engine::ui::TextureResType::Plist);
  if (imgLaizi1_) imgLaizi1_->setVisible(false);
  if (imgLaizi2_) imgLaizi2_->setVisible(false);
  setScale(scale_);
}

void CardNode::setGroup(GroupNode* group) { group_ = engine::WeakRef<engine::Node>(group); }

// Null when the weak reference is empty or the node is not a GroupNode.
GroupNode* CardNode::getGroup() const { return dynamic_cast<GroupNode*>(group_.get()); }

void CardNode::showFront() {
  if (imgBack_) imgBack_->setVisible(false);
}

void CardNode::showBack() {
  if (imgBack_) imgBack_->setVisible(true);
}

// Without a cover view the card counts as face up.
bool CardNode::isFaceUp() const { return !imgBack_ || !imgBack_->isVisible(); }

// At most one mark shows: the first for true, the second for false or no value. A card that is not
// wild gets neither, whatever is passed.
void CardNode::showLaiFlag(std::optional<bool> on) {
  // A printed joker is known by its id, never by its point.
  const bool wild = data_ && data_->laiColor > 4 && !rummy::isPrintedJoker(data_->ID);
  const bool first = on.value_or(false);
  if (imgLaizi1_) imgLaizi1_->setVisible(wild && first);
  if (imgLaizi2_) imgLaizi2_->setVisible(wild && !first);
}

bool CardNode::isLaiFlagShown() const {
  return (imgLaizi1_ && imgLaizi1_->isVisible()) || (imgLaizi2_ && imgLaizi2_->isVisible());
}

}  // namespace app::views
