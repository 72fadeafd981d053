#pragma once
// What the bridges ask of the running game: the ad stand-ins on the current screen, the payment
// result, and sounds through the audio manager.
#include "src/app/utils/bridge/GameRequests.h"

namespace app {

class ScreenRequests final : public GameRequests {
 public:
  void showAdAlertLayer(const Value& request) override;
  void showTestAd(const Value& request) override;
  void didPay(const Value& result) override;
  void playSpeechEffect(std::string_view path) override;
  void playEffect(std::string_view path) override;
};

}  // namespace app
