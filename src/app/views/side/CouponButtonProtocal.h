#pragma once
// The coupon badge of a purchase button: "减N元" (the deduction in whole yuan) on a small tag
// when the player holds a coupon that applies to the button's goods. The component is a hidden
// child of the button; the badge is another child, at z order 10. Coupon look-ups go through
// the coupon source (CouponSource.h), which holds no coupon in this build, so no badge appears.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "src/app/packages/mvc/NodeBase.h"
#include "src/app/views/side/CouponSource.h"

namespace app::views {

struct CouponGoods {
  bool enableCoupon = false;
  std::optional<double> rmb;  // price in yuan
  bool getEnableCoupon() const { return enableCoupon; }
  std::optional<double> getRmb() const { return rmb; }
};

// "减%d元" of a deduction in fen, rounded down to whole yuan.
std::string couponBadgeText(std::int64_t deductibleFen);

class CouponButtonProtocal : public mvc::NodeBase {
 public:
  static constexpr std::string_view kComponentName = "root";
  static constexpr std::string_view kBadgeName = "couponBadge";
  static constexpr int kBadgeZ = 10;
  using UpdateCallback = std::function<void(const std::optional<CouponItem>&)>;

  // Attaches the component to `button` (once: a second call gives the same component).
  static CouponButtonProtocal* exportMethods(engine::Node& button);
  // The component attached to `button`, or null.
  static CouponButtonProtocal* of(const engine::Node& button);
  const char* getClassName() const override { return "CouponButtonProtocal"; }

  void initCouponParams(float scale, float x, float y, float fontSize);
  void resetGoodsDataForCoupon(std::optional<CouponGoods> goods, float scale, float x, float y, float fontSize);
  void updateGoodsDataForCoupon(std::optional<CouponGoods> goods);
  void updateCoupon();
  const std::optional<CouponItem>& getCouponItemData() const { return couponItemData_; }
  // From now on the badge shows only while the button is enabled (checked every frame, and at
  // once when the badge is built).
  void bindingShowAndEnabled();
  void setUpdateCouponCallback(UpdateCallback fn) { updatecallback_ = std::move(fn); }

  engine::Node* getBadge() const { return badge_.get(); }
  // The deduction in fen of the current coupon (0 without one).
  std::int64_t currentDeductibleFen() const;

  void update(float dt) override;
  void cleanup() override;

 protected:
  void registerMessages() override;

 private:
  engine::Node* button() const { return getParent(); }
  void updateCouponItemData(const std::optional<CouponItem>& item);
  void syncVisibility();

  std::optional<CouponGoods> goodsData_;
  float scale_ = 1, x_ = 0, y_ = 0, fontSize_ = 16;
  std::optional<CouponItem> couponItemData_;
  std::shared_ptr<engine::Node> badge_;
  UpdateCallback updatecallback_;
  bool isBindingShowAndEnabled = false;
};

}  // namespace app::views
