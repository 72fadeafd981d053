// The small widgets (tips, button column, clock), the drag component and the view mediator, the
// spark effect with its guard against a zero vector, and the move-scale-fade action.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/views/public/ClockNode.h"
#include "src/app/views/public/DraggableProtocolEx.h"
#include "src/app/views/public/GameEffect.h"
#include "src/app/views/public/Mediator.h"
#include "src/app/views/public/ScrollButtonNode.h"
#include "src/app/views/public/SparkEffect.h"
#include "src/app/views/public/TipsLabelNode.h"
#include "src/app/views/side/CouponButtonProtocal.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using json = nlohmann::ordered_json;

class WidgetsTest : public ViewsTest {
 protected:
  void TearDown() override {
    ex::setRandomSource({});
    ViewsTest::TearDown();
  }
  // Draws come from this list in turn (the last repeats), each clamped to its range.
  void drawFrom(std::vector<std::int64_t> values) {
    auto shared = std::make_shared<std::vector<std::int64_t>>(std::move(values));
    auto next = std::make_shared<std::size_t>(0);
    ex::setRandomSource([shared, next](std::int64_t lo, std::int64_t hi) {
      const std::int64_t v = (*shared)[std::min(*next, shared->size() - 1)];
      ++*next;
      return std::clamp(v, lo, hi);
    });
  }
};

TEST_F(WidgetsTest, SparkDirectionsOfZeroVectorsPointUp) {
  const engine::Vec2 up = unitOrUp({0, 0});
  EXPECT_FLOAT_EQ(up.x, 0);
  EXPECT_FLOAT_EQ(up.y, 1);
  const engine::Vec2 right = unitOrUp({3, 4});
  EXPECT_FLOAT_EQ(right.x, 0.6f);
  EXPECT_FLOAT_EQ(right.y, 0.8f);

  // Every draw 0: the start vector is (0, 0), the start position the centre; with no flotage
  // and no gravity the particles still fly, straight up, and never reach NaN.
  drawFrom({300, 0});  // a burst of 3 particles, then zeros
  SparkParams p;
  p.flotage = 0;
  p.gracityX = 0;
  p.gracityY = 0;
  p.lifeTime = 0.01f;
  auto spark = std::make_shared<SparkEffect>(p);
  scene->addChild(spark);
  engine::Director::getInstance().runFrames(2);
  ASSERT_EQ(spark->particles().size(), 3u);
  for (const auto& particle : spark->particles()) {
    const engine::Vec2 at = particle.node->getPosition();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    EXPECT_FLOAT_EQ(at.x, 0);
    EXPECT_GT(at.y, 0);
    EXPECT_NEAR(particle.node->getRotation(), 0, 0.01);  // the top points along the path
  }
}

TEST_F(WidgetsTest, SparkBurstsFollowTheDrawAndEndWithTheLifeTime) {
  // A burst draw below 1 (0.99) emits nothing.
  drawFrom({99});
  auto none = std::make_shared<SparkEffect>(SparkParams{});
  scene->addChild(none);
  engine::Director::getInstance().runFrames(1);
  EXPECT_TRUE(none->particles().empty());

  ex::setRandomSource({});
  SparkParams forever;
  forever.lifeTime = -1;
  forever.emitMax = 5.5f;
  auto spark = std::make_shared<SparkEffect>(forever);
  scene->addChild(spark);
  step(3);
  EXPECT_FALSE(spark->isEmissionEnded());
  // Particles live 0.4 s: none older is left.
  for (const auto& particle : spark->particles()) EXPECT_GT(particle.life, 0);

  auto once = std::make_shared<SparkEffect>(SparkParams{});
  scene->addChild(once);
  step(0.2);
  EXPECT_TRUE(once->isEmissionEnded());
  step(0.5);
  EXPECT_TRUE(once->particles().empty());
}

