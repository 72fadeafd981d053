/*
 * Keeps the single slot marqueeMessages reads from, with a fallback that never has a text, so a
 * strip can ask with nothing installed.
 */
#include "src/app/uikit/marquee/MarqueeMessages.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::uikit {
namespace {

class NoMessages final : public MarqueeMessages {
 public:
  std::optional<std::string> getMessage() override { return std::nullopt; }
};

ServiceSlot<MarqueeMessages, WhenMissing::FirstUse>& slot() {
  // Built on the first call, so it does not depend on the order of static initialisation.
  static ServiceSlot<MarqueeMessages, WhenMissing::FirstUse> s(
      "marquee messages", []() -> std::unique_ptr<MarqueeMessages> { return std::make_unique<NoMessages>(); });
  return s;
}

}  // namespace

MarqueeMessages& marqueeMessages() { return slot().get(); }
void installService(MarqueeMessages* messages) { slot().install(messages); }
void replaceService(std::unique_ptr<MarqueeMessages> messages) { slot().replace(std::move(messages)); }

}  // namespace app::uikit
