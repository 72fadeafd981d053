#pragma once
// What the debug menu's action entries do. The dispatcher tests an entry's fields in a fixed
// order and carries out the first one that is set; an entry without one opens its panel.
#include <array>
#include <string>
#include <utility>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::views {

// Present and not false; a number counts as set, 0 included.
bool testEntryFieldSet(const nlohmann::ordered_json& entry, std::string_view field);
// Carries out the entry's first action field; false when it has none.
bool runTestMenuAction(const nlohmann::ordered_json& entry);

// The board as the board loader reads it, after the line "\n当前棋盘格式": "{", then the 12 rows,
// each a tab and the five cells {face-up flag,id} ({0,0} for an empty one), rows joined by ",\n",
// then "\n}". What "输出当前牌局" writes to the "MANAGER" log.
std::string testBoardText(const std::array<std::array<std::pair<int, int>, 5>, 12>& cells);
std::string testBoardText();

// The debug settlement's reason, for which the development server credits nothing.
inline constexpr int kTestSettleReason = 999;
// The ad position of the debug video: it has no award.
inline constexpr int kTestVideoPosition = 99;

}  // namespace app::views
