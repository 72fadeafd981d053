/*
 * Hangs a coupon badge on a button through a hidden child component that keeps the goods, the
 * layout numbers and the coupon found for them. The public reset and update calls all end in
 * updateCouponItemData, which drops the old badge and builds a new one when the coupon source
 * gives both an item and an icon. Visibility is a separate step: once binding is switched on,
 * syncVisibility copies the button's enabled state to the badge at each update.
 */
#include "src/app/views/side/CouponButtonProtocal.h"

#include <cmath>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"
#include "src/app/ex/DisplayEx.h"
#include "engine/scene/Sprite.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/button/KVButton.h"

namespace app::views {

namespace {

// The button's own enabled state, when it has one.
std::optional<bool> enabledOf(const engine::Node& node) {
  // A node that is neither kind gives nullopt, which syncVisibility takes as "leave the badge as
  // it is" rather than as disabled.
  if (auto* b = dynamic_cast<const uikit::KVButton*>(&node)) return b->getEnabled();
  if (auto* w = dynamic_cast<const engine::ui::Widget*>(&node)) return w->isEnabled();
  return std::nullopt;
}

}  // namespace

std::string couponBadgeText(std::int64_t fen) {
  // Integer division cuts toward zero, so negative amounts are rounded down by hand: 1250 gives
  // 12, and -150 gives -((150 + 99) / 100) = -2.
  std::int64_t yuan = fen >= 0 ? fen / 100 : -((-fen + 99) / 100);
  return "减" + std::to_string(yuan) + "元";
}

CouponButtonProtocal* CouponButtonProtocal::exportMethods(engine::Node& button) {
  if (auto* existing = of(button)) return existing;
  auto component = std::make_shared<CouponButtonProtocal>();
  component->setName(std::string(kComponentName));
  component->setVisible(false);  // draws nothing itself; the badge is the button's child
  auto* raw = component.get();
  // The button's child list takes ownership, so the returned raw pointer is good only while the
  // component stays attached.
  button.addChild(component);
  raw->scheduleUpdate();
  return raw;
}

CouponButtonProtocal* CouponButtonProtocal::of(const engine::Node& button) {
  for (const auto& child : button.getChildren()) {
    if (auto* c = dynamic_cast<CouponButtonProtocal*>(child.get())) return c;
  }
  return nullptr;
}

void CouponButtonProtocal::initCouponParams(float scale, float x, float y, float fontSize) {
  scale_ = scale;
  x_ = x;
  y_ = y;
  fontSize_ = fontSize;
}

void CouponButtonProtocal::resetGoodsDataForCoupon(std::optional<CouponGoods> goods, float scale, float x, float y,
                                                   float fontSize) {
  initCouponParams(scale, x, y, fontSize);
  goodsData_ = std::move(goods);
  if (!goodsData_ || !goodsData_->getEnableCoupon()) {
    updateCouponItemData(std::nullopt);
    return;
  }
  // Rounding matters because yuan prices are binary fractions: 0.29 * 100 comes out just under 29
  // and a plain cast would give 28 fen. Goods without a price are looked up at 0 fen.
  auto fen = static_cast<std::int64_t>(std::llround(goodsData_->getRmb().value_or(0) * 100));
  updateCouponItemData(couponSource().getCouponItemDataWithPrice(fen));
}

void CouponButtonProtocal::updateGoodsDataForCoupon(std::optional<CouponGoods> goods) {
  resetGoodsDataForCoupon(std::move(goods), scale_, x_, y_, fontSize_);
}

void CouponButtonProtocal::updateCoupon() { resetGoodsDataForCoupon(goodsData_, scale_, x_, y_, fontSize_); }

std::int64_t CouponButtonProtocal::currentDeductibleFen() const {
  return couponItemData_ ? couponSource().getCouponDeductible(couponItemData_->id) : 0;
}

void CouponButtonProtocal::updateCouponItemData(const std::optional<CouponItem>& item) {
  // The callback fires only when the item changes, and before the new one is stored, so
  // getCouponItemData still returns the previous coupon inside it.
  if (item != couponItemData_ && updatecallback_) updatecallback_(item);
  couponItemData_ = item;
  // The old badge goes before any early return below, so losing the coupon or its icon also takes
  // the badge off the button.
  if (badge_) badge_->removeFromParent();
  badge_.reset();
  auto* host = button();
  if (!item || !host) return;
  std::optional<std::string> icon = couponSource().couponIcon(item->id);
  if (!icon) return;

  auto badge = std::make_shared<engine::Node>();
  badge->setName(std::string(kBadgeName));
  if (!icon->empty()) {
    auto picture = ex::newSprite(*icon);
    picture->setAnchorPoint({1, 0});
    picture->setPosition(-10, -30);
    badge->addChild(picture, 0);
  }
  auto tag = std::make_shared<engine::Node>();
  tag->setScale(scale_);
  auto bg = ex::newSprite("#btn_icon_coupon_bg.png");
  bg->setAnchorPoint({1, 0});
  bg->setPosition(43, -43);
  tag->addChild(bg);
  badge->addChild(tag, 1);
  ex::TTFLabelParams params;
  params.text = couponBadgeText(currentDeductibleFen());
  params.size = fontSize_;
  params.color = engine::Color4B{255, 255, 255, 255};
  auto label = ex::newKVLable(params);
  label->enableOutline({39, 89, 0, 255}, 2);
  label->setRotation(-45);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(0, 0);
  badge->addChild(label, 2);

  // y_ is measured down from the button's top edge: with a height of 80 and y_ of 10 the badge
  // sits at 70.
  badge->setPosition(x_, host->getContentSize().height - y_);
  host->addChild(badge, kBadgeZ);
  badge_ = std::move(badge);
  syncVisibility();
}

void CouponButtonProtocal::bindingShowAndEnabled() {
  isBindingShowAndEnabled = true;
  syncVisibility();
}

void CouponButtonProtocal::syncVisibility() {
  if (!badge_ || !isBindingShowAndEnabled || !button()) return;
  if (auto enabled = enabledOf(*button())) badge_->setVisible(*enabled);
}

void CouponButtonProtocal::update(float) { syncVisibility(); }

void CouponButtonProtocal::registerMessages() {
  regMsg(*this, [this](const MsgEvent&) { updateCoupon(); }, "onPublishUserItems");
}

void CouponButtonProtocal::cleanup() {
  // The message handler captures this, so it is unregistered before the base class cleans up.
  unregAllMsg(*this);
  NodeBase::cleanup();
}

}  // namespace app::views
