#pragma once
// What the bag and item managers would answer about the player's coupons. This build has no such
// managers and installs none: the stand-in holds no coupon, so no badge appears.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app::views {

struct CouponItem {
  int id = 0;
  bool operator==(const CouponItem&) const = default;
};

class CouponSource {
 public:
  virtual ~CouponSource() = default;
  // The coupon that applies to a price in fen; none: no badge.
  virtual std::optional<CouponItem> getCouponItemDataWithPrice(std::int64_t priceFen) = 0;
  virtual std::int64_t getCouponDeductible(int couponId) = 0;
  // The coupon's picture from its item configuration; none: no such record, no badge.
  virtual std::optional<std::string> couponIcon(int couponId) = 0;
};

CouponSource& couponSource();
// An object of its own (not owned); null takes it down.
void installService(CouponSource* source);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<CouponSource> source);

}  // namespace app::views
