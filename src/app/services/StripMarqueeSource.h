#pragma once
// The marquee on the marquee manager's notices, shown in a MarqueeStrip. No screen of the game
// adds a strip; the development page of the side modules installs it.
#include "src/app/views/root/MarqueeSource.h"

namespace app {

class StripMarqueeSource final : public views::MarqueeSource {
 public:
  void getMarqueeInfo() override;
  int getMessageCount() override;
  std::shared_ptr<engine::Node> createMarqueeBox(const Value& config) override;
};

}  // namespace app
