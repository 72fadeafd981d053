#pragma once
// Installs the application frame's services on the game's own: the views and scenes, the
// login manager, the socket and HTTP clients, the statistics manager. The program calls it once
// before the start-up sequence; tests that want a bare frame leave it out.
#include <string_view>

namespace app {

// Development-build store key of the replies' added delay.
inline constexpr std::string_view kTestNetDelayKey = "testNetDelay";

void installFrameServices();

// The start-up step behind the UI-kit hook: every view class under its name.
void registerAllViews();
// The start-up step behind the network-layer hook: the reply rules and the clients' hooks.
void initNetworkServices();

}  // namespace app
