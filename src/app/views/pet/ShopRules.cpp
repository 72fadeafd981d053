/*
 * Works out the egg shop's list, its scroll position and each row's offers from plain numbers,
 * with no access to nodes or player data. The three functions share no state, so the caller passes
 * in fresh values on each reload.
 */
#include "src/app/views/pet/ShopRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "src/app/models/user/RedValues.h"

namespace app::views::pet {

nlohmann::ordered_json listedEggRows(const nlohmann::ordered_json& rows, std::int64_t top, std::int64_t highest) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  if (!rows.is_array()) return out;
  for (const auto& row : rows) {
    if (!red::hasNumber(row, "level")) continue;
    const std::int64_t level = red::intOf(row, "level", 0);
    // With a highest level of 50, eggs above level 45 are never listed, whatever the player's top.
    if (level <= top && level <= highest - 5) out.push_back(row);
  }
  return out;
}

std::optional<float> shopScrollOffset(std::int64_t top, std::size_t rows, float viewHeight) {
  if (top <= 8) return std::nullopt;
  const auto n = static_cast<float>(rows);
  const float content = kShopRowPitch * n;
  // A short list is aligned to the top: 3 rows in a view of 900 give 900 - 573 = 327. This also
  // keeps the clamp's lower bound below its upper one.
  if (!(viewHeight < content)) return viewHeight - content;
  const auto k = static_cast<float>(std::min<std::int64_t>(top - 6, kShopMaxScrollIndex));
  const float v = std::ceil(viewHeight / kShopRowPitch);
  const float offset = -(n - (k + v - 3)) * kShopRowPitch;
  // A high level in a short list would scroll past the last row and leave a blank band.
  return std::clamp(offset, viewHeight - content, 0.0f);
}

ShopRowView shopRowView(const ShopRowInput& in) {
  ShopRowView v;
  const std::int64_t L = in.level, T = in.top;
  if (in.freeEggs > 0) {
    v.free = true;
    return v;
  }
  // For a top level of 20, gold buys levels 1 to 15, diamonds 14 and 15, a video 13, and 16 to 20
  // are locked.
  v.goldEnabled = L == 1 || L <= T - 5;
  v.diamond = T - 6 <= L && L <= T - 5 && in.diamondPrice > 0;
  v.askVideo = L == T - 7;
  v.locked = T - 4 <= L && L <= T;
  if (v.locked) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld级可购买", static_cast<long long>(L + 5));
    v.openText = text;
  }
  return v;
}

}  // namespace app::views::pet
