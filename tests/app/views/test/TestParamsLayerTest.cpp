#include "src/app/views/test/layers/TestParamsLayer.h"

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

TEST_F(TestParamsLayerTest, PrintingTurnsTheOverridesOffFirst) {
  layer->setConfigValue("quickAi", Json(true));
  UserDefaultManager::shared().setValueForKey(kDebugOlineParamOpen, true);
  EXPECT_TRUE(gParamsManager().getBoolValueWithVersionCode("quickAi"));
  EXPECT_EQ(layer->printOnlineParams(), "showTestAd=false\nquickAi=false\nfoolAi=false");
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(kDebugOlineParamOpen), Json(false));
  EXPECT_EQ(table(), (Json{{"quickAi", true}}));  // kept for the next time they are turned on
}

}  // namespace
}  // namespace app::views
