/*
 * Puts the real loading layer into a test scene and checks its layout, then drives its progress
 * bar on the stepped clock. Targets are given as fractions from 0 to 1, while the layer reports
 * percentages.
 */
#include "src/app/views/login/LoginSceneRootLayer.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views {
namespace {

class LoginSceneRootLayerTest : public testing::ViewsTest {
 protected:
  // The font and the launch frames are registered before the layer is made, so they are there for
  // whatever it looks up.
  void SetUp() override {
    ViewsTest::SetUp();
    ex::registerTTF(ex::kDefaultTTFFont, true);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("texture/launch.plist");
    layer = std::make_shared<LoginSceneRootLayer>();
    scene->addChild(layer);
    step(0.02);
  }
  std::string percentText() const {
    auto* text = ex::findViewByName<engine::ui::Text>(*layer, "Text_progress_point");
    return text ? text->getString() : "<none>";
  }

  std::shared_ptr<LoginSceneRootLayer> layer;
};

TEST_F(LoginSceneRootLayerTest, LayoutHasTheWholeLoadingBackground) {
  ASSERT_NE(layer->getLoadingBackground(), nullptr);
  for (const char* name : {"layer_loading_bg", "Text_version", "Image_progress_bg", "Image_progress",
                           "Text_progress_point", "point_bg", "Panel_point"})
    EXPECT_NE(ex::findViewByName(*layer, name), nullptr) << name;
  auto* version = ex::findViewByName<engine::ui::Text>(*layer, "Text_version");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(version->getString().rfind("Ver:", 0), 0u);
  EXPECT_EQ(percentText(), "0%");
  // The progress-node slot starts empty and holds a node only while it lives.
  EXPECT_EQ(layer->getProgressNode(), nullptr);
  auto node = engine::Node::create();
  layer->setProgressNode(node.get());
  EXPECT_EQ(layer->getProgressNode(), node.get());
  // The layer got a raw pointer and the node has no parent, so this drops its last owner.
  node.reset();
  EXPECT_EQ(layer->getProgressNode(), nullptr);
}

TEST_F(LoginSceneRootLayerTest, ProgressMovesOverItsTimeAndJumpsWhenItCannotMove) {
  layer->setProgressValueTo(0.25f, 0.5f);
  step(0.25);
  // Half of the 0.5 s has passed, so half of 25 is expected; the margin of 1 allows for frame
  // steps.
  EXPECT_NEAR(layer->getProgress(), 12.5, 1);
  // Brings the total to 0.55 s, just past the end of the move.
  step(0.3);
  EXPECT_FLOAT_EQ(layer->getProgress(), 25);
  EXPECT_EQ(percentText(), "25%");

  layer->setProgressValueTo(0.9f, 0);  // no time: at once
  EXPECT_FLOAT_EQ(layer->getProgress(), 90);
  layer->setProgressValueTo(0.5f, 3);  // not above the current value: at once
  EXPECT_FLOAT_EQ(layer->getProgress(), 50);

  layer->setProgressValueTo(1, 1);
  step(0.5);
  layer->stopProgress();
  // Read from the layer because the exact value, somewhere between 50 and 100, depends on the
  // frame steps.
  const float held = layer->getProgress();
  step(1);
  EXPECT_FLOAT_EQ(layer->getProgress(), held);
  layer->onLoginFailed();
  EXPECT_FLOAT_EQ(layer->getProgress(), held);
}

}  // namespace
}  // namespace app::views