TEST_F(WidgetsTest, AnEmitterOffScreenStopsUpdating) {
  SparkParams p;
  p.lifeTime = -1;
  p.emitMax = 10;
  drawFrom({1000, 50});
  auto spark = std::make_shared<SparkEffect>(p);
  scene->addChild(spark);
  engine::Director::getInstance().runFrames(2);
  ASSERT_FALSE(spark->particles().empty());
  const engine::Vec2 before = spark->particles().front().node->getPosition();
  auto keep = spark;
  spark->removeFromParent();
  step(1);
  EXPECT_EQ(keep->particles().front().node->getPosition().x, before.x);
  EXPECT_EQ(keep->particles().front().node->getPosition().y, before.y);
}

TEST_F(WidgetsTest, TheMoveScaleFadeActionResetsThenRuns) {
  auto node = std::make_shared<engine::Node>();
  scene->addChild(node);
  EXPECT_EQ(GameEffect::getMoveToScaleToFadeToActionWithNode(std::nullopt), nullptr);
  EXPECT_EQ(GameEffect::getMoveToScaleToFadeToActionWithNode(GameEffect::Params{}), nullptr);

  GameEffect::Params p;
  p.effectNode = node.get();
  p.startPos = {10, 10};
  p.endPos = {110, 210};
  p.endScale = 2;
  p.actionTime = 1;
  node->setPosition(500, 500);
  node->runAction(GameEffect::getMoveToScaleToFadeToActionWithNode(p));
  step(0.5);
  EXPECT_NEAR(node->getPosition().x, 60, 4);
  EXPECT_NEAR(node->getScale(), 1.5, 0.05);
  step(0.6);
  EXPECT_FLOAT_EQ(node->getPosition().x, 110);
  EXPECT_EQ(node->getOpacity(), 255);

  // Without a time it jumps to the end state at once after the reset.
  GameEffect::Params quick = p;
  quick.actionTime = 0;
  node->runAction(GameEffect::getMoveToScaleToFadeToActionWithNode(quick));
  engine::Director::getInstance().runFrames(1);
  EXPECT_FLOAT_EQ(node->getPosition().y, 210);
}

TEST_F(WidgetsTest, DraggingMovesTheNodeByTheTouchMovement) {
  auto node = std::make_shared<engine::Node>();
  node->setContentSize({100, 100});
  node->setAnchorPoint({0, 0});
  node->setPosition(100, 100);
  scene->addChild(node);
  DraggableProtocolEx* drag = DraggableProtocolEx::exportMethods(*node);
  EXPECT_EQ(DraggableProtocolEx::exportMethods(*node), drag);
  ASSERT_NE(drag->getPositionLabel(), nullptr);
  EXPECT_EQ(drag->getPositionLabel()->getString(), "[100.0, 100.0]");
  int updates = 0;
  drag->setUpdateCallback([&] { ++updates; });

  touch(engine::TouchPhase::Began, {150, 150});
  touch(engine::TouchPhase::Moved, {160, 145});
  touch(engine::TouchPhase::Moved, {180, 175});
  touch(engine::TouchPhase::Ended, {180, 175});
  EXPECT_FLOAT_EQ(node->getPosition().x, 130);
  EXPECT_FLOAT_EQ(node->getPosition().y, 125);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(drag->getPositionLabel()->getString(), "[130.0, 125.0]");

  // A touch outside the node is refused; switched off, the node takes none.
  touch(engine::TouchPhase::Began, {400, 400});
  touch(engine::TouchPhase::Moved, {450, 450});
  touch(engine::TouchPhase::Ended, {450, 450});
  drag->setDraggableEnable(false);
  touch(engine::TouchPhase::Began, {150, 150});
  touch(engine::TouchPhase::Moved, {190, 190});
  touch(engine::TouchPhase::Ended, {190, 190});
  EXPECT_FLOAT_EQ(node->getPosition().x, 130);
}

