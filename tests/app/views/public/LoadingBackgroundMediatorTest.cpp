/*
 * Builds the loading bar's widgets by hand and checks what the mediator draws on them. The
 * mediator is given the root alone and has to find the rest by name, so the names and nesting made
 * in SetUp are part of the agreement. Progress is drawn in three places together: the width of the
 * fill, the percent text and the marker's x. The mediator takes its steps from a frame update
 * scheduled on the bar's background, so a timed advance needs the tree in the running scene and
 * the mediator alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "src/app/utils/AppMiddleManager.h"
#include "tests/app/FakeHost.h"
#include "src/app/views/public/LoadingBackgroundMediator.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

// Supplies a fixed version, so the expected line does not depend on the machine.
class VersionBridge : public AppMiddleManager {
 public:
  std::string device_getVersion() override { return "2.3.4"; }
};

// A 400 x 20 bar with a 40 wide marker laid out at x 123: start x 20, 3.6 per percent.
class LoadingBackgroundMediatorTest : public ViewsTest {
 protected:
  static constexpr float kBarWidth = 400;
  static constexpr float kMarkerLayoutX = 123;
  // Half the 40 wide marker, which keeps its left edge on the bar at 0 percent. The marker then
  // has 400 - 40 = 360 to travel, or 3.6 for each percent, and ends at x 380.
  static constexpr float kStartX = 20;
  static constexpr float kStep = 3.6f;

  void SetUp() override {
    ViewsTest::SetUp();
    root = engine::Node::create();
    root->setName("layer_loading_bg");
    version = add(engine::ui::Text::create("", "", 20), "Text_version");
    bg = engine::ui::ImageView::create();
    // Lets the size set below stand; otherwise an image view takes the size of its picture.
    bg->ignoreContentAdaptWithSize(false);
    bg->setContentSize({kBarWidth, 20});
    add(bg, "Image_progress_bg");
    fill = engine::ui::ImageView::create();
    fill->setContentSize({kBarWidth, 20});
    bg->addChild(fill, 0, "Image_progress");
    marker = add(engine::ui::Layout::create(), "Panel_point");
    marker->setContentSize({40, 40});
    // Differs from the start x of 20 on purpose, so a test can tell the layout's place from the
    // place for 0 percent.
    marker->setPositionX(kMarkerLayoutX);
    backdrop = engine::ui::ImageView::create();
    marker->addChild(backdrop, 0, "point_bg");
    percent = engine::ui::Text::create("", "", 20);
    backdrop->addChild(percent, 0, "Text_progress_point");
    scene->addChild(root);
  }
  void TearDown() override {
    // The mediator goes first, because it works on the nodes released after it.
    mediator.reset();
    root.reset();
    version.reset();
    bg.reset();
    fill.reset();
    marker.reset();
    backdrop.reset();
    percent.reset();
    setAppMiddleMgr(nullptr);
    ViewsTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> child, const std::string& name) {
    root->addChild(child, 0, name);
    return child;
  }
  LoadingBackgroundMediator& make() {
    // The new mediator is built before the assignment destroys the old one, so a test that calls
    // this twice has to reset the old one first.
    mediator = std::make_unique<LoadingBackgroundMediator>(root.get());
    return *mediator;
  }

  std::shared_ptr<engine::Node> root;
  std::shared_ptr<engine::ui::Text> version, percent;
  std::shared_ptr<engine::ui::ImageView> bg, fill, backdrop;
  std::shared_ptr<engine::ui::Layout> marker;
  std::unique_ptr<LoadingBackgroundMediator> mediator;
};

TEST_F(LoadingBackgroundMediatorTest, StartsAtZeroWithTheVersionLine) {
  // The bridge and the resource version are set before the mediator is made, because the line is
  // written while it is constructed.
  setAppMiddleMgr(std::make_unique<VersionBridge>());
  app::testing::FakeReadings readings;
  readings->resVersionValue = 57;
  auto& m = make();
  EXPECT_EQ(version->getString(), "Ver:2.3.4 res:57");
  EXPECT_EQ(percent->getString(), "0%");
  EXPECT_FLOAT_EQ(fill->getContentSize().width, 0);
  // Zero progress narrows the fill but keeps its height.
  EXPECT_FLOAT_EQ(fill->getContentSize().height, 20);
  EXPECT_FLOAT_EQ(marker->getPositionX(), kStartX);
  EXPECT_EQ(m.getCurrentProgress(), 0);
  EXPECT_EQ(m.getMaxProgress(), 0);
  EXPECT_EQ(m.getProgressSpeed(), 0);
}

TEST_F(LoadingBackgroundMediatorTest, PercentDrawsBarTextAndMarker) {
  struct Case {
    float target;
    float shown;  // after clamping
    const char* text;
  };
  // The text drops the fraction while the drawing keeps it: 33.7 shows "33%", yet the fill is 400
  // x 0.337 = 134.8 wide and the marker stands at 20 + 3.6 x 33.7 = 141.32. Targets outside 0 to
  // 100 are clamped before being stored.
  const Case cases[] = {
      {0, 0, "0%"}, {50, 50, "50%"}, {33.7f, 33.7f, "33%"}, {100, 100, "100%"}, {150, 100, "100%"}, {-5, 0, "0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto& m = make();
    m.setProgress(c.target, 0);
    step(0.05);  // lets the marker's move finish
    EXPECT_FLOAT_EQ(m.getCurrentProgress(), c.shown);
    EXPECT_FLOAT_EQ(m.getMaxProgress(), c.shown);
    EXPECT_EQ(percent->getString(), c.text);
    EXPECT_NEAR(fill->getContentSize().width, kBarWidth * c.shown / 100, 1e-3);
    EXPECT_NEAR(marker->getPositionX(), kStartX + kStep * c.shown, 1e-3);
    EXPECT_TRUE(backdrop->isVisible());
    // Ends this mediator before the next pass makes another on the same nodes.
    mediator.reset();
  }
}

TEST_F(LoadingBackgroundMediatorTest, AdvancesAtTheSetSpeedAndStopsAtTheTarget) {
  auto& m = make();
  m.setProgress(25, 0.5f);
  // The speed is the distance over the duration, 25 / 0.5 = 50 percent a second.
  EXPECT_FLOAT_EQ(m.getProgressSpeed(), 50);
  EXPECT_EQ(m.getCurrentProgress(), 0);  // nothing before the first frame
  step(0.25);
  // Half the duration gives half the distance. The tolerance of 1 covers about one frame, which at
  // 60 a second moves 50 / 60 = 0.83.
  EXPECT_NEAR(m.getCurrentProgress(), 12.5, 1.0);
  step(0.3);
  EXPECT_FLOAT_EQ(m.getCurrentProgress(), 25);
  // Further frames must not carry the bar past its target.
  step(1);
  EXPECT_FLOAT_EQ(m.getCurrentProgress(), 25);
  EXPECT_EQ(percent->getString(), "25%");
  EXPECT_NEAR(marker->getPositionX(), kStartX + kStep * 25, 1e-3);
}

TEST_F(LoadingBackgroundMediatorTest, GoingBackIsDrawnAtOnce) {
  auto& m = make();
  m.setProgress(25, 0.5f);
  step(0.6);
  // The duration of 2 s has no effect on a lower target; at a timed pace the next check would
  // still read close to 25.
  m.setProgress(10, 2);
  EXPECT_FLOAT_EQ(m.getCurrentProgress(), 10);
  EXPECT_EQ(percent->getString(), "10%");
  step(0.05);
  EXPECT_NEAR(marker->getPositionX(), kStartX + kStep * 10, 1e-3);
  // Shows that no leftover speed moves the bar after the jump.
  step(1);
  EXPECT_FLOAT_EQ(m.getCurrentProgress(), 10);
}

TEST_F(LoadingBackgroundMediatorTest, OffScreenBarDoesNotAdvance) {
  auto& m = make();
  m.setProgress(80, 1);
  // The fixture still owns the nodes, so they exist but no longer run, and the scheduled update
  // gets no frames.
  root->removeFromParent();
  step(2);
  EXPECT_EQ(m.getCurrentProgress(), 0);
}

TEST_F(LoadingBackgroundMediatorTest, TipsHideTheBackdropAndReturnTheMarker) {
  auto& m = make();
  m.setProgress(50, 0);
  step(0.05);
  m.setTips("授权成功");
  EXPECT_EQ(percent->getString(), "授权成功");
  EXPECT_FALSE(backdrop->isVisible());
  // The marker goes back to its layout x of 123 at once, while the progress value stays at 50.
  EXPECT_FLOAT_EQ(marker->getPositionX(), kMarkerLayoutX);
  EXPECT_FLOAT_EQ(m.getCurrentProgress(), 50);

  // The moved distance is kept, so the next percent moves on from the layout x.
  m.updateProgress(60);
  step(0.05);
  EXPECT_EQ(percent->getString(), "60%");
  EXPECT_TRUE(backdrop->isVisible());
  // From 50 to 60 is 10 x 3.6 = 36, so the marker ends at 123 + 36 = 159 and not at 236, its place
  // on an undisturbed run.
  EXPECT_NEAR(marker->getPositionX(), kMarkerLayoutX + kStep * 10, 1e-3);

  // Zero puts the marker at the start x directly, without a move to wait for, and so ends the
  // shift left by the tips.
  m.updateProgress(0);
  EXPECT_FLOAT_EQ(marker->getPositionX(), kStartX);
}

TEST_F(LoadingBackgroundMediatorTest, FrameUpdateEndsWithTheMediator) {
  make().setProgress(80, 1);
  step(0.1);
  // The bar stays in the scene and keeps getting frames, so the destructor has to take its update
  // off the background node.
  mediator.reset();
  step(0.5);  // would call into the destroyed mediator
  EXPECT_FALSE(bg->isScheduled(LoadingBackgroundMediator::kUpdateKey));
}

}  // namespace
}  // namespace app::views::testing
