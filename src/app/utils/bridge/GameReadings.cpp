#include "src/app/utils/bridge/GameReadings.h"

#include "src/app/AppToLaunch.h"
#include "src/app/utils/JsonFields.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

constexpr int kPackagedResVersion = 100001;

class FreshReadings final : public GameReadings {
 public:
  std::optional<Value> userValue(std::string_view) override { return std::nullopt; }
  std::optional<Value> launchStoreValue(std::string_view key) override {
    Value v = appToLaunch().getValueForKey(key);
    // The facade answers with a JSON value, so null is turned into "none" here; callers cannot
    // tell a stored null from an absent key.
    if (v.is_null()) return std::nullopt;
    return v;
  }
  std::string launchSrvPath() override { return {}; }
  std::optional<std::int64_t> launchDeviceNo() override { return std::nullopt; }
  int resVersion() override { return kPackagedResVersion; }
  bool onlineSwitch(std::string_view) override { return false; }
};

ServiceSlot<GameReadings, WhenMissing::FirstUse>& slot() {
  // A function-local static is built at the first call, so the slot is ready even for code that
  // runs during static initialisation.
  static ServiceSlot<GameReadings, WhenMissing::FirstUse> s("game readings", []() -> std::unique_ptr<GameReadings> {
    return std::make_unique<FreshReadings>();
  });
  return s;
}

}  // namespace

GameReadings& gameReadings() { return slot().get(); }
void installService(GameReadings* readings) { slot().install(readings); }
void replaceService(std::unique_ptr<GameReadings> readings) { slot().replace(std::move(readings)); }

namespace bridge {

bool onDevServerPath() { return gameReadings().launchSrvPath() == "dev"; }

std::int64_t userInt(std::string_view key, std::int64_t fallback) {
  auto v = gameReadings().userValue(key);
  return v ? fields::intValue(*v, fallback) : fallback;
}

std::string userText(std::string_view key, std::string fallback) {
  auto v = gameReadings().userValue(key);
  // Absent and null both give the fallback, while an empty stored string is returned as it is.
  // Numbers and objects come back as JSON text.
  if (!v || v->is_null()) return fallback;
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

}  // namespace bridge

}  // namespace app
