/*
 * Keeps the start-up steps in one slot that the install and replace functions fill and
 * startUpSteps() reads.
 */
#include "src/app/services/StartUpSteps.h"

#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

// Made by the slot's factory when no steps were given, so callers need no null check.
class NoSteps final : public StartUpSteps {
 public:
  void initNetworkLayer() override {}
  void initUiKit() override {}
};

ServiceSlot<StartUpSteps, WhenMissing::FirstUse>& slot() {
  // A function-local static is built on first call, so the slot is ready however early another
  // file uses it.
  static ServiceSlot<StartUpSteps, WhenMissing::FirstUse> s("start-up steps", []() -> std::unique_ptr<StartUpSteps> {
    return std::make_unique<NoSteps>();
  });
  return s;
}

}  // namespace

StartUpSteps& startUpSteps() { return slot().get(); }
void installService(StartUpSteps* steps) { slot().install(steps); }
void replaceService(std::unique_ptr<StartUpSteps> steps) { slot().replace(std::move(steps)); }

}  // namespace app
