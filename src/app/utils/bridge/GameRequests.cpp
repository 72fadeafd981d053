#include "src/app/utils/bridge/GameRequests.h"

#include "engine/base/Log.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/bridge/SimulatedVideo.h"

namespace app {
namespace {

class UnseenRequests final : public GameRequests {
 public:
  void showAdAlertLayer(const Value& request) override { bridge::SimulatedVideo::start(request); }
  void showTestAd(const Value&) override {}
  void didPay(const Value& result) override { logPaymentResult(result); }
  void playSpeechEffect(std::string_view) override {}
  void playEffect(std::string_view) override {}
};

ServiceSlot<GameRequests, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<GameRequests, WhenMissing::FirstUse> s("game requests", []() -> std::unique_ptr<GameRequests> {
    return std::make_unique<UnseenRequests>();
  });
  return s;
}

}  // namespace

GameRequests& gameRequests() { return slot().get(); }
void installService(GameRequests* requests) { slot().install(requests); }
void replaceService(std::unique_ptr<GameRequests> requests) { slot().replace(std::move(requests)); }

void logPaymentResult(const nlohmann::ordered_json& result) {
  // Only the code is logged, not the rest of the result. The result must be an object, or value()
  // throws; a missing code is written as 0.
  engine::log(engine::LogLevel::Info, "PAY", "payment result code " + result.value("code", nlohmann::ordered_json(0)).dump());
}

}  // namespace app
