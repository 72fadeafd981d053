/*
 * Checks the test menu from its table to the touches that open it. normaliseTestMenu() flattens a
 * table, a button in the root layer opens the menu when tapped and can be dragged instead, and a
 * tapped cell passes its entry to the callback. Touches go through the engine's dispatcher in the
 * coordinates of a 640 by 1138 screen, and time is stepped so that alerts and grid cells appear.
 */
#include <gtest/gtest.h>

#include "engine/scene/EventListenerTouch.h"
#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/TestRootLayer.h"
#include "src/app/views/test/TestConfig.h"
#include "src/app/views/test/TestEnterNode.h"
#include "src/app/views/test/TestHomeLayer.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

TEST(TestConfigTest, SubMenusOfOneEntryAreReplacedByIt) {
  const std::string home = kTestHomeView;
  auto sub = [&](const char* name, Json params) {
    return Json{{"name", name}, {"viewName", home}, {"params", std::move(params)}};
  };
  Json a{{"name", "a"}, {"closeSocket", true}};
  Json b{{"name", "b"}, {"showVideo", true}};
  struct Case {
    const char* what;
    Json in;
    Json out;
  };
  // Collapsing reaches nested levels. In the pair case t holds just a, so a takes its place and s
  // is left with b and a; with two entries s stays. A sub-menu of none is not collapsed, and an
  // input that is not a list gives an empty one.
  const Case cases[] = {
      {"plain entries stay", Json::array({a, b}), Json::array({a, b})},
      {"one entry takes the sub-menu's place", Json::array({sub("s", Json::array({b})), a}), Json::array({b, a})},
      {"two entries keep the sub-menu", Json::array({sub("s", Json::array({a, b}))}),
       Json::array({sub("s", Json::array({a, b}))})},
      {"nested singles collapse all the way", Json::array({sub("s", Json::array({sub("t", Json::array({a}))}))}),
       Json::array({a})},
      {"a nested single inside a pair", Json::array({sub("s", Json::array({b, sub("t", Json::array({a}))}))}),
       Json::array({sub("s", Json::array({b, a}))})},
      {"an empty sub-menu stays, empty", Json::array({sub("s", Json::array())}),
       Json::array({sub("s", Json::array())})},
      {"not a list", Json::object(), Json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(normaliseTestMenu(c.in), c.out);
  }
}

TEST(TestConfigTest, TheMenuHoldsFifteenEntriesAndNoSubMenu) {
  const auto& table = TestConfig();
  ASSERT_EQ(table.size(), 15u);
  EXPECT_EQ(table.front()["name"], "断网重启");
  EXPECT_EQ(table.back()["name"], "查看对手棋子");
  // value() supplies "" for entries that have no viewName; [] on a const object requires the key
  // to exist.
  for (const auto& entry : table) EXPECT_NE(entry.value("viewName", ""), kTestHomeView);
}

class TestMenuTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    controller = enter();
    root = dynamic_cast<TestRootLayer*>(controller->getTestRootLayer());
    // A fatal failure in SetUp() makes gtest skip the test body, so the tests can use root and
    // button unchecked.
    ASSERT_NE(root, nullptr);
    button = root->getTestEnterLayer();
    ASSERT_NE(button, nullptr);
  }
  int alerts() const { return controller->getAlertRootLayer()->getAlertCount(); }
  // Began at the first point, moved through the middle ones, ended at the last.
  static void touch(const std::vector<engine::Vec2>& points) {
    // The moves run over the points strictly between first and last, so two points give no move at
    // all, and a drag case has to repeat its end point to have it sent as a move. The list must
    // not be empty.
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(engine::TouchPhase::Began, points.front());
    for (std::size_t i = 1; i + 1 < points.size(); ++i) d.dispatchTouch(engine::TouchPhase::Moved, points[i]);
    d.dispatchTouch(engine::TouchPhase::Ended, points.back());
  }

  std::shared_ptr<app::testing::ProbeController> controller;
  TestRootLayer* root = nullptr;
  TestMenuLayer* button = nullptr;
};

TEST_F(TestMenuTest, TheButtonStartsAtTheTopAtThirtyPercent) {
  EXPECT_EQ(controller->getTestRootLayer()->getLocalZOrder(), 99);
  EXPECT_EQ(root->getController(), controller.get());
  engine::Rect box = button->getButton()->getBoundingBox();
  // 640 * 0.3 puts the centre at x = 192, and the top edge touches the screen's top at 1138.
  EXPECT_FLOAT_EQ(box.getMinX() + box.size.width / 2, 640 * 0.3f);
  EXPECT_FLOAT_EQ(box.getMaxY(), 1138);
  EXPECT_EQ(box.size, TestMenuLayer::kButtonSize);
}

