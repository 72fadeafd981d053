#pragma once
// A running scene with the sheets the match dialogs draw from, recording fakes of the player's
// managers behind the match screen's services (the settlement statistics among them), and a
// record of the toasts.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/views/match/MatchTestSupport.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {

inline engine::Vec2 centreOf(const engine::Node& node) {
  const auto size = node.getContentSize();
  return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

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
    toastList.emplace(toasts);

    managers.install();
  }
  void TearDown() override {
    managers.uninstall();
    toastList.reset();
    ex::setClickSoundPlayer({});
    ViewsTest::TearDown();
  }

  // Level rows by id: {id, level, title, exp, dw}.
  void setLevels(std::initializer_list<std::tuple<int, const char*, int, int>> rows) {
    managers.levels.clear();
    for (const auto& [level, title, exp, dw] : rows)
      managers.levels[level] = json{{"id", level}, {"level", level}, {"title", title}, {"exp", exp}, {"dw", dw}};
  }

  static void tapOn(const engine::Node& node) { tap(centreOf(node)); }

  FakeMatchManagers managers;
  std::vector<std::string> toasts;
  std::optional<app::testing::ToastList> toastList;
  std::vector<std::string>& settleTaps = managers.settleTaps;
};

}  // namespace app::views::testing
