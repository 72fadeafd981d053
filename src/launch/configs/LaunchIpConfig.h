#pragma once
// Server addresses and the values the launcher shares with the game. They live in the game's
// app::LaunchGlobals (the game reads them after the hand-over); these are the launcher's names
// for them.
#include <string>
#include <string_view>

#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"

namespace launch {

inline app::LaunchGlobals& launchGlobals() { return app::launchGlobals(); }

// kGameMd5Salt: the key of the resource server's data files (from the keys file).
inline std::string_view kGameMd5Salt() { return app::Keys::shared().gameMd5Salt(); }

// LaunchSrvHeader followed directly by LaunchSrvPath; empty while the header is unknown.
inline std::string paramHttpUrlFor(const app::LaunchGlobals& g) {
  return g.srvHeader.empty() ? std::string() : g.srvHeader + g.srvPath;
}

}  // namespace launch
