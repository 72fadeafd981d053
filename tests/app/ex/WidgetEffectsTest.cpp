/*
 * Checks the curve used for moving nodes and the replacement of a plain node by a network image.
 * The curve tests cover moves with no length or no slope; the replacement test compares the image
 * with the node it took over from.
 */
#include "src/app/ex/WidgetEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/uikit/netimage/NetImageView.h"

namespace app::ex {
namespace {

TEST(Effects, BezierControlPointAndDegenerateMoves) {
  // The midpoint (50, 0) is pushed 150 at right angles to the line; the flag picks the side.
  auto c = bezierControlPoint({0, 0}, {100, 0}, false, 150);
  EXPECT_NEAR(c.x, 50, 1e-4);
  EXPECT_NEAR(c.y, -150, 1e-4);
  auto o = bezierControlPoint({0, 0}, {100, 0}, true, 150);
  EXPECT_NEAR(o.y, 150, 1e-4);
  // Reversed direction gives the same point as the slope does.
  auto r = bezierControlPoint({100, 0}, {0, 0}, false, 150);
  EXPECT_NEAR(r.y, -150, 1e-4);
  // A vertical move has an x difference of 0, so a slope computed by division must not leak
  // infinity or NaN into the point.
  auto v = bezierControlPoint({0, 0}, {0, 100}, false, 150);
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  auto same = getBezierAnimate({5, 5}, {5, 5});
  ASSERT_NE(same, nullptr);
  auto timed = std::dynamic_pointer_cast<engine::FiniteTimeAction>(getBezierAnimate({0, 0}, {300, 400}));
  ASSERT_NE(timed, nullptr);
  // The distance from (0, 0) to (300, 400) is 500, and at 300 units a second that takes about 1.67
  // seconds.
  EXPECT_FLOAT_EQ(timed->getDuration(), 500.0f / 300.0f);
}

TEST(Effects, NetImageTakesTheEditorNodesPlace) {
  engine::Director::getInstance().reset();
  auto parent = std::make_shared<engine::Node>();
  auto old = std::make_shared<engine::Node>();
  old->setContentSize({60, 40});
  old->setPosition(10, 20);
  old->setRotation(30);
  parent->addChild(old, 4, "icon");
  ASSERT_EQ(findViewByName(*parent, "icon"), old.get());
  auto image = convertCcsNodeToNetImage(*old, "");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getContentSize(), engine::Size(60, 40));
  EXPECT_EQ(image->getPosition(), engine::Vec2(10, 20));
  EXPECT_EQ(image->getRotation(), 30);
  EXPECT_EQ(image->getLocalZOrder(), 4);
  EXPECT_EQ(image->shownPicture(), std::string(uikit::kDefaultNetImagePicture));
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(findViewByName(*parent, "icon"), image.get());
  // The test still owns the old node after its removal, but without a parent there is no place for
  // an image to take.
  EXPECT_EQ(convertCcsNodeToNetImage(*old, ""), nullptr) << "no parent";
  engine::Director::getInstance().reset();
}

}  // namespace
}  // namespace app::ex
