#pragma once
// The egg shop's decisions as plain functions: which egg rows are listed, where the list
// scrolls to, and what each row shows for its egg level against the player's top pet level.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app::views::pet {

inline constexpr float kShopRowPitch = 191;
inline constexpr float kShopCellHeight = 187;
inline constexpr std::int64_t kShopMaxScrollIndex = 93;

// The rows with level <= top and level <= highest - 5, in the table's order.
nlohmann::ordered_json listedEggRows(const nlohmann::ordered_json& rows, std::int64_t top, std::int64_t highest);

// The offset the list takes after a reload that does not keep its place: none for a top level
// of 8 or less (the table view's own), else the row top - 6 (at most 93) fourth from the top,
// kept within the list (never past its last or first row).
std::optional<float> shopScrollOffset(std::int64_t top, std::size_t rows, float viewHeight);

struct ShopRowInput {
  std::int64_t level = 1;      // L
  std::int64_t top = 1;        // T
  double diamondPrice = 0;     // D
  std::int64_t freeEggs = 0;
};

struct ShopRowView {
  bool free = false;           // only the free-egg button
  bool goldEnabled = false;    // price shown; else "labOpen" instead
  bool diamond = false;
  bool askVideo = false;       // the video button may show (the ad record decides)
  bool locked = false;         // "%d级可购买" of L + 5, grey times
  std::string openText;
};

ShopRowView shopRowView(const ShopRowInput& in);

}  // namespace app::views::pet
