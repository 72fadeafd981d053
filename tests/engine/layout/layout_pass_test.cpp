// The layout pass re-applying percent geometry when a screen is sized to the window, and when
// code resizes a panel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/layout/LayoutLookup.h"
#include "engine/layout/LayoutParameter.h"
#include "engine/layout/LayoutPass.h"
#include "layout_fixture.h"

namespace engine::testing {
namespace {

const char* kScreen = R"({"version": 1, "designSize": [640, 1138], "root": {
  "kind": "Node", "name": "root", "percentSize": [1, 1], "children": [
    {"kind": "Node", "name": "pnl_top", "anchor": [0.5, 1], "percentPosition": [0.5, 1],
     "percentSize": [1, 0.1], "children": [
       {"kind": "Node", "name": "icon", "percentPosition": [0.25, 0.5], "percentSize": [0.1, 0.5]}]},
    {"kind": "Node", "name": "fixed", "position": [10, 20], "size": [200, 100], "children": [
       {"kind": "Node", "name": "inFixed", "percentPosition": [0.5, 0.5]}]}
  ]}})";

// One window size with the geometry expected at it. The icon's values follow from topSize: Wide
// gives a panel of 768x102.4, so the icon sits at 0.25 * 768 = 192 and 0.5 * 102.4 = 51.2.
struct ScreenCase {
  std::string label;
  Size screen;
  Vec2 topPosition;
  Size topSize;
  Vec2 iconPosition;
  Size iconSize;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.label;
}

class PercentLayout : public LayoutFixture, public ::testing::WithParamInterface<ScreenCase> {};

// The tree is first built for the design size and then laid out for the screen, so Tall and Wide
// prove that percent values are kept and applied again, not just resolved once at load.
TEST_P(PercentLayout, FollowsTheScreen) {
  const ScreenCase& c = GetParam();
  LayoutResult r = loader().build(ordered_json::parse(kScreen));
  ASSERT_TRUE(r);
  doLayout(*r.root, c.screen);
  Node& root = *r.root;
  EXPECT_EQ(root.getContentSize(), c.screen);
  Node* top = findChildBreadthFirst(root, "pnl_top");
  Node* icon = findChildBreadthFirst(root, "icon");
  ASSERT_TRUE(top && icon);
  EXPECT_FLOAT_EQ(top->getPositionX(), c.topPosition.x);
  EXPECT_FLOAT_EQ(top->getPositionY(), c.topPosition.y);
  EXPECT_FLOAT_EQ(top->getContentSize().width, c.topSize.width);
  EXPECT_FLOAT_EQ(top->getContentSize().height, c.topSize.height);
  EXPECT_FLOAT_EQ(icon->getPositionX(), c.iconPosition.x);
  EXPECT_FLOAT_EQ(icon->getPositionY(), c.iconPosition.y);
  EXPECT_FLOAT_EQ(icon->getContentSize().width, c.iconSize.width);
  EXPECT_FLOAT_EQ(icon->getContentSize().height, c.iconSize.height);
  // Absolute geometry, and percent geometry under it, do not follow the screen.
  Node* fixed = findChildBreadthFirst(root, "fixed");
  EXPECT_EQ(fixed->getPosition(), Vec2(10, 20));
  EXPECT_EQ(fixed->getContentSize(), Size(200, 100));
  // Half of the fixed 200x100 parent, whatever the screen is.
  EXPECT_EQ(findChildBreadthFirst(root, "inFixed")->getPosition(), Vec2(100, 50));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PercentLayout,
    ::testing::Values(ScreenCase{"Design", {640, 1138}, {320, 1138}, {640, 113.8f}, {160, 56.9f}, {64, 56.9f}},
                      ScreenCase{"Tall", {640, 1386}, {320, 1386}, {640, 138.6f}, {160, 69.3f}, {64, 69.3f}},
                      ScreenCase{"Wide", {768, 1024}, {384, 1024}, {768, 102.4f}, {192, 51.2f}, {76.8f, 51.2f}}),
    [](const auto& info) { return info.param.label; });

// fitToSize keeps the size it is given, although pnl_top has a percent size of its own, and
// resolves the children against it: the icon lands at 0.25 * 400 = 100 and 0.5 * 80 = 40, sized
// 0.1 * 400 by 0.5 * 80.
TEST_F(LayoutFixture, APanelResizedByCodeLaysOutItsContentAgain) {
  LayoutResult r = loader().build(ordered_json::parse(kScreen));
  ASSERT_TRUE(r);
  Node* top = findChildBreadthFirst(*r.root, "pnl_top");
  Node* icon = findChildBreadthFirst(*r.root, "icon");
  fitToSize(*top, {400, 80});
  EXPECT_EQ(top->getContentSize(), Size(400, 80));
  EXPECT_EQ(icon->getPosition(), Vec2(100, 40));
  EXPECT_EQ(icon->getContentSize(), Size(40, 40));
}

// No loader is involved here; the setters alone must leave a record the pass can find.
TEST_F(LayoutFixture, PercentGeometrySetByCodeIsLaidOutToo) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child);
  setPercentPosition(*child, {1, 0.5f});
  setPercentSize(*child, {0.5f, 0.25f});
  fitToSize(*parent, {200, 400});
  EXPECT_EQ(child->getPosition(), Vec2(200, 200));
  EXPECT_EQ(child->getContentSize(), Size(100, 100));
}

// Layout records are kept apart from the nodes, so the global count must fall back once the last
// shared_ptr to a node goes.
TEST_F(LayoutFixture, ARecordEndsWithItsNode) {
  const std::size_t before = layoutParameterCount();
  {
    auto n = Node::create();
    markInternal(*n);
    EXPECT_TRUE(isInternal(*n));
    EXPECT_EQ(layoutParameterCount(), before + 1);
    markInternal(*n, false);
    EXPECT_FALSE(isInternal(*n));
  }
  EXPECT_EQ(layoutParameterCount(), before);
  // A node that no shared_ptr owns gets no record rather than a dangling one.
  Node stack;
  EXPECT_EQ(ensureLayoutParameter(stack), nullptr);
  // Without a record the mark has nowhere to go, so the call does nothing.
  markInternal(stack);
  EXPECT_FALSE(isInternal(stack));
}

}  // namespace
}  // namespace engine::testing
