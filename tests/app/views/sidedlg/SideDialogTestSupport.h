#pragma once
// The reward dialogs' fixture with the sheets of the side dialogs, their views registered, and
// the side services driven by the test: each video asked for is recorded and starts (or not,
// as `videoStarts` says), and scene changes, settlements, statistics and level passes are
// recorded instead of carried out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/art/SpriteFrameCache.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/services/SideDialogServices.h"
#include "src/app/views/alert/side/EndgameRecord.h"
#include "src/app/views/alert/side/SideAds.h"
#include "tests/app/FakeDialogServices.h"
#include "tests/app/FakeRouting.h"
#include "tests/app/views/alert/RewardDialogTestSupport.h"

namespace app::views::testing {

struct AskedVideo {
  int position;
  json award;
};

// Each video asked for is kept and starts while `starts`; the positions' records come from
// `info` and are allowed by `allowed` (none: no record, not allowed).
class AskedVideos : public side::VideoAds {
 public:
  AskedVideos(std::vector<AskedVideo>& videos, const bool& starts) : videos_(videos), starts_(starts) {}
  bool showVideoAd(int position, const json& award) override {
    videos_.push_back({position, award});
    return starts_;
  }
  std::optional<json> getAdInfoByPositionId(int position) override { return info ? info(position) : std::nullopt; }
  bool checkAdAllowShowByPositionId(int, int) override { return allowed && *allowed; }

  std::optional<json> (*info)(int position) = nullptr;
  const bool* allowed = nullptr;

 private:
  std::vector<AskedVideo>& videos_;
  const bool& starts_;
};

// The host's placed ads (through the recording bridge) with what the test counts: the loads, the
// visibility asked for, the ads the player closed; loads and visibility stop at the count when
// the test says so.
class CountedAdPanels : public side::AdPanels {
 public:
  void loadAndShowAd(int position, int adType, const json& panelInfo) override {
    ++loads;
    if (loadsOnHost) host_.loadAndShowAd(position, adType, panelInfo);
  }
  void setAdVisible(int position, int adType, bool visible) override {
    visibility.push_back(visible);
    if (visibilityOnHost) host_.setAdVisible(position, adType, visible);
  }
  void clearAd(int position, int adType) override { host_.clearAd(position, adType); }
  void didAdCloseSuccess(int position, int adType, const std::string& showMessage) override {
    closedByPlayer.push_back({position, showMessage});
    host_.didAdCloseSuccess(position, adType, showMessage);
  }

  bool loadsOnHost = true;
  bool visibilityOnHost = true;
  int loads = 0;
  std::vector<bool> visibility;
  std::vector<std::pair<int, std::string>> closedByPlayer;

 private:
  HostAdPanels host_;
};

// The endgame levels the test sets; the levels left and the settlements are kept.
class SetEndgame : public side::EndgameRecord {
 public:
  SetEndgame(std::vector<std::pair<int, int>>& passes, std::vector<std::pair<int, int>>& settled)
      : passes_(passes), settled_(settled) {}
  json getFinalPhases() override { return levels; }
  int getLastPassedId() override { return lastPassed; }
  int getFirstUnGotRwId() override { return firstWaiting; }
  void passFinalPhase(int level, int result) override { passes_.push_back({level, result}); }
  void settleGame(int result, int status) override { settled_.push_back({result, status}); }

  json levels = json::array();
  int lastPassed = 0;
  int firstWaiting = 0;

 private:
  std::vector<std::pair<int, int>>& passes_;
  std::vector<std::pair<int, int>>& settled_;
};

class SideDialogTest : public RewardDialogTest {
 protected:
  void SetUp() override {
    RewardDialogTest::SetUp();
    for (const char* sheet : {"texture/side.plist", "texture/package_public.plist"})
      ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    registerSideDialogViews();
    routing->onEnter = [this](const app::testing::EnteredScene& entry) { scenes.push_back({entry.scene, entry.args}); };
  }
  void TearDown() override {
    RewardDialogTest::TearDown();
  }
  // The ad manager's messages about a video at a position.
  static void adClosed(int position, bool playedToEnd) {
    sendMsg("event_mgr_ad_closed", json{{"code", playedToEnd ? 200 : 0}, {"adType", 5}, {"positionId", position},
                                         {"adPlayEnd", playedToEnd}});
  }
  static void adShowed(int position, int code) {
    sendMsg("event_mgr_ad_showed", json{{"code", code}, {"adType", 5}, {"positionId", position}});
  }
  template <class T = engine::Node>
  static T* find(engine::Node* root, const char* name) {
    return root ? ex::findViewByName<T>(*root, name) : nullptr;
  }
  static bool shown(engine::Node* root, const char* name) {
    engine::Node* node = find(root, name);
    EXPECT_NE(node, nullptr) << name;
    return node && ex::isRealVisible(*node);
  }

  bool videoStarts = true;
  std::vector<AskedVideo> videos;
  std::vector<std::pair<std::string, json>> scenes;
  app::testing::FakeRouting routing;
  std::vector<std::pair<int, int>> settled;
  std::vector<std::pair<int, int>> passes;
  app::testing::InFront<side::VideoAds, AskedVideos> video{videos, videoStarts};
  app::testing::InFront<side::AdPanels, CountedAdPanels> panels;
  app::testing::InFront<side::EndgameRecord, SetEndgame> endgame{passes, settled};
  app::testing::FakePlayerFacts facts;
  app::testing::FakeDeviceActions device;
  int& registerDay = facts->day;
  bool& android = device->android;
  std::optional<std::string>& tag = facts->tag;
};

}  // namespace app::views::testing
