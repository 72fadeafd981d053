#pragma once
// How the dormant side dialogs read a flag of a record the host or a table sent.
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::views::side {

// True for a present field that is neither null nor false (the host's flags come as booleans
// or numbers).
bool flagOf(const nlohmann::ordered_json& record, std::string_view key);

}  // namespace app::views::side
