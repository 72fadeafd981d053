/*
 * Hands out one process-wide message bus from a slot that is itself built on first use, so
 * launchBus needs no setup call before it.
 */
#include "src/app/utils/bridge/LaunchBus.h"

#include "src/app/utils/MsgManager.h"
#include "src/app/utils/ServiceSlot.h"

namespace app::bridge {
namespace {

ServiceSlot<MsgManager, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<MsgManager, WhenMissing::FirstUse> s("launch bus");
  return s;
}

}  // namespace

MsgManager& launchBus() { return slot().get(); }
void installLaunchBus(MsgManager* bus) { slot().install(bus); }

}  // namespace app::bridge
