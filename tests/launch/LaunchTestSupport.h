#pragma once
// A fresh launcher for each test: an empty writable folder, the stepped clock, a launcher bus of
// the test's own (the one the host bridge posts on), a registry with no managers, the globals at
// their first values and the default random source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/LaunchBus.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/utils/LaunchMsgManager.h"
#include "src/launch/utils/LaunchUtils.h"
#include "tests/app/FakeHost.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace launchtest {

struct Heard {
  std::string name;  // upper case, as the bus reports it
  app::Payload payload;
  bool hasPayload = false;
  double time = 0;
};

class BusRecorder : public launch::LaunchMsgTarget {
 public:
  void listen(std::string_view name) {
    launch::regLaunchMsg(
        *this,
        [this](const app::MsgEvent& e) {
          heard.push_back({std::string(e.name), e.msg(), e.hasMsg(), engine::Director::getInstance().getTotalTime()});
        },
        name);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& h : heard) out.push_back(h.name);
    return out;
  }
  std::vector<Heard> heard;
};

class LaunchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    app::bridge::installLaunchBus(&bus);
    launch::setLaunchAppMiddleMgr(nullptr);
    launch::gLaunchMgr().reset();
    app::resetLaunchGlobals();
    app::setAppToLaunch(nullptr);
    launch::LaunchUtils::setRandomSource(nullptr);
  }
  void TearDown() override {
    recorder.heard.clear();
    launch::unregAllLaunchMsg(recorder);
    launch::gLaunchMgr().reset();
    launch::setLaunchAppMiddleMgr(nullptr);
    app::setAppToLaunch(nullptr);
    app::resetLaunchGlobals();
    launch::LaunchUtils::setRandomSource(nullptr);
    app::bridge::installLaunchBus(nullptr);
    engine::Director::getInstance().reset();
  }

  void runFor(double seconds) { engine::Director::getInstance().runFor(seconds); }
  std::string file(const std::string& name) const { return dir.file(name); }

  app::testing::QuietLog quiet;
  app::testing::TempWritableDir dir;
  app::MsgManager bus;
  BusRecorder recorder;
  app::testing::FakeHostActions host;
  app::testing::FakeOutput output;  // the console stays quiet
  std::vector<std::string>& opened = host->opened;
  int& exits = host->exits;
};

}  // namespace launchtest
