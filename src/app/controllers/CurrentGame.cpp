/*
 * Keeps the one process-wide slot behind currentGame(): both service functions act on the same
 * slot, and its factory makes a NoGame, which logs each call and ends nothing.
 */
#include "src/app/controllers/CurrentGame.h"

#include "src/app/utils/AppLog.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

class NoGame final : public CurrentGame {
 public:
  void didUserLeaveTable() override { print_app("didUserLeaveTable: no game"); }
  void didUserDrop() override { print_app("didUserDrop: no game"); }
};

ServiceSlot<CurrentGame, WhenMissing::FirstUse>& slot() {
  // A function-local static is built on the first call, so code running during static
  // initialisation also finds it constructed.
  static ServiceSlot<CurrentGame, WhenMissing::FirstUse> s("current game", []() -> std::unique_ptr<CurrentGame> {
    return std::make_unique<NoGame>();
  });
  return s;
}

}  // namespace

CurrentGame& currentGame() { return slot().get(); }
void installService(CurrentGame* game) { slot().install(game); }
void replaceService(std::unique_ptr<CurrentGame> game) { slot().replace(std::move(game)); }

}  // namespace app
