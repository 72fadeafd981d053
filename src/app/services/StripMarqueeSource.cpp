/*
 * Serves the marquee's requests from the marquee manager, and builds a new strip from the config
 * on every call; the returned pointer is the caller's to keep.
 */
#include "src/app/services/StripMarqueeSource.h"

#include "src/app/models/marquee/MarqueeManager.h"
#include "src/app/views/root/MarqueeStrip.h"

namespace app {

void StripMarqueeSource::getMarqueeInfo() { getMarqueeManager().getMarqueeInfo(); }
int StripMarqueeSource::getMessageCount() { return static_cast<int>(getMarqueeManager().getMessageCount()); }

std::shared_ptr<engine::Node> StripMarqueeSource::createMarqueeBox(const Value& config) {
  return std::make_shared<views::MarqueeStrip>(views::marqueeOptions(config));
}

}  // namespace app
