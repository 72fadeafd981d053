/*
 * Keeps the program's marquee source in one slot, which callers read through marqueeSource() and
 * which installService and replaceService change. The fallback given to the slot counts no
 * messages and makes no strip, so code that asks for a strip must handle null.
 */
#include "src/app/views/root/MarqueeSource.h"

#include "engine/scene/Node.h"
#include "src/app/configs/UmengConfig.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

class NoMarquee final : public MarqueeSource {
 public:
  void getMarqueeInfo() override {}
  int getMessageCount() override { return 0; }
  std::shared_ptr<engine::Node> createMarqueeBox(const Value&) override { return nullptr; }
  bool canShowMarquee() override { return false; }
};

ServiceSlot<MarqueeSource, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<MarqueeSource, WhenMissing::FirstUse> s("marquee source", []() -> std::unique_ptr<MarqueeSource> {
    return std::make_unique<NoMarquee>();
  });
  return s;
}

}  // namespace

bool MarqueeSource::canShowMarquee() {
  auto& params = gParamsManager();
  // All three conditions must hold. An empty isRdOpen() counts as off, so the marquee stays hidden
  // until that state is known to be true.
  return params.getBoolValueWithVersionCode(kConfigMarqueeOpen) &&
         !params.getBoolValueWithVersionCode(kConfigShenHeOpen) && params.isRdOpen().value_or(false);
}

MarqueeSource& marqueeSource() { return slot().get(); }
void installService(MarqueeSource* source) { slot().install(source); }
void replaceService(std::unique_ptr<MarqueeSource> source) { slot().replace(std::move(source)); }

}  // namespace app::views
