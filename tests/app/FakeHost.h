#pragma once
// Fakes of what the host bridges reach: the host's actions, the game's readings and requests,
// and the bridges' console and log. Each records what it was asked, or answers what the test
// put in it; put them in front with `InFront` (the aliases below).
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Director.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/utils/bridge/GameReadings.h"
#include "src/app/utils/bridge/GameRequests.h"
#include "src/app/utils/bridge/HostActions.h"
#include "tests/app/FakeServices.h"

namespace app::testing {

// Every address opened (the answer is `openAnswer`) and the exits.
class RecordedHostActions : public HostActions {
 public:
  bool openUrl(std::string_view url) override {
    opened.emplace_back(url);
    return openAnswer;
  }
  void exitProcess() override { ++exits; }

  std::vector<std::string> opened;
  bool openAnswer = true;
  int exits = 0;
};

// Answers from what the test stored; a switch is on when it is in `switches`.
class StoredReadings : public GameReadings {
 public:
  std::optional<Value> userValue(std::string_view key) override { return find(userStore, key); }
  std::optional<Value> launchStoreValue(std::string_view key) override { return find(launchStore, key); }
  std::string launchSrvPath() override { return srvPath; }
  std::optional<std::int64_t> launchDeviceNo() override { return deviceNo; }
  int resVersion() override { return resVersionValue; }
  bool onlineSwitch(std::string_view key) override { return switches.count(std::string(key)) > 0; }

  std::map<std::string, Value> userStore, launchStore;
  std::string srvPath;
  std::optional<std::int64_t> deviceNo;
  int resVersionValue = 100001;
  std::set<std::string> switches;

 private:
  static std::optional<Value> find(const std::map<std::string, Value>& store, std::string_view key) {
    auto it = store.find(std::string(key));
    if (it == store.end()) return std::nullopt;
    return it->second;
  }
};

// Every request, in order; payments with the stepped clock's time, sounds as "effect:<path>" or
// "speech:<path>".
class RecordedRequests : public GameRequests {
 public:
  void showAdAlertLayer(const Value& request) override { adDialogs.push_back(request); }
  void showTestAd(const Value& request) override { testAds.push_back(request); }
  void didPay(const Value& result) override {
    payments.push_back(result);
    paymentTimes.push_back(engine::Director::getInstance().getTotalTime());
  }
  void playSpeechEffect(std::string_view path) override { effects.push_back("speech:" + std::string(path)); }
  void playEffect(std::string_view path) override { effects.push_back("effect:" + std::string(path)); }

  std::vector<Value> adDialogs, testAds, payments;
  std::vector<double> paymentTimes;
  std::vector<std::string> effects;
};

// Console lines as they are, log lines as "<tag>: <line>".
class RecordedOutput : public BridgeOutput {
 public:
  void console(std::string_view line) override { consoleLines.emplace_back(line); }
  void log(std::string_view tag, std::string_view line) override {
    logLines.push_back(std::string(tag) + ": " + std::string(line));
  }

  std::vector<std::string> consoleLines, logLines;
};

// The test's bus as the game's for as long as this lives.
class UsingGameBus {
 public:
  explicit UsingGameBus(MsgManager& bus) { installService(&bus); }
  ~UsingGameBus() { installService(static_cast<MsgManager*>(nullptr)); }
  UsingGameBus(const UsingGameBus&) = delete;
  UsingGameBus& operator=(const UsingGameBus&) = delete;
};

using FakeHostActions = InFront<HostActions, RecordedHostActions>;
using FakeReadings = InFront<GameReadings, StoredReadings>;
using FakeRequests = InFront<GameRequests, RecordedRequests>;
using FakeOutput = InFront<BridgeOutput, RecordedOutput>;

}  // namespace app::testing
