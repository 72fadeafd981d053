// The ad manager's three services: their slots, the screens' stand-in, and the account's and
// the reports' own answers.
#include "src/app/models/advertisement/AdAccount.h"
#include "src/app/models/advertisement/AdReports.h"
#include "src/app/models/advertisement/AdScreen.h"
#include "src/app/models/st/STManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/NetworkManager.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {
namespace {

// Serves while no screen is installed. It stays in the slot as an ordinary AdScreen, so callers
// need no null check and no separate path for a program without screens.
class PolledAdScreen final : public AdScreen {
 public:
  // Status 0 is the one value read as no network. Unlike the screens' own check, this one raises
  // no alert.
  bool checkNetwork() override { return gNetworkManager().getNetStatus() != 0; }
  void showSelfAd(const nlohmann::ordered_json&) override { print_manager("AdManager: no in-house ad screen to show"); }
};

ServiceSlot<AdScreen, WhenMissing::FirstUse>& screenSlot() {
  // A function-local static is built on the first call, so the slot is ready even when another
  // file's start-up code asks for it first.
  static ServiceSlot<AdScreen, WhenMissing::FirstUse> s(
      "ad screen", []() -> std::unique_ptr<AdScreen> { return std::make_unique<PolledAdScreen>(); });
  return s;
}

ServiceSlot<AdAccount, WhenMissing::FirstUse>& accountSlot() {
  static ServiceSlot<AdAccount, WhenMissing::FirstUse> s("ad account");
  return s;
}

ServiceSlot<AdReports, WhenMissing::FirstUse>& reportsSlot() {
  static ServiceSlot<AdReports, WhenMissing::FirstUse> s("ad reports");
  return s;
}

}  // namespace

void AdReports::funnel(const std::string& key, int status, const std::string& text, const Value& sdkId) {
  // An empty key goes out as JSON null, which keeps "no award data" apart from a key that is a
  // real string.
  gKVSTMgr().stLERmbFuncActived(key.empty() ? Value() : Value(key), status, text, sdkId);
}

void AdReports::note(std::string_view stage, const std::string& key, const Value& event) {
  // A missing field, or an event that is not an object, gives null, so the note is still sent with
  // its other values.
  auto field = [&event](std::string_view name) {
    if (!event.is_object()) return Value();
    const auto it = event.find(name);
    return it == event.end() ? Value() : *it;
  };
  gKVSTMgr().setSDKMsg(std::string(stage), field("code"), key, field("sdkId"));
}

int AdAccount::registerDay() {
  const int64_t now = KVTime::shared().GetCurrentTime();
  const Value stored = UserDefaultManager::shared().getValueForKey("registerTime", nullptr);
  // A missing, non-numeric or non-positive registration time is replaced by the current time, so a
  // difference of 0 days gives day 1.
  const int64_t t = stored.is_number() ? stored.get<int64_t>() : now;
  return static_cast<int>(KVTime::getDeltaDay(now, t > 0 ? t : now) + 1);
}

bool AdAccount::sendOpenAd(const Value& data, Reply onReply) {
  // The reply is moved into the callback because the answer comes after this call has returned.
  // The caller gets only the code and the response model.
  return gSocketClient().sendGameServer(
      data, [onReply = std::move(onReply)](RequestBase& r) { onReply(r.getCode(), r.getResponseModel()); }, "OpenAd");
}

AdScreen& adScreen() { return screenSlot().get(); }
void installService(AdScreen* screen) { screenSlot().install(screen); }
void replaceService(std::unique_ptr<AdScreen> screen) { screenSlot().replace(std::move(screen)); }

AdAccount& adAccount() { return accountSlot().get(); }
void installService(AdAccount* account) { accountSlot().install(account); }
void replaceService(std::unique_ptr<AdAccount> account) { accountSlot().replace(std::move(account)); }

AdReports& adReports() { return reportsSlot().get(); }
void replaceService(std::unique_ptr<AdReports> reports) { reportsSlot().replace(std::move(reports)); }

}  // namespace app
