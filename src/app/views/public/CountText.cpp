/*
 * Turns counts and fen amounts into short display texts. getRmbStr converts its unit to fen and
 * hands over to getCountStr, which settles the special cases and leaves the digits to bandText.
 */
#include "src/app/views/public/CountText.h"

#include <cmath>
#include <cstdio>

#include "src/app/utils/Utils.h"

namespace app::views {
namespace {

constexpr double kWan = 10000;
constexpr double kYi = 100000000;

// A whole number of any size as digits (%.0f never overflows the way %d would).
std::string wholeText(double n) {
  // The largest double has 309 digits, so sign and terminator fit too.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", n);
  return buf;
}

// Up to 9999999 the number is written out; 12345678 gives "1234万+", 99999999 gives "9999万+" and
// 100000000 gives "1亿".
std::string bandText(double count) {
  if (count <= 9999999) return utils::numberText(count);
  const double w = std::floor(count / kWan);
  if (w > 9999) {
    const double y = std::floor(count / kYi);
    return wholeText(y) + (y * kYi == count ? "亿" : "亿+");
  }
  return wholeText(w) + (w * kWan == count ? "万" : "万+");
}

}  // namespace

std::string getCountStr(double count, bool asDays, bool asYuan, bool expiryOnly) {
  if (!std::isfinite(count)) count = 0;
  if (expiryOnly) return count == 0 ? "过期" : "";
  // Dividing before the banding makes the limits count yuan: 1000000000 fen become "1000万元".
  if (asYuan) count /= 100;
  if (asDays) return count > 0 ? bandText(count) + "天" : "过期";
  std::string text = bandText(count);
  if (asYuan) text += "元";
  return text;
}

engine::Color4B getCountColor(double count, bool asDays) {
  if (asDays && !(count > 0)) return {255, 0, 0, 255};
  return {255, 255, 255, 255};
}

std::string getRmbStr(double amount, RmbUnit unit) {
  if (!std::isfinite(amount)) amount = 0;
  double fen = amount;
  if (unit == RmbUnit::RedDiamond) fen = std::floor(amount / 100);
  return getCountStr(fen, false, true);
}

}  // namespace app::views
