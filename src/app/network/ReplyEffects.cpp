/*
 * Keeps one process-wide slot behind the accessor and both install functions, and gives it a
 * factory for a fallback that needs nothing but the clock and the log.
 */
#include "src/app/network/ReplyEffects.h"

#include "src/app/utils/AppLog.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

class ClockOnlyEffects final : public ReplyEffects {
 public:
  void syncTime(double serverTime) override { KVTime::shared().SynTime(serverTime); }
  void endSession() override { print_socket("session ended: logged in elsewhere"); }
  bool debugToastEnabled() override { return false; }
};

ServiceSlot<ReplyEffects, WhenMissing::FirstUse>& slot() {
  // A function-local static is built on the first call, so even a caller running during static
  // initialisation finds the slot constructed.
  static ServiceSlot<ReplyEffects, WhenMissing::FirstUse> s("reply effects", []() -> std::unique_ptr<ReplyEffects> {
    return std::make_unique<ClockOnlyEffects>();
  });
  return s;
}

}  // namespace

ReplyEffects& replyEffects() { return slot().get(); }
void installService(ReplyEffects* effects) { slot().install(effects); }
void replaceService(std::unique_ptr<ReplyEffects> effects) { slot().replace(std::move(effects)); }

}  // namespace app
