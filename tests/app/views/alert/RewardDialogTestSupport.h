#pragma once
// A running scene with the sheets the reward dialogs draw from, the stepped clock, the real ad
// and red-packet managers (videos are rewarded at once, the ad source that needs no host), and
// a record of the toasts and the bus messages a test listens to.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/alert/RewardDialogViews.h"
#include "tests/app/FakeAds.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeServices.h"
#include "tests/app/models/user/RedManagerTestSupport.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {

using json = nlohmann::ordered_json;

inline engine::Vec2 rewardCentreOf(const engine::Node& node) {
  const auto size = node.getContentSize();
  return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

class RewardDialogTest : public ViewsTest, public MsgTarget {
 protected:
  static constexpr double kStart = 1700000000.0;  // 06:13:20 at UTC+8

  void SetUp() override {
    ViewsTest::SetUp();
    engine::Director::getInstance().setAnimationInterval(1.0 / 60);
    clock = std::make_shared<engine::ManualClock>(kStart, true);
    engine::Director::getInstance().setClock(clock);
    KVTime::shared().setClock(clock.get());
    for (const char* sheet : {"texture/settle.plist", "texture/lobby.plist", "texture/reward.plist"})
      ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    ex::setClickSoundPlayer([](const std::string&) {});
    ex::registerTTF(ex::kDefaultTTFFont, true);
    registerRewardDialogViews();
    TodayManager::shared().testClear();
    auto launcher = std::make_unique<app::testing::TablesLauncher>();
    launcher_ = launcher.get();
    setAppToLaunch(std::move(launcher));
    setTables(json::object());
    // Half-way through the clock's second, so a count-down's ticks never fall on its edge.
    step(0.5);
  }
  void TearDown() override {
    unregAllMsg(*this);
    setAppToLaunch(nullptr);
    gMgr().reset();
    ex::setClickSoundPlayer({});
    KVTime::shared().setClock(nullptr);
    ViewsTest::TearDown();
  }

  // The server's tables the managers read; the managers are made again on first use.
  void setTables(json tables) {
    if (!tables.contains("client_param")) {
      // The give-ups of both match packets are counted.
      tables["client_param"] = json::array(
          {app::testing::settingRow("rdforce", json{{"chbc", {{"rd_ch_model", 1}, {"rd_bc_model", 1}}}})});
    }
    launcher_->tables = std::move(tables);
    gMgr().reset();
    installAdManagerModule();
    ads = getAdManager();
    ASSERT_NE(ads, nullptr);
    setVideos(videos_);
  }

  // kImmediate: every video is rewarded as soon as it starts (the source 99); kHost: the host
  // plays it and the test reports its events (hostClose); kNone: the ad manager has no video.
  enum Videos { kNone, kImmediate, kHost };
  void setVideos(Videos mode) {
    videos_ = mode;
    const int sdk = mode == kImmediate ? AdManager::kSdkImmediate : 1;
    ads->getSdkConfig() = mode == kNone ? json::object() : json{{"sdk_id", sdk}, {"video_limit", 1000}, {"task_id", 1}};
  }
  // The host's close of a video it played, rewarded or not; the ad manager handles it a frame on.
  void hostClose(int position, bool rewarded) {
    if (rewarded) sendMsg("e_middle_ad_rewarded", json{{"code", 200}, {"positionId", position}, {"sdkId", 1}});
    sendMsg("e_middle_ad_closed", json{{"code", 200}, {"positionId", position}, {"sdkId", 1}});
    step(0.05);
  }
  void hear(std::string_view name) {
    regMsg(*this, [this, n = std::string(name)](const MsgEvent& e) { heard.push_back({n, e.msg()}); }, name);
  }
  int heardCount(std::string_view name) const {
    int n = 0;
    for (const auto& h : heard) n += h.first == name;
    return n;
  }
  static void tapOn(const engine::Node& node) { tap(rewardCentreOf(node)); }
  static void reply(std::string_view name, int code, json data = json::object()) {
    sendMsg(name, json{{"code", code}, {"data", std::move(data)}});
  }
  static json cash(std::int64_t fen) { return json::array({json{{"id", 202}, {"count", fen}}}); }
  std::int64_t now() const { return static_cast<std::int64_t>(clock->now()); }

  std::shared_ptr<engine::ManualClock> clock;
  AdManager* ads = nullptr;
  app::testing::TablesLauncher* launcher_ = nullptr;
  bool online = true;
  Videos videos_ = kImmediate;
  std::vector<std::string> toasts;
  app::testing::InFront<Toasts, app::testing::ToastsInto> shownToasts{toasts};
  std::vector<json> openAds;
  app::testing::InFront<AdScreen, app::testing::FakeAdScreen> adScreen{online};
  app::testing::InFront<AdAccount, app::testing::SentOpenAds> adAccount{&openAds};
  std::vector<std::pair<std::string, json>> heard;
};

}  // namespace app::views::testing
