#pragma once
// The versions this package was built as. They are the launcher's globals' first values: an
// installed hot update may raise the res version at boot.
#include <string_view>

#include "src/app/AppToLaunch.h"

namespace boot {

inline constexpr std::string_view kAppVersion = app::kLaunchPackagedAppVersion;
inline constexpr int kPackagedResVersion = app::kLaunchPackagedResVersion;

}  // namespace boot
