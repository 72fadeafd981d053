/*
 * Answers coupon look-ups with "none" by default: no item, a deduction of 0 and no icon. The
 * accessor and both install functions share one slot, a function-local static built at the first
 * call, so an installed source is seen by later look-ups.
 */
#include "src/app/views/side/CouponSource.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

class NoCoupons final : public CouponSource {
 public:
  std::optional<CouponItem> getCouponItemDataWithPrice(std::int64_t) override { return std::nullopt; }
  std::int64_t getCouponDeductible(int) override { return 0; }
  std::optional<std::string> couponIcon(int) override { return std::nullopt; }
};

ServiceSlot<CouponSource, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<CouponSource, WhenMissing::FirstUse> s("coupon source", []() -> std::unique_ptr<CouponSource> {
    return std::make_unique<NoCoupons>();
  });
  return s;
}

}  // namespace

CouponSource& couponSource() { return slot().get(); }
void installService(CouponSource* source) { slot().install(source); }
void replaceService(std::unique_ptr<CouponSource> source) { slot().replace(std::move(source)); }

}  // namespace app::views
