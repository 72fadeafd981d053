/*
 * Keeps one guide progress object for the whole program in a slot that both public functions
 * share. Until another object is put in, the slot makes a NoGuide on first use.
 */
#include "src/app/views/root/GuideProgress.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

class NoGuide final : public GuideProgress {
 public:
  bool isValidCurGuideStep(int, int) override { return false; }
  bool isGuideOpen() override { return false; }
  bool isMainlineGuideFinish() override { return false; }
  void saveGuideStepState(int, int, bool) override {}
  std::optional<Value> getGameTutorialGuideInfoById(int) override { return std::nullopt; }
};

// Being a function-local static, the slot is built on the first call, whatever order other globals
// start in.
ServiceSlot<GuideProgress, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<GuideProgress, WhenMissing::FirstUse> s("guide progress", []() -> std::unique_ptr<GuideProgress> {
    return std::make_unique<NoGuide>();
  });
  return s;
}

}  // namespace

GuideProgress& guideProgress() { return slot().get(); }
void replaceService(std::unique_ptr<GuideProgress> progress) { slot().replace(std::move(progress)); }

}  // namespace app::views
