#pragma once
// Small global helpers: text-to-boolean, the mobile-number test, item icons, picture
// addresses and grid shapes.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace app::ex {

// The same rule as utils::boolWithString.
bool BoolWithString(const nlohmann::ordered_json& value, bool fallback = false);
// Eleven characters: "1", a digit from 3 to 8, nine digits.
bool CheckIsMobile(std::string_view text);
std::string getItemIcon(int itemId);
// "http..." unchanged, anything else under "icon_img/". An empty name takes the fallback;
// with no fallback either, the name comes back as given.
std::optional<std::string> NetImageUrl(std::optional<std::string_view> name,
                                       std::optional<std::string_view> fallback = std::nullopt);
// Count 4: index mod 4; count 2: 0 or 2 for even or odd; none or negative: -1.
int indexToDirection(std::optional<int> index, int count = 4);
// (rows, columns) for `cells` cells at most `perRow` to a row.
std::pair<int, int> BestRowAndColumn(int perRow, int cells);

}  // namespace app::ex
