#pragma once
// What the host bridges ask the game to do: show the desktop's ad stand-ins, take a payment
// result and play a sound. app_main installs the one that does it on the screens and the audio
// manager; until then the simulated video plays unseen, no test ad shows, a payment result is
// logged and sounds are silent.
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class GameRequests {
 public:
  using Value = nlohmann::ordered_json;

  virtual ~GameRequests() = default;
  // The simulated rewarded-video dialog (showAdAlertLayer of the alert root).
  virtual void showAdAlertLayer(const Value& request) = 0;
  // The desktop's stand-in for a native ad or banner {positionId, adType} (the test ad node).
  virtual void showTestAd(const Value& request) = 0;
  // didPay of the user manager.
  virtual void didPay(const Value& result) = 0;
  // playSpeechEffect (full effect volume, whatever the sound setting) and playEffect.
  virtual void playSpeechEffect(std::string_view path) = 0;
  virtual void playEffect(std::string_view path) = 0;
};

GameRequests& gameRequests();
// app_main's object (not owned); null takes it down.
void installService(GameRequests* requests);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<GameRequests> requests);

// What happens to a payment result while the game has not installed its own: a log line.
void logPaymentResult(const nlohmann::ordered_json& result);

}  // namespace app
