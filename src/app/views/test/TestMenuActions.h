#pragma once
// What the debug menu's action entries do. The dispatcher tests an entry's fields in a fixed
// order and carries out the first one that is set; an entry without one opens its panel.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::views {

// Present and not false; a number counts as set, 0 included.
bool testEntryFieldSet(const nlohmann::ordered_json& entry, std::string_view field);
// Carries out the entry's first action field; false when it has none.
bool runTestMenuAction(const nlohmann::ordered_json& entry);

// The debug settlement's reason, for which the development server credits nothing.
inline constexpr int kTestSettleReason = 999;
// The ad position of the debug video: it has no award.
inline constexpr int kTestVideoPosition = 99;

}  // namespace app::views
