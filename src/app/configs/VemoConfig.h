#pragma once
// Ids of the partner platform.
#include <string_view>

namespace app {

inline constexpr int kVemoActivityId = 136;
inline constexpr std::string_view kVemoButtonIndex = "jili_share";
// Cash-out ways, passed to the host's cash-out account binding.
inline constexpr int kVemoAuthWX = 20000;
inline constexpr int kVemoAuthZFB = 20001;

}  // namespace app
