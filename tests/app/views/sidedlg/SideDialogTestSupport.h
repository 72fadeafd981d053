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
#include "src/app/views/alert/side/SideServices.h"
#include "tests/app/views/alert/RewardDialogTestSupport.h"

namespace app::views::testing {

struct AskedVideo {
  int position;
  json award;
};

class SideDialogTest : public RewardDialogTest {
 protected:
  void SetUp() override {
    RewardDialogTest::SetUp();
    for (const char* sheet : {"texture/side.plist", "texture/package_public.plist"})
      ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    registerSideDialogViews();
    side::resetSideServices();
    auto& s = side::sideServices();
    s.showVideoAd = [this](int position, const json& award) {
      videos.push_back({position, award});
      return videoStarts;
    };
    s.enterScene = [this](std::string_view scene, const json& args) { scenes.push_back({std::string(scene), args}); };
    s.settleGame = [this](int result, int status) { settled.push_back({result, status}); };
    s.passFinalPhase = [this](int level, int result) { passes.push_back({level, result}); };
    s.registerDay = [this] { return registerDay; };
    s.isAndroid = [this] { return android; };
    s.rdCfgTag = [this] { return tag; };
  }
  void TearDown() override {
    side::resetSideServices();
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
  int registerDay = 1;
  bool android = false;
  std::optional<std::string> tag;
  std::vector<AskedVideo> videos;
  std::vector<std::pair<std::string, json>> scenes;
  std::vector<std::pair<int, int>> settled;
  std::vector<std::pair<int, int>> passes;
};

}  // namespace app::views::testing
