#pragma once
// The marquee strip as the scene root layer drives it (StripMarqueeSource makes it on the
// marquee manager's notices; no screen of the game adds a strip).
#include "src/app/uikit/marquee/MarqueeBox.h"
#include "src/app/views/root/MarqueeSource.h"

namespace app::views {

class MarqueeStrip : public uikit::MarqueeBox, public MarqueeBoxProtocol {
 public:
  using uikit::MarqueeBox::MarqueeBox;
  const char* getClassName() const override { return "MarqueeStrip"; }
  void showMessage() override { MarqueeBox::showMessage(); }
  bool isShowing() const override { return MarqueeBox::isShowing(); }
  void clearShowContent() override { MarqueeBox::clearShowContent(); }
  void stopScroll() override { MarqueeBox::stopScroll(); }
};

// The strip's {speed, size} of a box configuration (other keys ignored).
uikit::MarqueeBoxOptions marqueeOptions(const nlohmann::ordered_json& config);

}  // namespace app::views
