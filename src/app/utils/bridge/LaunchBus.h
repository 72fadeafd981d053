#pragma once
// The launcher's bus, beside the game's (MsgManager::shared()): the launcher's update messages
// and the host's update events travel on it. It exists from its first use; a test installs a
// bus of its own to hear them.
namespace app {

class MsgManager;

namespace bridge {

MsgManager& launchBus();
// A bus of the caller's (not owned) in place of the launcher's own; null goes back to it.
void installLaunchBus(MsgManager* bus);

}  // namespace bridge

}  // namespace app
