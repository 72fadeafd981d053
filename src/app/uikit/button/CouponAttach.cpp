/*
 * Attaches a coupon badge to a button by getting the badge component from the node, binding it to
 * the button where asked, then giving it the goods and the layout numbers. The one-line helpers
 * differ only in the preset they forward to addCoupon. The pay-type helper repeats those steps
 * itself, because its callback has to be set in between.
 */
#include "src/app/uikit/button/CouponAttach.h"

namespace app::uikit {

using views::CouponButtonProtocal;
using views::CouponGoods;

CouponButtonProtocal* addCoupon(engine::Node& button, const std::optional<CouponGoods>& goods,
                                const CouponPreset& preset) {
  auto* coupon = CouponButtonProtocal::exportMethods(button);
  if (preset.bindToEnabled) coupon->bindingShowAndEnabled();
  coupon->resetGoodsDataForCoupon(goods, preset.scale, preset.x, preset.y, preset.fontSize);
  return coupon;
}

CouponButtonProtocal* addCouponForA1(engine::Node& b, const std::optional<CouponGoods>& g) { return addCoupon(b, g, kCouponA1); }
CouponButtonProtocal* addCouponForA2(engine::Node& b, const std::optional<CouponGoods>& g) { return addCoupon(b, g, kCouponA2); }
CouponButtonProtocal* addCouponForP22(engine::Node& b, const std::optional<CouponGoods>& g) { return addCoupon(b, g, kCouponP22); }
CouponButtonProtocal* addCouponForStore(engine::Node& b, const std::optional<CouponGoods>& g) {
  return addCoupon(b, g, kCouponStore);
}
CouponButtonProtocal* addCouponForCHDF(engine::Node& b, const std::optional<CouponGoods>& g) {
  return addCoupon(b, g, kCouponCHDF);
}

CouponButtonProtocal* addCouponForPayType(engine::Node& button, const std::optional<CouponGoods>& goods,
                                          std::function<void(double yuan)> receiver) {
  auto* coupon = CouponButtonProtocal::exportMethods(button);
  if (receiver) {
    // Set before the goods are, so a coupon change reported during resetGoodsDataForCoupon already
    // reaches the receiver.
    coupon->setUpdateCouponCallback([receiver = std::move(receiver)](const std::optional<views::CouponItem>& item) {
      std::int64_t fen = item ? views::couponSource().getCouponDeductible(item->id) : 0;
      // Divided as a double to keep the fraction: 1250 fen arrives as 12.5 yuan.
      receiver(static_cast<double>(fen) / 100);
    });
  }
  // Bound without reading kCouponPayType.bindToEnabled, so changing that flag has no effect here.
  coupon->bindingShowAndEnabled();
  coupon->resetGoodsDataForCoupon(goods, kCouponPayType.scale, kCouponPayType.x, kCouponPayType.y,
                                  kCouponPayType.fontSize);
  return coupon;
}

}  // namespace app::uikit
