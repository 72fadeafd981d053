#pragma once
// The versions this package was built as. An installed hot update may raise the res version at
// boot (kept in the launcher's globals); the app version never changes within a package.
#include <string_view>

#include "src/app/AppToLaunch.h"

namespace boot {

inline constexpr std::string_view kAppVersion = "1.0";
inline constexpr int kPackagedResVersion = app::kLaunchPackagedResVersion;

}  // namespace boot
