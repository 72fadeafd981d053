#pragma once
// The desktop answers of the game's bridge as one profile, and the pieces of it that the
// platform profiles reuse.
#include <optional>

#include "src/app/utils/bridge/BridgeTable.h"

namespace app::desktop {

// Every operation of the game's bridge, with the desktop build's answer.
const bridge::Profile& profile();

// Builds that are not release builds, on the "dev" server path: a debug channel above 0 stored
// in the user store replaces the channel.
bridge::HostValue debugChannel(bridge::HostBridge& bridge, bridge::HostValue channel);
// The host's list of numbers, or [0] when it gave none.
bridge::HostValue zeroWhenEmpty(bridge::HostBridge& bridge, bridge::HostValue list);
// An absent uid: the user store's player id.
bridge::Args uidOrStoredPid(const bridge::Args& args);
// The WeChat and QQ shares ask for their app first; without it they report 404 and answer false
// twice. The WeChat shares' type is their last argument.
std::optional<bridge::HostValue> needsWeChat(bridge::HostBridge& bridge, const bridge::Args& args);
std::optional<bridge::HostValue> needsQQ(bridge::HostBridge& bridge, const bridge::Args& args);
// The simulated rewarded-video dialog with the request in the first argument.
void showSimulatedVideo(const bridge::Args& args);

}  // namespace app::desktop
