#pragma once
// Masks secrets before anything reaches a log: tickets, sessions, tokens and passwords,
// signatures, ID numbers, real names and payout accounts.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

inline constexpr std::string_view kRedactedMark = "***";

// Whether values stored under this key are secret (case and '_' do not matter).
bool isSecretKey(std::string_view key);
// A copy with the value of every secret member, at any depth, replaced by the mark.
nlohmann::ordered_json redacted(const nlohmann::ordered_json& value);
// Masks the values of secret keys written as JSON members ("ticket": "...") or as form or query
// pairs (ticket=...&) anywhere in a text.
std::string redactText(std::string_view text);

}  // namespace app
