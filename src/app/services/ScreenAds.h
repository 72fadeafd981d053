#pragma once
// The ad manager's screens: the running controller's network check (which shows the network
// alert) and the in-house ad screen on its alert root; the polled network and the log when no
// screen runs.
#include "src/app/models/advertisement/AdScreen.h"

namespace app {

class ScreenAds final : public AdScreen {
 public:
  bool checkNetwork() override;
  void showSelfAd(const nlohmann::ordered_json& request) override;
};

}  // namespace app
