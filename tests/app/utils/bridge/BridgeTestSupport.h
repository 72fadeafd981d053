/*
 * Gives each bridge test two message buses, one recorder listening on both, and fakes whose
 * contents can be read as plain fixture members. SetUp clears the clock and the host entries, then
 * installs the buses where the app code looks them up; TearDown takes them out again before the
 * fixture's members are destroyed. A test scripts a host with answer(), runs the bridge, and then
 * checks the recorded calls or the messages in the recorder. The hosts are not part of the
 * fixture, so a test creates its own.
 */
#pragma once
// Recording hosts and a fixture for the bridge tests: a fake Android and iOS host that record
// every call and answer what the test scripted (unscripted methods fail), a bus recorder with
// the stepped clock's time of each message, and fakes in front of what the bridges reach.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "src/app/utils/bridge/LaunchBus.h"
#include "src/app/utils/bridge/StaticCall.h"
#include "tests/app/FakeHost.h"
#include "tests/app/FakeServices.h"

namespace bridgetest {

using app::bridge::HostAnswer;
using app::bridge::HostValue;
using app::bridge::JniArg;

// One call as the Android host received it. The texts are owned copies because the host is handed
// string views, which need not outlive the call.
struct JniCall {
  std::string className, method, signature;
  std::vector<JniArg> args;
};

class RecordingAndroidHost : public app::bridge::AndroidStaticCall {
 public:
  HostAnswer callStaticMethod(std::string_view className, std::string_view method,
                              std::string_view signature, const std::vector<JniArg>& args) override {
    // Recorded before the answer is looked up, so a call that fails for want of a script still
    // counts.
    calls.push_back({std::string(className), std::string(method), std::string(signature), args});
    auto it = answers.find(std::string(method));
    return it == answers.end() ? HostAnswer{} : it->second;
  }
  // Answers are keyed by the method name alone, whatever the class or signature. A second answer
  // for the same name replaces the first and holds until changed again.
  void answer(const std::string& method, HostValue value) { answers[method] = {true, std::move(value)}; }
  int count(std::string_view method) const {
    int n = 0;
    for (const auto& c : calls) n += c.method == method;
    return n;
  }
  std::vector<JniCall> calls;
  std::map<std::string, HostAnswer> answers;
};

// The keyed form of a recorded call: the arguments are one record, and the script handler is noted
// just as present or absent.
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
    // Keeps the latest handler so that a test can call it later, as the host would. A call without
    // a handler leaves the earlier one in place.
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
    // The callback holds a plain pointer to this recorder and its own copy of the bus name, so the
    // recorder must be unregistered before it goes away.
    bus.regMsg(
        *this,
        [this, busName](const app::MsgEvent& e) {
          // The name is copied into a string because the record outlives the event.
          heard.push_back({busName, std::string(e.name), e.msg(),
                           engine::Director::getInstance().getTotalTime()});
        },
        name);
  }
  std::vector<Heard> heard;
};

class BridgeFixture : public ::testing::Test {
 protected:
  // Starts from a clean state even if an earlier test left something behind. The buses are
  // installed here so that code looking up the game bus or the launch bus finds this fixture's
  // own.
  void SetUp() override {
    engine::Director::getInstance().reset();
    app::bridge::resetHostEntries();
    app::setAppMiddleMgr(nullptr);
    app::installService(&gameBus);
    app::bridge::installLaunchBus(&launchBus);
    // Writes through the reference into the readings fake, so the bridges see this path.
    srvPath = "release";
  }
  void TearDown() override {
    recorder.heard.clear();
    // The recorder leaves both buses while all three objects are still alive.
    gameBus.unregAllMsg(recorder);
    launchBus.unregAllMsg(recorder);
    app::setAppMiddleMgr(nullptr);
    app::bridge::resetHostEntries();
    app::bridge::installLaunchBus(nullptr);
    // The cast tells installService which service to clear, since a bare nullptr carries no
    // service type.
    app::installService(static_cast<app::MsgManager*>(nullptr));
    engine::Director::getInstance().reset();
  }

  void listenGame(std::string_view name) { recorder.listen(gameBus, "game", name); }
  void listenLaunch(std::string_view name) { recorder.listen(launchBus, "launch", name); }
  // Moves the stepped clock forward, so delays pass without real waiting and the recorded times
  // are repeatable.
  void runFor(double seconds) { engine::Director::getInstance().runFor(seconds); }
  double now() const { return engine::Director::getInstance().getTotalTime(); }

  app::MsgManager gameBus;
  app::MsgManager launchBus;
  BusRecorder recorder;
  // What the bridges reach, each a fake in front for the test; the names below are theirs.
  app::testing::FakeOutput output;
  app::testing::FakeToasts toastFake;
  app::testing::FakeHostActions host;
  app::testing::FakeReadings readings;
  app::testing::FakeRequests requests;
  // These references are short names for the fakes' own data, so a read shows the current state
  // and a write changes what the bridges see. Members are initialised in the order they are
  // declared, so the fakes must stay above them.
  std::vector<std::string>& consoleLines = output->consoleLines;
  std::vector<std::string>& logLines = output->logLines;
  std::vector<std::string>& toasts = toastFake->texts;
  std::vector<float>& toastSeconds = toastFake->times;
  std::vector<std::string>& opened = host->opened;
  int& exits = host->exits;
  std::vector<std::string>& effects = requests->effects;
  std::vector<HostValue>& adDialogs = requests->adDialogs;
  std::vector<HostValue>& payments = requests->payments;
  std::vector<double>& paymentTimes = requests->paymentTimes;
  std::map<std::string, HostValue>& userStore = readings->userStore;
  std::map<std::string, HostValue>& launchStore = readings->launchStore;
  std::set<std::string>& switches = readings->switches;
  std::string& srvPath = readings->srvPath;
  std::optional<std::int64_t>& deviceNo = readings->deviceNo;
};

}  // namespace bridgetest
