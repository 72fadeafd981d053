/*
 * Checks builders for masked sprites, frame animations and the web panel. Sprite frames are
 * registered by size alone, so the mask test needs no picture files. The animation tests cover how
 * a frame name is made from a pattern and how a finished animation is cached under its name. The
 * web panel is tapped in a running scene while a fake host records the addresses it is asked to
 * open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Animate.h"
#include "engine/ui/ClippingNode.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/WebViewPanel.h"
#include "tests/app/FakeHost.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::ex {
namespace {

using engine::Vec2;

class DisplayBuildersTest : public views::testing::ViewsTest {
 protected:
  static void addFrame(const char* name, engine::Size size) {
    engine::SpriteFrame frame;
    frame.originalSize = size;
    engine::SpriteFrameCache::getInstance().addSpriteFrame(name, frame);
  }
};

TEST_F(DisplayBuildersTest, MaskedSpriteIsThePictureCutToTheMasksRectangle) {
  addFrame("tk_picture.png", {100, 80});
  addFrame("tk_mask.png", {60, 60});
  // The leading "#" picks a registered sprite frame by the name that follows it.
  auto masked = newMaskedSprite("#tk_picture.png", "#tk_mask.png");
  EXPECT_EQ(masked->getContentSize(), engine::Size(100, 80));
  ASSERT_EQ(masked->getChildrenCount(), 1u);
  auto* picture = masked->getChildren().front().get();
  auto* mask = masked->getStencil();
  ASSERT_NE(mask, nullptr);
  // Both parts sit with their lower left corner on the origin, so mask and picture coordinates
  // agree. The sprite keeps the picture's 100x80 size while just the mask's 60x60 shows: (80, 30)
  // is within the picture but cut away.
  for (auto* part : {picture, mask}) {
    EXPECT_EQ(part->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(part->getPosition(), Vec2(0, 0));
  }
  EXPECT_EQ(masked->getStencilBounds(), engine::Rect(0, 0, 60, 60));
  EXPECT_TRUE(masked->stencilContains({30, 30}));
  EXPECT_FALSE(masked->stencilContains({80, 30})) << "picture outside the mask";
}

// Only the first integer field is filled, and a second stays as text. The width is a minimum, so
// %03d leaves 1234 whole; "%%" turns into one "%", while a "%s" or a lone "%" at the end is kept
// as it is.
TEST(AnimationCacheTest, FrameNamesTakeTheIndexInTheFirstIntegerField) {
  struct Case {
    const char* pattern;
    int index;
    const char* expected;
  } cases[] = {
      {"run_%d.png", 7, "run_7.png"},
      {"run_%02d.png", 7, "run_07.png"},
      {"run_%03d.png", 1234, "run_1234.png"},
      {"run_%d_%d.png", 3, "run_3_%d.png"},
      {"100%%_%d.png", 2, "100%_2.png"},
      {"still.png", 9, "still.png"},
      {"odd_%s_%d.png", 4, "odd_%s_4.png"},
      {"end_%", 1, "end_%"},
  };
  for (const auto& c : cases) EXPECT_EQ(animationFrameName(c.pattern, c.index), c.expected) << c.pattern;
}

TEST(AnimationCacheTest, MadeOnceUnderItsNameInOrderOrReversed) {
  // Starting at 3 with a count of 3 gives frames 3, 4 and 5, each named from the animation's name,
  // the filled pattern and ".png".
  const auto& forward = addAnimationCache("tk_walk", "_%d", 3, 3, 0.1f);
  EXPECT_EQ(forward.frames, (std::vector<std::string>{"tk_walk_3.png", "tk_walk_4.png", "tk_walk_5.png"}));
  EXPECT_FLOAT_EQ(forward.delayPerUnit, 0.1f);

  const auto& again = addAnimationCache("tk_walk", "_%02d", 1, 9, 0.5f, true);
  // Comparing addresses proves that it is the same stored object, not an equal one built anew.
  EXPECT_EQ(&again, &forward) << "the cached one, whatever the other arguments";
  EXPECT_EQ(again.frames.size(), 3u);

  // Reversal turns the order round, not the range: 9, 10, 11 becomes 11, 10, 09, with 9 padded by
  // %02d.
  const auto& back = addAnimationCache("tk_back", "%02d", 9, 3, 0.2f, true);
  EXPECT_EQ(back.frames, (std::vector<std::string>{"tk_back11.png", "tk_back10.png", "tk_back09.png"}));
  EXPECT_TRUE(addAnimationCache("tk_none", "_%d", 1, 0, 0.1f).frames.empty());
}

TEST_F(DisplayBuildersTest, WebViewShowsItsAddressAndOpensOnlyWebAddressesWhenTapped) {
  app::testing::FakeHostActions host;
  std::vector<std::string>& opened = host->opened;
  auto web = newWebView();
  ASSERT_NE(web, nullptr);
  // Anchored at its lower left corner, the panel covers 0 to 400 by 0 to 300, so (200, 150) hits
  // its middle and (450, 150) misses it.
  web->setAnchorPoint({0, 0});
  web->setContentSize({400, 300});
  scene->addChild(web);
  engine::Director::getInstance().runFrames(1);

  tap({200, 150});
  EXPECT_TRUE(opened.empty()) << "no address yet";

  // An address of another scheme is still stored and shown; it is the tap that must not open it.
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {{"https://example.com/help?a=1", true},
               {"http://example.com/", true},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false}};
  for (const auto& c : cases) {
    // Emptied per case, so the count below belongs to this one tap.
    opened.clear();
    web->loadURL(c.url);
    EXPECT_EQ(web->getURL(), c.url);
    EXPECT_EQ(web->getAddressLabel()->getString(), c.url) << "the address is shown";
    tap({200, 150});
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
  }
  opened.clear();
  web->loadURL("https://example.com/");
  tap({450, 150});
  EXPECT_TRUE(opened.empty()) << "a tap outside the panel";
}

}  // namespace
}  // namespace app::ex
