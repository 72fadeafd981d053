/*
 * Checks where stacked toasts stand on the screen and how long they last. Toasts are children of
 * one root node: a new one is placed below the others and the root slides up in 0.3 s, so the
 * newest ends on the centre line. Expected positions are therefore worked out from the toasts' own
 * heights. The tests of toasts by config id either put a text source in front or go without one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/views/public/ToastNode.h"
#include "src/app/views/root/ToastRootLayer.h"
#include "src/app/views/root/ToastTexts.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

constexpr engine::Vec2 kCentre{320, 569};

// The egg toast (id 43) is the table's one row; every id asked for is kept.
class EggToastTexts final : public ToastTexts {
 public:
  std::optional<Value> getToastData(int id, const Value& params) override {
    // Ids are recorded before the check, so a refused id counts too. The check must in turn come
    // before params is read, because value() throws on a JSON null, which is what the test passes
    // with id 7.
    asked.emplace_back(id, params);
    if (id != 43) return std::nullopt;
    return Value{{"content", "获得了" + std::to_string(params.value("num", 0)) + "个蛋"}, {"showTime", 1.5}};
  }
  std::vector<std::pair<int, Value>> asked;
};

class ToastRootLayerTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Tests start without a text source; the one that needs it installs its own.
    app::testing::uninstall<ToastTexts>();
    layer = mvc::LayerBase::create<ToastRootLayer>();
    scene->addChild(layer, 400);
  }
  void TearDown() override {
    layer.reset();
    ViewsTest::TearDown();
  }
  // Bottom-left corner of the toast on the screen.
  static engine::Vec2 bottomLeft(const ToastNode& toast) { return toast.convertToWorldSpace({0, 0}); }
  std::size_t toastCount() const { return layer->getRootNode()->getChildrenCount(); }

  std::shared_ptr<ToastRootLayer> layer;
};

TEST_F(ToastRootLayerTest, ToastsStackUpwardsFromTheCentreLine) {
  // Three toasts within 0.3 s; the stack's move restarts with each.
  std::vector<ToastNode*> toasts;
  toasts.push_back(layer->addToast("第一条"));
  step(0.1);
  toasts.push_back(layer->addToast("第二条提示"));
  step(0.1);
  toasts.push_back(layer->addToast("第三"));
  for (auto* t : toasts) ASSERT_NE(t, nullptr);
  float total = 0;
  for (auto* t : toasts) total += t->getContentSize().height;
  // With three toasts 40 high the target would be 569 + 120 = 689. It is set at once, while the
  // root node is still on its way there.
  EXPECT_FLOAT_EQ(layer->getRootNodeEndPos().x, kCentre.x);
  EXPECT_FLOAT_EQ(layer->getRootNodeEndPos().y, kCentre.y + total);

  step(0.29);  // the move ends 0.3 s after the last toast
  EXPECT_LT(layer->getRootNode()->getPositionY(), kCentre.y + total - 0.5f);
  step(0.02);
  EXPECT_EQ(layer->getRootNode()->getPosition(), layer->getRootNodeEndPos());

  // The newest sits on the centre line, each older one right above the next.
  float bottom = kCentre.y;
  for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
    const ToastNode& t = **it;
    EXPECT_NEAR(bottomLeft(t).y, bottom, 1e-3);
    EXPECT_NEAR(bottomLeft(t).x + t.getContentSize().width / 2, kCentre.x, 1e-3);
    bottom += t.getContentSize().height;
  }
}

TEST_F(ToastRootLayerTest, NewToastSlidesUpFromBelowTheCentreLine) {
  auto* toast = layer->addToast("提示");
  const float h = toast->getContentSize().height;
  EXPECT_FLOAT_EQ(bottomLeft(*toast).y, kCentre.y - h);
  // This is half of the 0.3 s move, so about half the height is covered; 0.2 s more takes it past
  // the end.
  step(0.15);
  EXPECT_NEAR(bottomLeft(*toast).y, kCentre.y - h / 2, 1);
  step(0.2);
  EXPECT_FLOAT_EQ(bottomLeft(*toast).y, kCentre.y);
}

TEST_F(ToastRootLayerTest, ToastStaysThenFadesInAThirdOfASecondAndGoes) {
  struct Case {
    std::optional<float> showTime;
    double fadeStart;
  };
  // Without a show time the toast stays for 3 s. The second round also needs the first toast to
  // have gone, as it expects a count of 1.
  for (const Case& c : {Case{1.0f, 1}, Case{std::nullopt, 3}}) {
    SCOPED_TRACE(c.fadeStart);
    auto* toast = c.showTime ? layer->addToast("提示", *c.showTime) : layer->addToast("提示");
    step(c.fadeStart - 0.02);
    EXPECT_EQ(toast->getMsgLabel()->getOpacity(), 255);
    EXPECT_EQ(toast->getToastBG()->getOpacity(), 255);
    step(0.17);  // half-way through the fade
    EXPECT_GT(toast->getMsgLabel()->getOpacity(), 0);
    EXPECT_LT(toast->getMsgLabel()->getOpacity(), 255);
    EXPECT_LT(toast->getToastBG()->getOpacity(), 255);
    EXPECT_EQ(toastCount(), 1u);
    // By 0.32 s after the fade began the toast must have left the root node, not just turned
    // transparent.
    step(0.17);
    EXPECT_EQ(toastCount(), 0u);
  }
}

TEST_F(ToastRootLayerTest, LeavingToastKeepsItsGapUntilTheStackEmpties) {
  layer->addToast("先走", 1);
  auto* newer = layer->addToast("后走", 2);
  // 0.5 s is past the 0.3 s slide, so the positions saved here are at rest.
  step(0.5);
  const engine::Vec2 newerBefore = bottomLeft(*newer);
  const engine::Vec2 rootBefore = layer->getRootNode()->getPosition();

  // At 1.5 s the older toast, shown for 1 s, has faded out, while the newer one stays until 2 s.
  step(1.0);  // the older one has gone
  ASSERT_EQ(toastCount(), 1u);
  EXPECT_EQ(bottomLeft(*newer), newerBefore);
  EXPECT_EQ(layer->getRootNode()->getPosition(), rootBefore);

  step(1.0);  // and the newer one: back to the centre at once
  EXPECT_EQ(toastCount(), 0u);
  EXPECT_EQ(layer->getRootNodeEndPos(), kCentre);
  EXPECT_EQ(layer->getRootNode()->getPosition(), kCentre);

  auto* next = layer->addToast("重新开始");
  // The height sum starts again from this toast alone; the gaps of the two that left no longer
  // count.
  EXPECT_FLOAT_EQ(layer->getRootNodeEndPos().y, kCentre.y + next->getContentSize().height);
  step(0.31);
  EXPECT_FLOAT_EQ(bottomLeft(*next).y, kCentre.y);
}

TEST_F(ToastRootLayerTest, ConfigIdShowsTheRowOfTheToastTable) {
  app::testing::InFront<ToastTexts, EggToastTexts> texts;
  const std::vector<std::pair<int, nlohmann::ordered_json>>& asked = texts->asked;
  EXPECT_EQ(layer->addToastByConfigId(7, nullptr), nullptr);
  EXPECT_EQ(toastCount(), 0u);

  auto* toast = layer->addToastByConfigId(43, {{"num", 2}});
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->getMsgLabel()->getString(), "获得了2个蛋");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].second, (nlohmann::ordered_json{{"num", 2}}));
  // At 1.81 s a toast with the 3 s default would still be there.
  step(1.5 + 0.31);  // its own show time, not the default
  EXPECT_EQ(toastCount(), 0u);
}

TEST_F(ToastRootLayerTest, ConfigIdWithoutATextManagerShowsNothing) {
  EXPECT_EQ(layer->addToastByConfigId(43, nullptr), nullptr);
  EXPECT_EQ(toastCount(), 0u);
}

}  // namespace
}  // namespace app::views::testing
