/*
 * Opens the showcase panels on a controller's alert stack and checks what they show after touches,
 * button presses, messages and elapsed time. The fixture enters a controller, collects toasts in a
 * list and hands out panels through `open`, which steps the scene so that a panel has entered
 * before it is used. Time moves when a test calls `step`, so delays and animations are compared
 * with exact moments. Tests that need known draws install their own random source, which the
 * teardown clears again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/actions/PathActions.h"
#include "engine/ui/EditBox.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/public/PublicViews.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/test/panels/TestAdPanels.h"
#include "src/app/views/test/panels/TestAlertLayer.h"
#include "src/app/views/test/panels/TestBezierLayer.h"
#include "src/app/views/test/panels/TestGridPanels.h"
#include "src/app/views/test/panels/TestQuanzhongLayer.h"
#include "src/app/views/test/panels/TestServicePanels.h"
#include "src/app/views/test/panels/TestShowcasePanels.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

class ShowcasePanelsTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    controller = enter();
    toastList.emplace(toasts);
  }
  void TearDown() override {
    // The source is set through a free function and outlives the fixture, so a constant one left
    // in place would reach later tests.
    ex::setRandomSource({});
    ControllerTest::TearDown();
  }
  // The panel pushed on the alert stack and entered.
  template <class T>
  T* open(Json args = Json::object()) {
    // The local pointer ends with this function. The returned raw pointer is good for as long as
    // the alert stack keeps the panel.
    auto panel = mvc::LayerBase::create<T>(args);
    T* raw = panel.get();
    EXPECT_TRUE(controller->getAlertRootLayer()->pushAlertLayer(panel));
    step(0.05);
    return raw;
  }
  // Needs at least one point, since `front` and `back` are undefined on an empty vector. The first
  // point begins the touch, the last one ends it, and those between are moves; two points
  // therefore give no move at all.
  static void drag(std::vector<engine::Vec2> points) {
    touch(engine::TouchPhase::Began, points.front());
    // Written as `i + 1 < size` because `size - 1` would wrap around for an empty vector. Three
    // points give one move, at index 1.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) touch(engine::TouchPhase::Moved, points[i]);
    touch(engine::TouchPhase::Ended, points.back());
  }

  std::shared_ptr<app::testing::ProbeController> controller;
  // Declared before `toastList`, which is built on it and so is destroyed first.
  std::vector<std::string> toasts;
  std::optional<app::testing::ToastList> toastList;
};

TEST_F(ShowcasePanelsTest, EveryShowcasePanelIsRegisteredUnderItsEntry) {
  const auto& entries = showcasePanelEntries();
  EXPECT_GE(entries.size(), 13u);
  for (const auto& entry : entries) {
    std::string view = entry["viewName"];
    SCOPED_TRACE(view);
    ASSERT_TRUE(view.starts_with("app.views."));
    // "app.views." has 10 characters, and views are registered under the rest of the name. The
    // assertion above guarantees that length, as `substr` throws when the start lies past the end.
    EXPECT_TRUE(mvc::hasView(view.substr(10)));
  }
}

// Cubic Bézier in Bernstein form, independent of the engine's.
engine::Vec2 bernstein(engine::Vec2 s, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 e, float t) {
  // The weights of the four points add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, so x
  // values of 100, 100, 300 and 300 give 1600 / 8 = 200.
  const float u = 1 - t;
  auto f = [&](float a, float b, float c, float d) {
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
  };
  return {f(s.x, p1.x, p2.x, e.x), f(s.y, p1.y, p2.y, e.y)};
}

TEST_F(ShowcasePanelsTest, TheTracersRunTheCurveEachOneStepLater) {
  auto* panel = open<TestBezierLayer>(Json{{"name", "贝塞尔"}});
  const engine::Vec2 s{100, 100}, p1{100, 300}, p2{300, 300}, e{300, 100};
  panel->getHandle(TestBezierLayer::kStart)->setPosition(s);
  panel->getHandle(TestBezierLayer::kControl1)->setPosition(p1);
  panel->getHandle(TestBezierLayer::kControl2)->setPosition(p2);
  panel->getHandle(TestBezierLayer::kEnd)->setPosition(e);
  panel->refresh();
  // Dot i (from 1) waits i × 0.1 s, then runs the curve in 2 s.
  struct Sample {
    double at;
    int dot;
    float t;
  };
  // Worked for dot 6 at 1.1 s: it waits 0.6 s, has run for 0.5 s of its 2 s and stands at t =
  // 0.25. Dot 1 at 2.05 s has run for 1.95 s, which is t = 0.975.
  const Sample samples[] = {{0.1, 1, 0}, {0.6, 1, 0.25}, {1.1, 1, 0.5}, {1.1, 6, 0.25}, {2.0, 20, 0}, {2.05, 1, 0.975}};
  double now = 0;
  for (const auto& smp : samples) {
    SCOPED_TRACE("dot " + std::to_string(smp.dot) + " at " + std::to_string(smp.at));
    // Steps by the difference from the previous sample, so the samples must stay sorted by time.
    // Two samples at the same moment give a step of 0.
    step(smp.at - now);
    now = smp.at;
    const engine::Vec2 want = bernstein(s, p1, p2, e, smp.t);
    // Dots count from 1 and tracers from 0, so tracer 19 below is dot 20, which starts at 2.0 s.
    const engine::Vec2 got = panel->getTracer(smp.dot - 1)->getPosition();
    // Within a frame's travel of the exact point.
    EXPECT_NEAR(got.x, want.x, 4);
    EXPECT_NEAR(got.y, want.y, 4);
    if (smp.at < 1) {
      EXPECT_EQ(panel->getTracer(19)->getPosition(), s);  // not left yet
    }
  }
  EXPECT_NEAR(bernstein(s, p1, p2, e, 0.5f).x, 200, 1e-3);  // the reference itself: (200, 250)
  EXPECT_NEAR(bernstein(s, p1, p2, e, 0.5f).y, 250, 1e-3);
}

TEST_F(ShowcasePanelsTest, TheTopmostHandleUnderATouchIsDraggedAndTheReadoutWaitsForTheLift) {
  auto* panel = open<TestBezierLayer>();
  auto* c1 = panel->getHandle(TestBezierLayer::kControl1);
  auto* c2 = panel->getHandle(TestBezierLayer::kControl2);
  auto* end = panel->getHandle(TestBezierLayer::kEnd);
  c1->setPosition(200, 200);
  c2->setPosition(220, 220);  // overlapping control 1
  end->setPosition(210, 210);
  panel->refresh();
  const std::string before = panel->getReadout()->getString();

  touch(engine::TouchPhase::Began, {230, 230});  // inside all three
  touch(engine::TouchPhase::Moved, {240, 250});
  // The handle moves by the finger's travel and does not jump to the finger: from (230, 230) to
  // (240, 250) is (10, 20), which added to (220, 220) gives (230, 240).
  EXPECT_EQ(c2->getPosition(), engine::Vec2(230, 240));
  EXPECT_EQ(c1->getPosition(), engine::Vec2(200, 200));
  EXPECT_EQ(end->getPosition(), engine::Vec2(210, 210));
  EXPECT_EQ(panel->getReadout()->getString(), before);
  touch(engine::TouchPhase::Ended, {240, 250});
  EXPECT_NE(panel->getReadout()->getString(), before);

  // Outside every handle: nothing moves, nothing refreshes.
  const std::string now = panel->getReadout()->getString();
  // The last point is sent as the end of the touch and not as a move, so it is given twice to have
  // the finger really travel there first.
  drag({{20, 600}, {80, 660}, {80, 660}});
  EXPECT_EQ(c2->getPosition(), engine::Vec2(230, 240));
  EXPECT_EQ(panel->getReadout()->getString(), now);
}

TEST_F(ShowcasePanelsTest, TheSamplerReplacesItsTalliesOnEveryPress) {
  auto* panel = open<TestQuanzhongLayer>();
  EXPECT_EQ(panel->getInput(0)->getText(), "10");
  EXPECT_EQ(panel->getInput(1)->getText(), "80");
  EXPECT_EQ(panel->getResult(4)->getString(), "x 0次");
  // With a constant source the draws all fall alike. The first weight is 10 and the second 80, so
  // 50 lies beyond the first share and inside the second, which is result index 1.
  ex::setRandomSource([](std::int64_t, std::int64_t) { return 50; });  // category 2
  panel->test(100);
  EXPECT_EQ(panel->getResult(1)->getString(), "x 100次");
  // One draw after a hundred must read 1; a tally carried over would read 101.
  panel->test(1);
  EXPECT_EQ(panel->getResult(1)->getString(), "x 1次");
  for (int i : {0, 2, 3, 4}) EXPECT_EQ(panel->getResult(i)->getString(), "x 0次");
  // Texts that are not numbers count 0: every draw goes to the first category.
  for (int i = 0; i < 5; ++i) panel->getInput(i)->setText("x");
  panel->test(1000);
  EXPECT_EQ(panel->getResult(0)->getString(), "x 1000次");
  EXPECT_EQ(panel->getResult(1)->getString(), "x 0次");
}

// The ids run from 11 to 13 while the shown rows count from 1, so an id mistaken for a row number
// makes a check fail.
Json alertRows() {
  return Json::parse(R"([
    {"id": 11, "name": "one", "msg": "第一条", "needCloseBtn": 1},
    {"id": 12, "msg": "第二条", "leftBtnIcon": "取消", "rightBtnIcon": "确定"},
    {"id": 13, "msg": "第三条"}
  ])");
}

TEST_F(ShowcasePanelsTest, TheAlertBrowserWrapsAtBothEndsAndKeepsItsAlertOnScreen) {
  auto* panel = open<TestAlertLayer>(Json{{"rows", alertRows()}});
  ASSERT_NE(panel->getShownAlert(), nullptr);
  EXPECT_EQ(panel->getShownAlert()->getMessage(), "第一条");
  EXPECT_EQ(panel->getPickerInput()->getText(), "11");
  panel->frontOnClicked();  // before the first: the last
  EXPECT_EQ(panel->shownRow(), 3);
  EXPECT_EQ(panel->getShownAlert()->getMessage(), "第三条");
  EXPECT_EQ(panel->getPickerInput()->getText(), "13");
  panel->nextOnClicked();  // after the last: the first
  EXPECT_EQ(panel->shownRow(), 1);
  // One alert at a time: the old one is gone.
  int alerts = 0;
  for (const auto& child : panel->getChildren()) alerts += dynamic_cast<NormalAlertLayer*>(child.get()) != nullptr;
  EXPECT_EQ(alerts, 1);
  // Its close button does not close it: the panel answers the call with nothing.
  panel->getShownAlert()->close();
  // Gives a close that did take effect time to show before the alert is looked at again.
  step(0.1);
  ASSERT_NE(panel->getShownAlert(), nullptr);
  EXPECT_TRUE(panel->getShownAlert()->isVisible());
  // The picker chooses by id.
  panel->itemPickerDidChangeValue("12");
  EXPECT_EQ(panel->shownRow(), 2);
  // No row has this id, so the row chosen before stays.
  panel->itemPickerDidChangeValue("99");
  EXPECT_EQ(panel->shownRow(), 2);
}

TEST_F(ShowcasePanelsTest, AutomaticBrowsingStepsEveryHalfSecondHoweverOftenItIsPressed) {
  auto* panel = open<TestAlertLayer>(Json{{"rows", alertRows()}});
  panel->autoOnClicked();
  panel->autoOnClicked();  // a second press restarts the wait, it does not add a second run
  const long long start = panel->getIndex();
  // The first automatic step is due at 0.5 s. Had the second press added a run of its own, the
  // index would be two further on by now.
  step(0.51);
  EXPECT_EQ(panel->getIndex(), start + 1);
  step(0.5);
  EXPECT_EQ(panel->getIndex(), start + 2);
  panel->stopOnClicked();
  // Four more steps would fit into these two seconds if the run were still alive.
  step(2);
  EXPECT_EQ(panel->getIndex(), start + 2);
  EXPECT_NE(panel->getShownAlert(), nullptr);  // stopping leaves the alert
}

TEST_F(ShowcasePanelsTest, ButtonsMadeInAConstructorReachTheirPanel) {
  // Calls the button's listener directly, so touch handling plays no part. A failed assertion
  // leaves just this lambda, which keeps the null button from being used while the test itself
  // goes on.
  auto click = [](engine::Node* node) {
    auto* button = dynamic_cast<uikit::KVButton*>(node);
    ASSERT_NE(button, nullptr);
    button->getClickedListener()(*button, false);
  };
  ex::setRandomSource([](std::int64_t, std::int64_t) { return 50; });
  auto* sampler = open<TestQuanzhongLayer>();
  click(sampler->getChildByName("btnDraw100"));
  EXPECT_EQ(sampler->getResult(1)->getString(), "x 100次");
  auto* alerts = open<TestAlertLayer>(Json{{"rows", alertRows()}});
  click(ex::findViewByName(*alerts, "btnNext"));
  EXPECT_EQ(alerts->shownRow(), 2);
  auto* toastPanel = open<TestToastLayer>();
  click(toastPanel->getChildByName("显示Toast"));
  EXPECT_EQ(toastPanel->getCount(), 1);
}

TEST_F(ShowcasePanelsTest, TheAreaSelectorStepsThroughItsAreasAndItsCloseHidesThePanel) {
  auto* panel = open<TestAddressLayer>(Json{{"name", "地区选择"}});
  AreaSelectNode* selector = panel->getSelector();
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->getTarget(), panel);
  const engine::Size win = engine::Director::getInstance().getWinSize();
  EXPECT_EQ(selector->getPosition(), engine::Vec2(win.width / 2, 0)) << "at the bottom centre";
  const auto& areas = selector->getAreas();
  ASSERT_GE(areas.size(), 2u);
  EXPECT_EQ(selector->getArea(), areas.front());
  selector->frontOnClicked();
  EXPECT_EQ(selector->getArea(), areas.back()) << "the list wraps";
  selector->nextOnClicked();
  // From the last area the first step wraps to the front and the second reaches index 1.
  selector->nextOnClicked();
  EXPECT_EQ(selector->getArea(), areas[1]);
  auto* done = dynamic_cast<uikit::KVButton*>(selector->getChildByName("确定"));
  ASSERT_NE(done, nullptr);
  done->getClickedListener()(*done, false);
  EXPECT_FALSE(panel->isVisible()) << "its close hides the panel";
  EXPECT_EQ(AreaSelectNode(Json{{"areas", Json::array()}}).getArea(), "");
  // The index counts from 1, so 0 is the place before the first area and wraps to the last one.
  EXPECT_EQ(AreaSelectNode(Json{{"areas", {"甲", "乙", "丙"}}, {"index", 0}}).getArea(), "丙");
}

TEST_F(ShowcasePanelsTest, EveryCoinFallsAndBouncesWithinItsTimeThenTheDropCallsBack) {
  struct Case {
    const char* what;
    bool high;       // the random source answers its highest number, else its lowest
    double seconds;  // when the last coin lies still
  };
  const Case cases[] = {{"shortest runs", false, 1.5}, {"longest runs", true, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The source stays installed after this round of the loop, so it keeps its own copy of the
    // flag and no reference to `c`.
    ex::setRandomSource([high = c.high](std::int64_t lo, std::int64_t hi) { return high ? hi : lo; });
    // The numbers are passed as texts and must be read as numbers: "3" has to give three coins.
    // The lowest answers of the random source lead to the 1.5 s end and the highest to the 2.5 s
    // end.
    auto drop = std::make_shared<GoldDropAnimateNode>(Json{{"size", {{"width", 400}, {"height", 600}}},
                                                          {"count", "3"},
                                                          {"minTotalTime", "1.5"},
                                                          {"maxTotalTime", "2.5"},
                                                          {"shuaijian", "0.2"}});
    int calls = 0;
    drop->setCallback([&calls](GoldDropAnimateNode& node) {
      ++calls;
      // The node leaves its parent from inside its own callback. `drop` still holds it, which is
      // why its parent can be asked for at the end.
      node.removeFromParent();
    });
    scene->addChild(drop);
    ASSERT_EQ(drop->getChildrenCount(), 3u);
    auto* coin = drop->getChildren().front().get();
    // The coin's position is its centre, so it lies on the ground at half its height. At the top
    // it is just above the 600 high area, which makes the fall exactly 600.
    const float ground = coin->getContentSize().height / 2;
    const float top = 600 + ground;
    // The coin lands where it first turns up again; the highest point after that is the first
    // bounce's.
    float previous = coin->getPositionY(), highestAfterLanding = 0;
    bool landed = false;
    // Stops shortly before the end so that the callback can still be shown not to have come. For
    // 1.5 s that is 73 steps of 0.02 s, or 1.46 s, and the 0.2 s step after the loop passes the
    // end.
    for (double t = 0; t < c.seconds - 0.05; t += 0.02) {
      step(0.02);
      const float y = coin->getPositionY();
      EXPECT_GE(y, ground - 0.5f);
      EXPECT_LE(y, top + 0.5f);
      if (!landed && y > previous) landed = true;
      // Measured from the ground, as the fall is: with a decay of 0.2 the first bounce should
      // reach about 600 × 0.2 = 120.
      if (landed) highestAfterLanding = std::max(highestAfterLanding, y - ground);
      previous = y;
    }
    EXPECT_EQ(calls, 0) << "not before the last coin's time";
    EXPECT_TRUE(landed);
    // The first bounce rises a fifth of the fall, each later one a fifth of the one before.
    EXPECT_NEAR(highestAfterLanding, (top - ground) * 0.2f, 4);
    step(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(drop->getParent(), nullptr) << "the callback removed it";
  }
}

TEST_F(ShowcasePanelsTest, EachPlayStartsOneMoreDropWithTheTextsAsEntered) {
  registerPublicViews();  // the frame registers them at start
  auto* panel = open<TestGoldDropAnimateNode>(Json{{"name", "金币掉落"}});
  GoldDropAnimateNode* first = panel->play();
  GoldDropAnimateNode* second = panel->play();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->getCount(), 50);
  EXPECT_FLOAT_EQ(first->getMinTotalTime(), 1.5f);
  EXPECT_FLOAT_EQ(first->getMaxTotalTime(), 2.5f);
  EXPECT_FLOAT_EQ(first->getDecay(), 0.2f);
  // One second is less than the shortest run of 1.5 s, so neither drop can have ended yet,
  // whatever the random source answers.
  step(1);
  EXPECT_EQ(first->getParent(), panel);
  EXPECT_EQ(second->getParent(), panel) << "both run at once";
  // Brings the time to 2.7 s, past the longest run of 2.5 s.
  step(1.7);
  // Searches the children by type, because `first` and `second` may point to nodes that are
  // already destroyed.
  for (const auto& child : panel->getChildren())
    EXPECT_EQ(dynamic_cast<GoldDropAnimateNode*>(child.get()), nullptr) << "each removed itself when done";
}

TEST_F(ShowcasePanelsTest, PanelsSayNothingOfWhatTheGameLeavesOut) {
  // The five panels are opened one over the other before the first is checked, so the lower ones
  // have to stay alive on the stack.
  std::vector<TestLayerBase*> panels = {open<TestLoginLayer>(), open<TestAddressLayer>(),
                                        open<TestGoldDropAnimateNode>(), open<TestAdIdLayer>(), open<TestAdLayer>()};
  for (TestLayerBase* panel : panels) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getChildByName("labUnavailable"), nullptr) << panel->getClassName();
  }
}

TEST(GoldDropAnimateNodeTest, ArgumentsThatDoNotReadAreHarmless) {
  struct Case {
    Json args;
    int count;
    float minTime, maxTime, decay;
  };
  // Texts that are not plain finite numbers count as 0, even one with a leading space, and so do
  // negative ones. Too large a count is cut to `kMaxCount` and a decay of 7 to 0.95. A minimum of
  // 3 with a maximum of 1 is put in order as 1 and 3, and null arguments give 0 throughout.
  const Case cases[] = {
      {Json{{"count", "many"}, {"minTotalTime", "inf"}, {"maxTotalTime", "nan"}, {"shuaijian", " 0.2"}}, 0, 0, 0, 0},
      {Json{{"count", 1e9}, {"minTotalTime", 3}, {"maxTotalTime", 1}, {"shuaijian", 7}}, GoldDropAnimateNode::kMaxCount,
       1, 3, 0.95f},
      {Json{{"count", "-4"}, {"minTotalTime", "-1"}, {"maxTotalTime", "2"}, {"shuaijian", "-0.5"}}, 0, 0, 2, 0},
      {nullptr, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    GoldDropAnimateNode node(c.args);
    EXPECT_EQ(node.getCount(), c.count);
    EXPECT_FLOAT_EQ(node.getMinTotalTime(), c.minTime);
    EXPECT_FLOAT_EQ(node.getMaxTotalTime(), c.maxTime);
    EXPECT_FLOAT_EQ(node.getDecay(), c.decay);
  }
}

TEST_F(ShowcasePanelsTest, AnEmptyAlertTableSaysSo) {
  auto* panel = open<TestAlertLayer>(Json{{"rows", Json::array()}});
  EXPECT_EQ(panel->getShownAlert(), nullptr);
  EXPECT_NE(panel->getChildByName("labUnavailable"), nullptr);
  panel->nextOnClicked();
  panel->frontOnClicked();
  // Shown rows count from 1, so 0 means that there is none. Both buttons are pressed first because
  // wrapping has no row to land on in an empty table.
  EXPECT_EQ(panel->shownRow(), 0);
}

TEST_F(ShowcasePanelsTest, TheButtonGridShowsEveryStyleWithFiveTitles) {
  auto* panel = open<TestButtonLayer>();
  step(1);  // one cell per frame
  auto* grid = panel->getGridView();
  // Five titles for each style make 15 cells for three styles, one style after the other. Cell 12
  // is thus the second title of the third style, and cell 15 its fifth.
  ASSERT_EQ(grid->getCellNumber(), 15);
  auto labelOf = [&](int i) {
    auto* label = dynamic_cast<engine::Label*>(grid->getCell(i)->getChildByName("labSize"));
    return label ? label->getString() : std::string();
  };
  // `rfind` with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(labelOf(1).rfind("id。宽", 0), 0u) << labelOf(1);
  EXPECT_NE(labelOf(1).find("高88"), std::string::npos);
  EXPECT_EQ(labelOf(12).rfind("1个空格。", 0), 0u) << labelOf(12);
  EXPECT_NE(labelOf(12).find("高74"), std::string::npos);
  // Wider titles never make a narrower button.
  EXPECT_EQ(labelOf(15).rfind("4个空格。宽", 0), 0u);
}

TEST_F(ShowcasePanelsTest, TheTwoGridsOpenAtCellTwentyFive) {
  auto* panel = open<TestGridLayer>();
  step(3);
  for (auto* grid : {panel->getVerticalGrid(), panel->getSidewaysGrid()}) {
    ASSERT_NE(grid->getCell(TestGridLayer::kOpenAt), nullptr);
    // Opening at a cell in the middle must not leave out the cells before it: the full 50 exist
    // once the time above has passed.
    EXPECT_EQ(grid->getCells().size(), 50u);
  }
  EXPECT_TRUE(panel->getSidewaysGrid()->isScrollWanted());
}

TEST_F(ShowcasePanelsTest, TheToastPanelCountsItsToastsAndStoresTheDebugToastFlag) {
  // Set before the panel opens, because the label is expected to show the stored flag from the
  // start.
  UserDefaultManager::shared().setValueForKey(kIsShowDebugToast, true);
  auto* panel = open<TestToastLayer>();
  EXPECT_EQ(panel->getFlagLabel()->getString(), "是");
  panel->showToast();
  panel->showToast();
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[1], std::string(TestToastLayer::kFiller) + " 2");
  panel->toggleDebugToast();
  EXPECT_EQ(panel->getFlagLabel()->getString(), "否");
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(kIsShowDebugToast), Json(false));
  // Without a socket the marquee request is refused, and said so.
  panel->requestMarquee();
  // The refusal is itself a toast, the third in the list after the two counted ones.
  ASSERT_EQ(toasts.size(), 3u);
  EXPECT_EQ(toasts[2].rfind("跑马灯请求未发出", 0), 0u);
}

TEST_F(ShowcasePanelsTest, TheAccelerometerPanelFreezesAtAHardShake) {
  auto* panel = open<TestAccelerometerLayer>();
  ASSERT_TRUE(panel->isListening());
  // The size of x alone does not decide: -3.5 leaves the message empty, while 3 on the positive
  // side ends the listening.
  panel->accelerometerListener(-3.5, 0.2, -1);
  EXPECT_EQ(panel->getMessage()->getString(), "");
  panel->accelerometerListener(3, 0, -1);
  EXPECT_FALSE(panel->isListening());
  EXPECT_NE(panel->getMessage()->getString().find("条件"), std::string::npos);
  panel->accelerometerListener(9, 9, 9);  // no longer heard
  // Had the last reading still been taken in, the largest x would be 9.
  EXPECT_EQ(panel->getExtremes().maxX, 3);
}

TEST_F(ShowcasePanelsTest, TheDayTableShowsStatementsNewestFirstAndSlides) {
  // Without ad information: the title, the day table and its button, and no word of what is missing.
  auto* slots = open<TestAdIdLayer>();
  EXPECT_EQ(slots->getChildByName("labUnavailable"), nullptr);
  auto* panel = open<TestAdLayer>();
  EXPECT_EQ(panel->getPositionGrid(), nullptr);
  EXPECT_EQ(panel->getChildByName("labUnavailable"), nullptr);
  // The answer arrives as a message, as the panel does not have to be called for it. The rows are
  // sent oldest first, and the second has no `payTimes`.
  MsgManager::shared().sendMsg("handle_user_day_statement_get_info",
                               Json{{"code", 200},
                                    {"data", {{"dayStatementList", Json::parse(R"([{"date": 1709222400, "payTimes": 2},
                                                                                 {"date": 1709308800}])")}}}});
  step(1);
  ASSERT_EQ(panel->getDayStatements().size(), 2u);
  auto cellText = [&](int row, int column) {
    auto* label = dynamic_cast<engine::Label*>(
        panel->getDayGrid()->getCell(row)->getChildByName("labCell" + std::to_string(column)));
    return label ? label->getString() : std::string();
  };
  // Row 1 is the later of the two days. Its stamp, 1709308800, is midnight at UTC+8 but 16:00 of
  // the day before in UTC, so the expected text needs the day to be taken in UTC+8.
  EXPECT_EQ(cellText(1, 1), "2024-03-02");
  // The missing `payTimes` is shown as 0 and not as an empty cell; the older day, now in row 2,
  // keeps its 2.
  EXPECT_EQ(cellText(1, 4), "0");
  EXPECT_EQ(cellText(2, 4), "2");
  // A failed answer changes nothing.
  MsgManager::shared().sendMsg("handle_user_day_statement_get_info", Json{{"code", 500}, {"data", Json::object()}});
  EXPECT_EQ(panel->getDayStatements().size(), 2u);

  // The table starts slid out, so the first toggle brings it in and the second takes it out again.
  // The state is read right after each call, without waiting for a movement.
  EXPECT_FALSE(panel->isDayTableIn());
  panel->toggleDayTable();
  EXPECT_TRUE(panel->isDayTableIn());
  panel->toggleDayTable();
  EXPECT_FALSE(panel->isDayTableIn());
}

}  // namespace
}  // namespace app::views