// The button spans x 104..280 and y 1068..1138 around its centre (192, 1103).
TEST_F(TestMenuTest, DragOrTapIsDecidedByTheDistanceFromTheCentre) {
  const engine::Vec2 c{192, 1103};
  struct Case {
    const char* what;
    std::vector<engine::Vec2> points;
    bool opens;
    engine::Vec2 moved;
  };
  // The button reaches 88 px to each side, so the touch at +80 is on it and already past the 45 px
  // limit: a move of 1 px drags. The button moves by the finger's steps and does not jump to it:
  // (0, -50), then (10, -250), add up to (10, -300). At +100 the touch is beside the button.
  const Case cases[] = {
      {"a tap at the centre", {c, c}, true, {0, 0}},
      {"44 px from the centre is still a tap", {c, {c.x + 44, c.y}, {c.x + 44, c.y}}, true, {0, 0}},
      {"45 px from the centre drags", {c, {c.x + 45, c.y}, {c.x + 45, c.y}}, false, {45, 0}},
      {"a touch near the edge drags at its first small move",
       {{c.x + 80, c.y}, {c.x + 81, c.y}, {c.x + 81, c.y}}, false, {1, 0}},
      {"a drag follows each move", {c, {c.x, c.y - 50}, {c.x + 10, c.y - 300}, {c.x + 10, c.y - 300}}, false,
       {10, -300}},
      {"ending beside the button without a drag opens nothing", {c, {c.x + 100, c.y}}, false, {0, 0}},
      {"a touch that begins beside the button is not taken", {{c.x + 100, c.y}, {c.x, c.y}}, false, {0, 0}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    engine::Vec2 before = button->getButton()->getPosition();
    touch(row.points);
    step(0.1);
    EXPECT_EQ(alerts(), row.opens ? 1 : 0);
    engine::Vec2 after = button->getButton()->getPosition();
    EXPECT_FLOAT_EQ(after.x - before.x, row.moved.x);
    EXPECT_FLOAT_EQ(after.y - before.y, row.moved.y);
    EXPECT_FALSE(button->isDragging());
    // An open menu would take the next case's touches, and a moved button would no longer be
    // centred on c, so both are put back.
    controller->getAlertRootLayer()->popAllAlertLayer(true);
    step(0.1);
    button->getButton()->setPosition(before);
  }
}

TEST_F(TestMenuTest, TouchesOnTheButtonAlsoReachWhatLiesUnder) {
  int heard = 0;
  auto under = std::make_shared<engine::Node>();
  under->setContentSize({640, 1138});
  // At order -1 the node lies under the button, so hearing the touch proves that the button's
  // listener lets it pass on.
  scene->addChild(under, -1);
  auto l = engine::EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](const engine::Touch&) {
    ++heard;
    return true;
  };
  engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, under.get());
  touch({{192, 1103}, {192, 1103}});
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(alerts(), 1);
}

TEST_F(TestMenuTest, TheOpenMenuTakesTheTouchesAtTheButtonsPlace) {
  touch({{192, 1103}, {192, 1103}});
  step(0.1);
  ASSERT_EQ(alerts(), 1);
  TestHomeLayer* menu = nullptr;
  for (const auto& child : controller->getAlertRootLayer()->getChildren()) {
    if (auto* m = dynamic_cast<TestHomeLayer*>(child.get())) menu = m;
  }
  ASSERT_NE(menu, nullptr);
  step(1);  // the grid builds one cell per frame
  EXPECT_EQ(menu->getGridView()->getCells().size(), 15u);
  // The button still lies at this point, so a second alert would open if the menu let the touch
  // through.
  touch({{192, 1103}, {192, 1103}});
  step(0.1);
  EXPECT_EQ(alerts(), 1);
}

TEST_F(TestMenuTest, ACellHandsItsEntryToTheHandlerAndTheMenuStays) {
  auto menu = std::make_shared<TestHomeLayer>(Json{
      {"params", Json::array({{{"name", "a"}, {"closeSocket", true}},
                              {{"name", "s"}, {"viewName", kTestHomeView}, {"params", Json::array({1, 2})}}})}});
  std::vector<std::string> picked;
  // With this callback the menu hands entries over instead of opening them, so the sub-menu's
  // params can be plain numbers here.
  menu->setCallBack([&](TestLayerBase&, const Json& entry) { picked.push_back(entry["name"]); });
  ASSERT_TRUE(controller->getAlertRootLayer()->pushAlertLayer(menu));
  step(0.5);
  ASSERT_EQ(menu->getGridView()->getCells().size(), 2u);
  for (int i : {1, 2}) {
    auto* cell = menu->getGridView()->getCell(i);
    engine::Size s = cell->getContentSize();
    engine::Vec2 p = cell->convertToWorldSpace({s.width / 2, s.height / 2});
    touch({p, p});
    step(0.3);
  }
  EXPECT_EQ(picked, (std::vector<std::string>{"a", "s"}));
  EXPECT_EQ(alerts(), 1);
}

}  // namespace
}  // namespace app::views
