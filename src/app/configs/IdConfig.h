#pragma once
// Network delay grades and page ids of dormant modules.

namespace app {

inline constexpr int kNetInvalid = 0;
inline constexpr int kNetGoodDelay = 1;
inline constexpr int kNetBadDelay = 3;

inline constexpr int kSetting = 1;
inline constexpr int kRules = 2;
inline constexpr int kProblems = 3;
inline constexpr int kAbout = 4;

}  // namespace app
