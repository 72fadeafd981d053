/*
 * Checks the guide root layer by putting recording views in place of the guide views and reading
 * back the record each one was made with. A guide step that shows something places an overlay on
 * the layer and a bubble inside that overlay, and the fixture's lookups follow the same path to
 * reach them. Progress questions go to a scripted manager, which is in place while a FakeGuide
 * object is in scope. Starting a different step removes the current overlay, and the placement
 * table depends on this between its cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/root/GuideProgress.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "tests/app/FakeServices.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using Json = nlohmann::ordered_json;

// Stands in for the guide views: a full-screen layer that keeps its record.
class RecordingView : public engine::Layer, public GuideCallbackReceiver {
 public:
  explicit RecordingView(Json args) : args(std::move(args)) {}
  void setGuideCallBack(std::function<void()> fn) override { callBack = std::move(fn); }
  Json args;
  std::function<void()> callBack;
};

// The guide manager's answers, set by each test; what it was asked is kept.
class ScriptedGuide final : public GuideProgress {
 public:
  bool isValidCurGuideStep(int guideLine, int stepId) override {
    // Logged before answering, so a test can also prove that the manager was not asked at all.
    asked.emplace_back(guideLine, stepId);
    return valid;
  }
  bool isGuideOpen() override { return open; }
  bool isMainlineGuideFinish() override { return finished; }
  void saveGuideStepState(int guideLine, int stepId, bool done) override { saved.emplace_back(guideLine, stepId, done); }
  // Tutorials 1 to `tutorials` have a record.
  std::optional<Value> getGameTutorialGuideInfoById(int id) override {
    // The id is logged even when no record follows: with tutorials at 2, asking for 3 adds 3 to
    // the list and returns nothing.
    tutorialsAsked.push_back(id);
    if (id > tutorials) return std::nullopt;
    return Json{{"id", id}, {"text", "教程"}};
  }

  bool valid = false, open = false, finished = false;
  int tutorials = 0;
  std::vector<std::pair<int, int>> asked;
  std::vector<std::tuple<int, int, bool>> saved;
  std::vector<int> tutorialsAsked;
};

using FakeGuide = app::testing::InFront<GuideProgress, ScriptedGuide>;

constexpr const char* kGuideViews[] = {"guide.GuideLayer", "guide.GuideNode", "guide.MainGuideLayer",
                                       "guide.GameTutorialGuideLayer"};

class GuideRootLayerTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    for (const char* name : kGuideViews) {
      // The creator writes into this fixture, so it must not stay registered once the fixture is
      // gone; TearDown replaces it with an empty one. name points at a string literal, so copying
      // the pointer is enough.
      mvc::registerView(name, [this, name](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
        auto view = std::make_shared<RecordingView>(args);
        made.emplace_back(name, view.get());
        return view;
      });
    }
    layer = mvc::LayerBase::create<GuideRootLayer>();
    scene->addChild(layer, 100);
    panel = engine::Node::create();
    panel->setContentSize({200, 100});
    panel->setPosition(100, 200);
    scene->addChild(panel);
    node = engine::Node::create();
    node->setContentSize({80, 40});
    node->setPosition(50, 60);
    panel->addChild(node);
  }
  void TearDown() override {
    for (const char* name : kGuideViews) mvc::registerView(name, mvc::ViewCreator{});
    setLoginManagerForTest(nullptr);
    layer.reset();
    ViewsTest::TearDown();
  }
  RecordingView* overlay() const { return dynamic_cast<RecordingView*>(layer->getGuideLayer()); }
  RecordingView* bubble() const {
    auto* o = overlay();
    // Any other number of children gives null, so a step that left two bubbles in its overlay
    // would fail the lookup.
    return o && o->getChildrenCount() == 1 ? dynamic_cast<RecordingView*>(o->getChildren()[0].get()) : nullptr;
  }

  std::shared_ptr<GuideRootLayer> layer;
  std::shared_ptr<engine::Node> panel, node;
  std::vector<std::pair<std::string, RecordingView*>> made;
};

// The node (80 x 40 at (50, 60)) sits in a 200 x 100 panel at (100, 200); with the panel's
// anchor at (0, 0) the node's position on the screen is (150, 260).
TEST_F(GuideRootLayerTest, StepsPlaceTheirRectangleHandAndBubble) {
  // Shares of a 640 by 1138 screen, about (140.8, 523.5). Apart from step 2, the table's steps put
  // the bubble here wherever the node stands.
  const engine::Vec2 fixedBubble{640 * 0.22f, 1138 * 0.46f};
  struct Case {
    int step;
    engine::Vec2 nodeAnchor, panelAnchor;
    engine::Size rect;
    engine::Vec2 origin, hand, bubble;
    Json options;
    float panelXAfter;
  };
  // Step 4 runs with three anchors. The point converted through the node is (160, 300), (200, 320)
  // and (120, 280) in table order. The rectangle starts 76 below it each time, but 31 to the left
  // for anchor 0 and 85 to the left otherwise. In steps 4 and 6 the hand lies 0.8 of the width and
  // 0.2 of the height into the rectangle: 75 + 120 = 195 and 224 + 11.6 = 235.6.
  const Case cases[] = {
      // Step 2 uses the node's own position in its panel.
      {2, {0, 0}, {0, 0}, {250, 82}, {-200, -22}, {0, 19}, {-50, 298}, {{"rotation", -20}}, 100},
      // Step 3 converts through the node itself: (50, 60) in node space is (160, 300) on screen.
      {3, {0.5f, 0.5f}, {0, 0}, {88, 88}, {120, 280}, {208, 280}, fixedBubble, {{"growType", 2}}, 100},
      {4, {0.5f, 0.5f}, {0, 0}, {150, 58}, {75, 224}, {195, 235.6f}, fixedBubble, {{"growType", 2}}, 100},
      {4, {0, 0}, {0, 0}, {150, 58}, {169, 244}, {289, 255.6f}, fixedBubble, {{"growType", 2}}, 100},
      {4, {1, 1}, {0, 0}, {150, 58}, {35, 204}, {155, 215.6f}, fixedBubble, {{"growType", 2}}, 100},
      {5, {0.5f, 0.5f}, {0, 0}, {88, 88}, {117, 245}, {205, 245}, fixedBubble,
       {{"growType", 2}, {"notNeedHideSprite", true}}, 100},
      {6, {0, 0}, {0, 0}, {150, 58}, {75, 269}, {195, 280.6f}, fixedBubble, {{"growType", 2}}, 100},
      // A panel anchored at its right comes to the screen centre + 400 first: its corner moves to
      // (520, 150), so the node stands at (570, 210).
      {6, {0, 0}, {1, 0.5f}, {150, 58}, {495, 219}, {615, 230.6f}, fixedBubble, {{"growType", 2}}, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << " anchor " << c.nodeAnchor.x);
    node->setAnchorPoint(c.nodeAnchor);
    panel->setAnchorPoint(c.panelAnchor);
    // Put back for each case, because step 6 with a right-anchored panel moves the panel itself to
    // x = 320 + 400 = 720.
    panel->setPosition(100, 200);
    layer->executeGuideStep(99, {});  // another step first, so the case's step can start
    ASSERT_TRUE(layer->executeGuideStep(c.step, {node.get(), panel.get(), {}}));
    EXPECT_EQ(layer->getExecuteingGuideId(), c.step);
    EXPECT_FLOAT_EQ(panel->getPositionX(), c.panelXAfter);

    auto* o = overlay();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getLocalZOrder(), GuideRootLayer::kOverlayZ);
    const Json& a = o->args;
    EXPECT_FLOAT_EQ(a["rect"][0].get<float>(), c.rect.width);
    EXPECT_FLOAT_EQ(a["rect"][1].get<float>(), c.rect.height);
    EXPECT_NEAR(a["pos"][0].get<float>(), c.origin.x, 1e-3);
    EXPECT_NEAR(a["pos"][1].get<float>(), c.origin.y, 1e-3);
    EXPECT_NEAR(a["handPos"][0].get<float>(), c.hand.x, 1e-3);
    EXPECT_NEAR(a["handPos"][1].get<float>(), c.hand.y, 1e-3);
    Json options = a;
    for (const char* key : {"rect", "pos", "handPos"}) options.erase(key);
    EXPECT_EQ(options, c.options);

    auto* b = bubble();
    ASSERT_NE(b, nullptr);
    const Json expectedBubble = c.step == 2 ? Json{{"guideId", 2}, {"growType", 1}} : Json{{"guideId", c.step}};
    EXPECT_EQ(b->args, expectedBubble);
    // The bubble's position is relative to the overlay, its parent, so it is converted to the
    // screen before comparing.
    const engine::Vec2 at = o->convertToWorldSpace(b->getPosition());
    EXPECT_NEAR(at.x, c.bubble.x, 1e-3);
    EXPECT_NEAR(at.y, c.bubble.y, 1e-3);
  }
}

TEST_F(GuideRootLayerTest, StepOneOnlyMeasures) {
  // Step 1 succeeds and becomes the current step although it makes no view, and it accepts a null
  // panel.
  EXPECT_TRUE(layer->executeGuideStep(1, {node.get(), nullptr, {}}));
  EXPECT_EQ(layer->getGuideLayer(), nullptr);
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(layer->getExecuteingGuideId(), 1);
}

TEST_F(GuideRootLayerTest, StepThreeHandsItsCallbackToTheBubble) {
  int calls = 0;
  layer->executeGuideStep(3, {node.get(), nullptr, [&] { ++calls; }});
  ASSERT_NE(bubble(), nullptr);
  ASSERT_TRUE(bubble()->callBack);
  // The count must be exactly 1 after this one call, which also shows that starting the step did
  // not run the callback.
  bubble()->callBack();
  EXPECT_EQ(calls, 1);
}

TEST_F(GuideRootLayerTest, StepTwoMakesTheButtonBackgroundGlow) {
  auto background = engine::Node::create();
  background->setContentSize({160, 60});
  auto button = uikit::KVButton::createWithNode({160, 60}, background);
  button->setPosition(300, 400);
  scene->addChild(button);
  layer->executeGuideStep(2, {button.get(), nullptr, {}});
  // The glow is added to the button's background node, not to the button, and takes the
  // background's size.
  ASSERT_EQ(background->getChildrenCount(), 1u);
  auto* glow = dynamic_cast<engine::ui::Scale9Sprite*>(background->getChildren()[0].get());
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->getContentSize(), engine::Size(160, 60));
}

TEST_F(GuideRootLayerTest, SameStepTwiceChangesNothingAnotherStepRemovesTheOverlay) {
  ASSERT_TRUE(layer->executeGuideStep(4, {node.get(), nullptr, {}}));
  auto* first = overlay();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(layer->executeGuideStep(4, {node.get(), nullptr, {}}));
  EXPECT_EQ(overlay(), first);
  EXPECT_EQ(made.size(), 2u);  // overlay and bubble, once

  // Removing the overlay keeps the step in progress.
  layer->removeGuideLayer();
  EXPECT_EQ(layer->getGuideLayer(), nullptr);
  EXPECT_FALSE(layer->executeGuideStep(4, {node.get(), nullptr, {}}));

  ASSERT_TRUE(layer->executeGuideStep(5, {node.get(), nullptr, {}}));
  // An unknown step returns false but is not without effect: step 5's overlay is removed and 7
  // becomes the step in progress.
  EXPECT_FALSE(layer->executeGuideStep(7, {node.get(), nullptr, {}}));  // no such step
  EXPECT_EQ(layer->getGuideLayer(), nullptr);
  EXPECT_EQ(layer->getExecuteingGuideId(), 7);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(GuideRootLayerTest, HomeGuideShowsAfterAFifthOfASecond) {
  ASSERT_TRUE(layer->executeHomeGuide(12, {{"from", "lobby"}}));
  auto* o = overlay();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(made.back().first, "guide.MainGuideLayer");
  EXPECT_EQ(o->args, (Json{{"guideId", 12}, {"inData", {{"from", "lobby"}}}}));
  EXPECT_EQ(layer->getExecuteingGuideId(), 12);
  // The view is made at once and stays hidden for 0.2 seconds: at 0.15 it is still invisible, at
  // 0.25 it shows.
  EXPECT_FALSE(o->isVisible());
  step(0.15);
  EXPECT_FALSE(o->isVisible());
  step(0.1);
  EXPECT_TRUE(o->isVisible());

  // A second home guide keeps the first overlay; removing before the delay cancels the show.
  ASSERT_TRUE(layer->executeHomeGuide(13, nullptr));
  EXPECT_EQ(layer->getChildrenCount(), 2u);
  auto* second = overlay();
  // A weak reference, because the view is expected to be destroyed before the last check. Running
  // 0.3 seconds passes the delay, so a show that was not cancelled would have fired by then. The
  // first overlay stays, which leaves one child.
  engine::WeakRef<engine::Node> secondRef(second);
  layer->removeGuideLayer();
  step(0.3);
  EXPECT_EQ(secondRef.get(), nullptr);
  EXPECT_EQ(layer->getChildrenCount(), 1u);
}

TEST_F(GuideRootLayerTest, CheckGuideProgressNeedsLoginValidStepOpenGuidesAndAnOperation) {
  struct Case {
    const char* name;
    bool login, valid, open, finished;
    int step;
    bool expected;
  };
  // Each row after the first turns one condition against the check. Step 7 passes the manager's
  // checks but has no operation, so it fails as well.
  const Case cases[] = {
      {"all good", true, true, true, false, 3, true},
      {"not logged in", false, true, true, false, 3, false},
      {"invalid step", true, false, true, false, 3, false},
      {"guides off", true, true, false, false, 3, false},
      {"main line finished", true, true, true, true, 3, false},
      {"no operation", true, true, true, false, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto login = std::make_unique<LoginManager>();
    login->setIsLogin(c.login);
    setLoginManagerForTest(std::move(login));
    FakeGuide guide;
    guide->valid = c.valid;
    guide->open = c.open;
    guide->finished = c.finished;
    const std::vector<std::pair<int, int>>& asked = guide->asked;
    EXPECT_EQ(layer->checkGuideProgress(2, c.step), c.expected);
    // The guide manager is not asked before the login check passes.
    const std::vector<std::pair<int, int>> expectedAsked =
        c.login ? std::vector<std::pair<int, int>>{{2, c.step}} : std::vector<std::pair<int, int>>{};
    // When logged in, the manager is asked about the step once, even in the rows that fail because
    // guides are off or the main line is finished.
    EXPECT_EQ(asked, expectedAsked);
  }
  // Without a guide manager no step is valid.
  EXPECT_FALSE(layer->checkGuideProgress(2, 3));
}

TEST_F(GuideRootLayerTest, StepDoneGoesToTheGuideManager) {
  FakeGuide guide;
  const std::vector<std::tuple<int, int, bool>>& saved = guide->saved;
  layer->setGuideStepIsDone(1, 4, true);
  EXPECT_EQ(saved, (std::vector<std::tuple<int, int, bool>>{{1, 4, true}}));
}

TEST_F(GuideRootLayerTest, TutorialGuideAsksForTheNextIdAndStacksAbove) {
  EXPECT_FALSE(layer->executeGameTutorialGuide());  // no tutorial manager
  EXPECT_EQ(layer->getCurrentTutorialGuideId(), std::nullopt);

  FakeGuide guide;
  guide->tutorials = 2;
  const std::vector<int>& asked = guide->tutorialsAsked;
  ASSERT_TRUE(layer->executeGameTutorialGuide({{"from", 1}}));
  auto* o = overlay();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(made.back().first, "guide.GameTutorialGuideLayer");
  EXPECT_EQ(o->getLocalZOrder(), GuideRootLayer::kTutorialZ);
  // The manager's record is added under config, next to what the caller passed in.
  EXPECT_EQ(o->args, (Json{{"from", 1}, {"config", {{"id", 1}, {"text", "教程"}}}}));
  ASSERT_TRUE(layer->executeGameTutorialGuide());
  EXPECT_EQ(overlay()->args["config"]["id"], 2);
  EXPECT_EQ(layer->getChildrenCount(), 1u);  // the first overlay was removed
  // The next id is the last shown plus one. Asking for 3 finds no record, so the call fails and
  // the current id stays 2 rather than moving on.
  EXPECT_FALSE(layer->executeGameTutorialGuide());
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(layer->getCurrentTutorialGuideId(), 2);
}

TEST_F(GuideRootLayerTest, GrowAnimPulsesForEver) {
  auto* glow = layer->showGrowAnim(node.get());
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->getParent(), node.get());
  EXPECT_EQ(glow->getLocalZOrder(), 10);
  EXPECT_EQ(glow->getResourceName(), "btn_glow_03.png");
  EXPECT_TRUE(glow->hasPicture());
  // The 1 by 1 centre at (141, 58) is the part that stretches both ways, so the picture's corners
  // keep their size while the sprite takes the node's 80 by 40.
  EXPECT_EQ(glow->getCapInsets().origin, engine::Vec2(141, 58));
  EXPECT_EQ(glow->getCapInsets().size, engine::Size(1, 1));
  EXPECT_EQ(glow->getContentSize(), engine::Size(80, 40));
  EXPECT_EQ(glow->getPosition(), engine::Vec2(40, 20));
  EXPECT_EQ(glow->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  // One round lasts a second, up to 1.03 and back to 1.0. Three rounds tell a repeating pulse from
  // one that plays once.
  for (int round = 0; round < 3; ++round) {
    step(0.5);
    EXPECT_NEAR(glow->getScale(), 1.03f, 1e-3);
    step(0.5);
    EXPECT_NEAR(glow->getScale(), 1.0f, 1e-3);
  }
}

}  // namespace
}  // namespace app::views::testing
