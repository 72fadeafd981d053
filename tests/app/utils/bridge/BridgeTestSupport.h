#pragma once
// Recording hosts and a fixture for the bridge tests: a fake Android and iOS host that record
// every call and answer what the test scripted (unscripted methods fail), a bus recorder with
// the stepped clock's time of each message, and the bridge services routed into the test.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/BridgeServices.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace bridgetest {

using app::bridge::HostAnswer;
using app::bridge::HostValue;
using app::bridge::JniArg;

struct JniCall {
  std::string className, method, signature;
  std::vector<JniArg> args;
};

class RecordingAndroidHost : public app::bridge::AndroidStaticCall {
 public:
  HostAnswer callStaticMethod(std::string_view className, std::string_view method,
                              std::string_view signature, const std::vector<JniArg>& args) override {
    calls.push_back({std::string(className), std::string(method), std::string(signature), args});
    auto it = answers.find(std::string(method));
    return it == answers.end() ? HostAnswer{} : it->second;
  }
  void answer(const std::string& method, HostValue value) { answers[method] = {true, std::move(value)}; }
  int count(std::string_view method) const {
    int n = 0;
    for (const auto& c : calls) n += c.method == method;
    return n;
  }
  std::vector<JniCall> calls;
  std::map<std::string, HostAnswer> answers;
};

struct KeyedCall {
  std::string className, method;
  HostValue record;
  bool hasHandler = false;
};

class RecordingIosHost : public app::bridge::IosStaticCall {
 public:
  HostAnswer callStaticMethod(std::string_view className, std::string_view method,
                              const app::bridge::KeyedArgs& args) override {
    calls.push_back({std::string(className), std::string(method), args.record,
                     static_cast<bool>(args.scriptHandler)});
    if (args.scriptHandler) handler = args.scriptHandler;
    auto it = answers.find(std::string(method));
    return it == answers.end() ? HostAnswer{} : it->second;
  }
  void answer(const std::string& method, HostValue value) { answers[method] = {true, std::move(value)}; }
  int count(std::string_view method) const {
    int n = 0;
    for (const auto& c : calls) n += c.method == method;
    return n;
  }
  std::vector<KeyedCall> calls;
  std::map<std::string, HostAnswer> answers;
  app::bridge::ScriptHandler handler;
};

struct Heard {
  std::string bus;   // "game" or "launch"
  std::string name;  // upper case, as the bus reports it
  HostValue payload;
  double time;
};

// Listens on both buses to the names it is given.
class BusRecorder : public app::MsgTarget {
 public:
  void listen(app::MsgManager& bus, const std::string& busName, std::string_view name) {
    bus.regMsg(
        *this,
        [this, busName](const app::MsgEvent& e) {
          heard.push_back({busName, std::string(e.name), e.msg(),
                           engine::Director::getInstance().getTotalTime()});
        },
        name);
  }
  std::vector<Heard> heard;
};

class BridgeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    app::bridge::resetBridgeServices();
    app::bridge::resetHostEntries();
    app::setAppMiddleMgr(nullptr);
    auto& s = app::bridge::bridgeServices();
    s.launchBus = &launchBus;
    s.gameBus = &gameBus;
    s.console = [this](std::string_view line) { consoleLines.emplace_back(line); };
    s.log = [this](std::string_view tag, std::string_view line) {
      logLines.push_back(std::string(tag) + ": " + std::string(line));
    };
    s.toast = [this](std::string_view text, float seconds) {
      toasts.emplace_back(text);
      toastSeconds.push_back(seconds);
    };
    s.showAdAlertLayer = [this](const HostValue& request) { adDialogs.push_back(request); };
    s.userValue = [this](std::string_view key) -> std::optional<HostValue> {
      auto it = userStore.find(std::string(key));
      if (it == userStore.end()) return std::nullopt;
      return it->second;
    };
    s.launchStoreValue = [this](std::string_view key) -> std::optional<HostValue> {
      auto it = launchStore.find(std::string(key));
      if (it == launchStore.end()) return std::nullopt;
      return it->second;
    };
    s.launchSrvPath = [this] { return srvPath; };
    s.launchDeviceNo = [this] { return deviceNo; };
    s.onlineSwitch = [this](std::string_view key) { return switches.count(std::string(key)) > 0; };
    s.didPay = [this](const HostValue& r) {
      payments.push_back(r);
      paymentTimes.push_back(engine::Director::getInstance().getTotalTime());
    };
    s.exitProcess = [this] { ++exits; };
    s.openUrl = [this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    };
    s.playEffect = [this](std::string_view p) { effects.push_back("effect:" + std::string(p)); };
    s.playSpeechEffect = [this](std::string_view p) { effects.push_back("speech:" + std::string(p)); };
  }
  void TearDown() override {
    recorder.heard.clear();
    gameBus.unregAllMsg(recorder);
    launchBus.unregAllMsg(recorder);
    app::setAppMiddleMgr(nullptr);
    app::bridge::resetHostEntries();
    app::bridge::resetBridgeServices();
    engine::Director::getInstance().reset();
  }

  void listenGame(std::string_view name) { recorder.listen(gameBus, "game", name); }
  void listenLaunch(std::string_view name) { recorder.listen(launchBus, "launch", name); }
  void runFor(double seconds) { engine::Director::getInstance().runFor(seconds); }
  double now() const { return engine::Director::getInstance().getTotalTime(); }

  app::MsgManager gameBus;
  app::MsgManager launchBus;
  BusRecorder recorder;
  std::vector<std::string> consoleLines, logLines, toasts, opened, effects;
  std::vector<float> toastSeconds;
  std::vector<HostValue> adDialogs, payments;
  std::vector<double> paymentTimes;
  std::map<std::string, HostValue> userStore, launchStore;
  std::set<std::string> switches;
  std::string srvPath = "release";
  std::optional<std::int64_t> deviceNo;
  int exits = 0;
};

}  // namespace bridgetest
