/*
 * Shows a small bubble with an egg's level and hatching time over a transparent layer that closes
 * on an outside tap or the back key. The constructor builds the bubble from the row under "data"
 * and centers it; setItemCellRect then moves it next to the tapped egg and keeps it on the screen.
 */
#include "src/app/views/pet/ShopHatchInfoLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/views/pet/PetViewHelpers.h"

namespace app::views::pet {

ShopHatchInfoLayer::ShopHatchInfoLayer(const Value& args) {
  setName("ShopHatchInfoLayer");
  setEnableOutside(true);
  setEnableBackKeyToClose(true);
  addBlockLayer(engine::Color4B{0, 0, 0, 0});
  loadPetDialogSheet();

  // Arguments that are no object, or lack "data", give a null row, and the bubble then shows level
  // 0 and a zero time.
  const Value row = args.is_object() ? args.value("data", Value()) : Value();
  const std::int64_t level = red::intOf(row, "level", 0);
  const double ms = red::hasNumber(row, "hTime") ? row["hTime"].get<double>() : 0;
  // Milliseconds to whole seconds: 90500 gives 90. Negative, infinite or NaN values give 0.
  const std::int64_t seconds = std::isfinite(ms) && ms > 0 ? static_cast<std::int64_t>(ms / 1000) : 0;

  auto bg = engine::ui::Scale9Sprite::create("#alert_bg_block_14.png");
  bg->setContentSize(kBubbleSize);
  // Anchored at the bottom center, so the position set later is the middle of the bubble's lower
  // edge.
  bg->setAnchorPoint({0.5f, 0});
  bubble_ = bg;
  addChild(bubble_, 1);
  ex::TTFLabelParams params;
  params.size = 26;
  params.color = ex::rgb(129, 83, 14);
  params.align = engine::TextHAlign::Center;
  params.text = std::to_string(level) + "级蛋";
  level_ = ex::newTTFLabel(params);
  level_->setAnchorPoint({0.5f, 0.5f});
  level_->setPosition({kBubbleSize.width / 2, kBubbleSize.height * 0.68f});
  bubble_->addChild(level_);
  // The same params serve both labels; only color and text change, while size and alignment carry
  // over.
  params.color = ex::rgb(221, 117, 16);
  params.text = "孵化时间 " + ex::getTimeStr(seconds);
  time_ = ex::newTTFLabel(params);
  time_->setAnchorPoint({0.5f, 0.5f});
  time_->setPosition({kBubbleSize.width / 2, kBubbleSize.height * 0.32f});
  bubble_->addChild(time_);
  // Until a rectangle is given, the bubble stands in the middle of the screen.
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  bubble_->setPosition({screen.width / 2, screen.height / 2});
}

// Expects the rectangle in world coordinates, as the result is converted to this layer's space at
// the end.
void ShopHatchInfoLayer::setItemCellRect(const engine::Rect& rect) {
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  const float half = kBubbleSize.width / 2;
  // Keeps both sides on the screen: a bubble 300 wide on a screen of 720 has its center held
  // between 150 and 570. The inner max keeps the upper bound from falling below the lower one on a
  // narrow screen, which clamp requires.
  const float x = std::clamp(rect.origin.x + rect.size.width / 2, half, std::max(half, screen.width - half));
  float y = rect.origin.y + rect.size.height + kGap;
  // No room above the egg: below it.
  if (y + kBubbleSize.height > screen.height) y = std::max(0.0f, rect.origin.y - kGap - kBubbleSize.height);
  bubble_->setPosition(convertToNodeSpace({x, y}));
}

std::string ShopHatchInfoLayer::getLevelText() const { return level_ ? level_->getString() : std::string(); }
std::string ShopHatchInfoLayer::getTimeText() const { return time_ ? time_->getString() : std::string(); }

}  // namespace app::views::pet
