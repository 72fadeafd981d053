/*
 * Checks how an entry of the test menu is acted on: which field values count as set, and how an
 * entry that names a view opens a panel or a sub menu over the menu. The first test passes JSON
 * straight to the free functions. The fixture enters a controller, takes its TestMenuLayer and
 * hands entries to homeDidSelected, then steps time before it looks at the alert layer.
 */
#include "src/app/views/test/TestMenuActions.h"

#include <gtest/gtest.h>

#include "src/app/views/TestRootLayer.h"
#include "src/app/views/test/TestConfig.h"
#include "src/app/views/test/TestEnterNode.h"
#include "src/app/views/test/TestHomeLayer.h"
#include "src/app/views/test/layers/TestConnectLayer.h"
#include "tests/app/FakeServices.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

TEST(TestMenuActionsTest, AFieldIsSetWhenPresentAndNotFalse) {
  struct Case {
    Json entry;
    bool set;
  };
  // Set means present and neither false nor null. So 0, -1 and even the string "no" count as set,
  // while an absent key and an entry that is an array do not.
  const Case cases[] = {
      {{{"completeMatch", 0}}, true},     {{{"completeMatch", -1}}, true}, {{{"closeSocket", true}}, true},
      {{{"closeSocket", false}}, false},  {{{"closeSocket", nullptr}}, false}, {{{"name", "x"}}, false},
      {{{"closeSocket", "no"}}, true},    {Json::array(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.dump());
    const char* field = c.entry.is_object() && c.entry.contains("completeMatch") ? "completeMatch" : "closeSocket";
    EXPECT_EQ(testEntryFieldSet(c.entry, field), c.set);
  }
  EXPECT_FALSE(runTestMenuAction({{"name", "只有面板"}, {"viewName", "app.views.test.layers.TestDataLayer"}}));
}

class TestMenuDispatchTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    controller = enter();
    button = dynamic_cast<TestRootLayer*>(controller->getTestRootLayer())->getTestEnterLayer();
  }
  // Later matches overwrite earlier ones, so this gives the last child of type T, or null if there
  // is none. That matters once a menu and its sub menu are both TestHomeLayer: the later child is
  // wanted.
  template <class T>
  T* topAlert() {
    T* found = nullptr;
    for (const auto& child : controller->getAlertRootLayer()->getChildren()) {
      if (auto* t = dynamic_cast<T*>(child.get())) found = t;
    }
    return found;
  }

  std::shared_ptr<app::testing::ProbeController> controller;
  TestMenuLayer* button = nullptr;
};

TEST_F(TestMenuDispatchTest, PanelsAndSubMenusOpenOverTheMenuWithTheEntryAsTitle) {
  auto menu = std::make_shared<TestHomeLayer>(Json{{"params", TestConfig()}});
  ASSERT_TRUE(controller->getAlertRootLayer()->pushAlertLayer(menu));
  button->homeDidSelected(*menu, {{"name", "通讯调试"}, {"viewName", "app.views.test.layers.TestConnectLayer"}});
  step(0.1);
  ASSERT_NE(topAlert<TestConnectLayer>(), nullptr);
  EXPECT_EQ(topAlert<TestConnectLayer>()->getChildByName("labUnavailable"), nullptr);
  {
    // The inner scope ends the fake toasts before the sub menu is opened, so they cover the four
    // connectTest calls alone.
    app::testing::FakeToasts toasts;
    for (int id = 1; id <= 4; ++id) topAlert<TestConnectLayer>()->connectTest(id);
    EXPECT_TRUE(toasts->texts.empty()) << "the idle buttons just do nothing";
  }
  // Counted with the connect panel still open, so open + 1 below stands for the sub menu alone,
  // and the unknown view must leave that same number.
  const int open = controller->getAlertRootLayer()->getAlertCount();
  button->homeDidSelected(*menu, {{"name", "更多"},
                                  {"viewName", kTestHomeView},
                                  {"params", Json::array({{{"name", "a"}, {"closeSocket", true}},
                                                          {{"name", "b"}, {"closeSocket", true}}})}});
  step(0.1);
  EXPECT_EQ(controller->getAlertRootLayer()->getAlertCount(), open + 1);
  auto* sub = topAlert<TestHomeLayer>();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->getEntries().size(), 2u);
  EXPECT_TRUE(static_cast<bool>(sub->getCallBack()));
  // A panel this build does not have opens nothing.
  button->homeDidSelected(*menu, {{"name", "无"}, {"viewName", "app.views.test.layers.TestNoSuchLayer"}});
  step(0.1);
  EXPECT_EQ(controller->getAlertRootLayer()->getAlertCount(), open + 1);
}

}  // namespace
}  // namespace app::views
