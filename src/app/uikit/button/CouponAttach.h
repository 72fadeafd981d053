#pragma once
// Coupon badge presets for purchase buttons: each attaches the badge component, ties the
// badge to the button's enabled state (all but the store's) and shows the badge for the goods
// with its preset scale, offsets (x from the left edge, y down from the top) and font size.
#include <functional>
#include <optional>

#include "src/app/views/side/CouponButtonProtocal.h"

namespace app::uikit {

struct CouponPreset {
  float scale, x, y, fontSize;
  bool bindToEnabled = true;
};

inline constexpr CouponPreset kCouponA1{0.84f, 27, 33, 16};
inline constexpr CouponPreset kCouponA2{0.68f, 21, 28, 12};
inline constexpr CouponPreset kCouponP22{1, 26, 34, 18};
inline constexpr CouponPreset kCouponPayType{0.84f, 20, 21, 16};
inline constexpr CouponPreset kCouponStore{0.84f, 25, 31, 16, false};
inline constexpr CouponPreset kCouponCHDF{1, 27, 32, 18};

views::CouponButtonProtocal* addCoupon(engine::Node& button, const std::optional<views::CouponGoods>& goods,
                                       const CouponPreset& preset);

views::CouponButtonProtocal* addCouponForA1(engine::Node& button, const std::optional<views::CouponGoods>& goods);
views::CouponButtonProtocal* addCouponForA2(engine::Node& button, const std::optional<views::CouponGoods>& goods);
views::CouponButtonProtocal* addCouponForP22(engine::Node& button, const std::optional<views::CouponGoods>& goods);
views::CouponButtonProtocal* addCouponForStore(engine::Node& button, const std::optional<views::CouponGoods>& goods);
views::CouponButtonProtocal* addCouponForCHDF(engine::Node& button, const std::optional<views::CouponGoods>& goods);
// The receiver hears the coupon's deduction in yuan (0 without a coupon) whenever it changes.
views::CouponButtonProtocal* addCouponForPayType(engine::Node& button, const std::optional<views::CouponGoods>& goods,
                                                 std::function<void(double yuan)> updateCouponDeductible);

}  // namespace app::uikit
