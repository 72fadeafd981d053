/*
 * Checks that debug switch overrides land in one stored table and are used only while a separate
 * stored flag is on. The tests edit through a layer, then read back through the user store, the
 * layer or the parameter manager, so a value held only inside the layer would not pass. The
 * fixture builds the services first, then the layer and its rows. A second editor with its own
 * named rows is shown to share the same table.
 */
#include "src/app/views/test/layers/TestParamsLayer.h"

#include "src/app/views/test/layers/TestOnlineParamsLayer.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

class TestParamsLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    layer = std::make_shared<TestParamsLayer>(Json{{"name", "游戏开关"}});
    layer->initConfigKeys();
  }
  void TearDown() override {
    layer.reset();
    engine::Director::getInstance().reset();
  }
  static Json table() { return UserDefaultManager::shared().getValueForKey(kDebugOlineParamConfig); }

  app::testing::TestServices services;
  std::shared_ptr<TestParamsLayer> layer;
};

// Passing no value removes the key instead of storing a null, so after the last removal the table
// is an empty object and not {"quickAi": null}.
TEST_F(TestParamsLayerTest, OverridesAreSetAndRemovedInTheStoredTable) {
  EXPECT_EQ(layer->getConfigValue("quickAi", false), Json(false));
  layer->setConfigValue("quickAi", Json(true));
  EXPECT_EQ(table(), (Json{{"quickAi", true}}));
  EXPECT_EQ(layer->getConfigValue("quickAi", false), Json(true));
  layer->setConfigValue("foolAi", std::nullopt);  // nothing to remove
  EXPECT_EQ(table(), (Json{{"quickAi", true}}));
  layer->setConfigValue("quickAi", std::nullopt);
  EXPECT_EQ(table(), Json::object());
}

// The flag and the table are stored under different keys, so turning overrides off must leave the
// table's entries alone.
TEST_F(TestParamsLayerTest, PrintingTurnsTheOverridesOffFirst) {
  layer->setConfigValue("quickAi", Json(true));
  UserDefaultManager::shared().setValueForKey(kDebugOlineParamOpen, true);
  EXPECT_TRUE(gParamsManager().getBoolValueWithVersionCode("quickAi"));
  // The table still holds quickAi as true here. The printed false shows that the flag went off
  // before the values were read.
  EXPECT_EQ(layer->printOnlineParams(), "showTestAd=false\nquickAi=false\nfoolAi=false");
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(kDebugOlineParamOpen), Json(false));
  EXPECT_EQ(table(), (Json{{"quickAi", true}}));  // kept for the next time they are turned on
}

TEST_F(TestParamsLayerTest, TheOnlineParameterEditorOpensWithItsThirteenNamedRows) {
  TestOnlineParamsLayer online(Json{{"name", "在线参数"}});
  online.initConfigKeys();
  const Json& rows = online.getConfigKeys();
  // A lower bound, so rows may be added after the named ones. It has to stop the test on failure,
  // because the loop below indexes rows without a range check.
  ASSERT_GE(rows.size(), 13u);
  struct Row {
    const char* title;
    const char* kind;  // "isBool", "isNumber" or "" for text
  };
  const Row named[] = {{"活动-兑换中心文案的id", "isNumber"},
                       {"活动-是否开启", "isBool"},
                       {"活动-是否开启《兑换中心》", "isBool"},
                       {"活动-是否开启《特惠大礼包》", "isBool"},
                       {"活动-是否开启《问卷调查》", "isBool"},
                       {"活动-是否开启《新手大礼包》", "isBool"},
                       {"活动-弹出模式\n1:每次启动弹出，2:每天登录弹出，其它不弹出", "isNumber"},
                       {"广告-是否开启", "isBool"},
                       {"AI-模式1的方案选择", ""},
                       {"AI-模式2是否开启AB测试", "isBool"},
                       {"AI-模式2是否使用A方案（不开启AB测试时）", "isBool"},
                       {"AI-模式3是否开启AB测试", "isBool"},
                       {"AI-模式3是否使用A方案（不开启AB测试时）", "isBool"}};
  for (std::size_t i = 0; i < std::size(named); ++i) {
    SCOPED_TRACE(named[i].title);
    EXPECT_EQ(rows[i].value("title", ""), named[i].title);
    for (const char* kind : {"isBool", "isNumber"}) {
      // Both flags are compared for each row, so a number row must not also claim to be a switch,
      // and a text row must have neither.
      EXPECT_EQ(rows[i].value(kind, false), std::string(kind) == named[i].kind);
    }
  }
  // The same stored overrides as the switch editor.
  online.setConfigValue("quickAi", Json(true));
  // Read through the other layer object, which never received the write itself.
  EXPECT_EQ(layer->getConfigValue("quickAi", false), Json(true));
}

}  // namespace
}  // namespace app::views
