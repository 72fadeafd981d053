#pragma once
// A running scene with the sheets the match dialogs draw from, recording fakes behind the
// dialogs' services (videos, level table, statistics) and a record of the toasts shown.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "src/app/AppHooks.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/alert/MatchDialogServices.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {

using json = nlohmann::ordered_json;

inline engine::Vec2 centreOf(const engine::Node& node) {
  const auto size = node.getContentSize();
  return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

struct VideoCall {
  int positionId;
  json award;
};

class MatchDialogTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    engine::Director::getInstance().setAnimationInterval(1.0 / 60);
    for (const char* sheet : {"texture/settle.plist", "texture/lobby.plist", "texture/qipan.plist"})
      ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    ex::setClickSoundPlayer([](const std::string&) {});
    ex::registerTTF(ex::kDefaultTTFFont, true);
    registerMatchDialogViews();
    appHooks().addToast = [this](std::string_view text) { toasts.emplace_back(text); };

    auto& s = matchDialogServices();
    s.showVideoAd = [this](int position, const json& award, int) { videos.push_back({position, award}); };
    s.getLevelData = [this](int level) -> std::optional<json> {
      auto it = levels.find(level);
      if (it == levels.end()) return std::nullopt;
      return it->second;
    };
    s.stLERmbFuncActived = [this](const std::string& adId, int status, const std::string&, int) {
      offers.push_back(adId + ";" + std::to_string(status));
    };
    s.stLESettleButtonClicked = [this](int result, const std::string& text) {
      settleTaps.push_back(std::to_string(result) + ";" + text);
    };
  }
  void TearDown() override {
    resetMatchDialogServices();
    appHooks().addToast = nullptr;
    ex::setClickSoundPlayer({});
    ViewsTest::TearDown();
  }

  // Level rows by id: {id, level, title, exp, dw}.
  void setLevels(std::initializer_list<std::tuple<int, const char*, int, int>> rows) {
    levels.clear();
    for (const auto& [level, title, exp, dw] : rows)
      levels[level] = json{{"id", level}, {"level", level}, {"title", title}, {"exp", exp}, {"dw", dw}};
  }

  static void tapOn(const engine::Node& node) { tap(centreOf(node)); }

  std::map<int, json> levels;
  std::vector<std::string> toasts;
  std::vector<VideoCall> videos;
  std::vector<std::string> offers;
  std::vector<std::string> settleTaps;
};

}  // namespace app::views::testing