TEST_F(WidgetsTest, TheMediatorSearchesOneGenerationAtATimeAndCaches) {
  auto layout = std::make_shared<engine::Node>();
  auto a = std::make_shared<engine::Node>();
  a->setName("a");
  auto deep = std::make_shared<engine::Node>();
  deep->setName("target");
  a->addChild(deep);
  auto b = std::make_shared<engine::Node>();
  b->setName("b");
  layout->addChild(a);
  layout->addChild(b);
  scene->addChild(layout);
  Mediator mediator(layout);
  EXPECT_EQ(mediator.findViewByName("target"), deep.get());
  // Both children were tested by name before their children were searched.
  EXPECT_EQ(mediator.lastSearchVisits(), 3);
  EXPECT_EQ(mediator.findViewByName("target"), deep.get());
  EXPECT_EQ(mediator.lastSearchVisits(), 0);
  EXPECT_EQ(mediator.findViewByName("missing"), nullptr);
  layout->removeFromParent();
  EXPECT_EQ(mediator.getComponent(), nullptr);
}

TEST_F(WidgetsTest, ACouponOf250FenTakes2YuanOff) {
  EXPECT_EQ(couponBadgeText(250), "减2元");
  EXPECT_EQ(couponBadgeText(99), "减0元");
}

TEST_F(WidgetsTest, OneTipIsShownOnceAndTheDrawGoesOn) {
  auto tips = std::make_shared<TipsLabelNode>(json{{"textArr", {"只有一条"}}});
  scene->addChild(tips);
  tips->showRandomTip();
  engine::Node* first = tips->getLabelNode();
  ASSERT_NE(first, nullptr);
  step(11);
  EXPECT_EQ(tips->getLabelNode(), first);
  EXPECT_EQ(tips->getTipString(), "只有一条");

  drawFrom({0, 1});
  auto two = std::make_shared<TipsLabelNode>(json{{"textArr", {"甲", "乙"}}});
  scene->addChild(two);
  two->showRandomTip();
  EXPECT_EQ(two->getTipString(), "甲");
  step(5.1);
  EXPECT_EQ(two->getTipString(), "乙");
  step(0.6);
  EXPECT_EQ(two->getChildrenCount(), 1u);  // the old box shrank away and left
  auto empty = std::make_shared<TipsLabelNode>(json{{"textArr", json::array()}});
  empty->showRandomTip();
  EXPECT_EQ(empty->getLabelNode(), nullptr);
}

TEST_F(WidgetsTest, TheButtonColumnShowsALayoutPerIdAndCallsBack) {
  auto column = std::make_shared<ScrollButtonNode>();
  std::vector<int> tapped;
  column->setDataSource({{1, [&](int id) { tapped.push_back(id); }}, {11, {}}, {99, {}}});
  scene->addChild(column);
  column->reloadView();
  step(0.1);
  const auto& cells = column->getGrid()->getCells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1]->getChildrenCount(), 0u);  // id 11: an empty cell of full height
  EXPECT_FLOAT_EQ(cells[1]->getContentSize().height, ScrollButtonNode::kCellHeight);
  auto* share = ex::findViewByName<engine::ui::Button>(*cells[0], "button");
  ASSERT_NE(share, nullptr);
  const engine::Vec2 centre = share->convertToWorldSpace({share->getContentSize().width / 2, share->getContentSize().height / 2});
  tap(centre);
  step(0.3);
  EXPECT_EQ(tapped, std::vector<int>{1});
  EXPECT_EQ(ScrollButtonNode::layoutOf(3), "ccs/app/public/node_btn_vedio");
  EXPECT_EQ(ScrollButtonNode::layoutOf(12), std::nullopt);
}

TEST_F(WidgetsTest, TheClockHandsTurnAtTheirSpeeds) {
  auto clock = std::make_shared<ClockNode>();
  scene->addChild(clock);
  step(1);
  EXPECT_NEAR(clock->getSecondHand()->getRotation(), 90, 3);
  EXPECT_NEAR(clock->getMinuteHand()->getRotation(), 7.5, 1);
}

}  // namespace
}  // namespace app::views::testing
