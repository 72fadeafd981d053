// The guide overlays: which touches the home guide's overlay lets through to the widget under its
// hole, the holes for one and two widgets, the dialog's typewriter with its skip and end timing,
// the pet cards of the later guide lines and the small step's bubble with its count-down.
#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/scene/Label.h"
#include "src/app/ex/DisplayEx.h"
#include "engine/ui/Button.h"
#include "src/app/manager.h"
#include "src/app/models/guide/GuideManager.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/guide/GuideLayer.h"
#include "src/app/views/guide/GuideNode.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using json = nlohmann::ordered_json;

// The rows are chosen for their differences: 9 has a text of exactly eight characters, which the
// typewriter timing counts on, 20 has no text, 40 names its pets through indexs, and 50 sets its
// own width. There is no row 99, which a test uses as an unknown step.
const json kGuideRows = json::parse(R"([
  {"id": 9, "guideLine": 1, "content": "点击这里领取红包"},
  {"id": 14, "guideLine": 1, "content": "箭头指向的按钮"},
  {"id": 15, "guideLine": 1, "content": "把宠物拖到这里合成"},
  {"id": 20, "guideLine": 2},
  {"id": 40, "guideLine": 4, "content": "选一只宠物", "indexs": [1, 5]},
  {"id": 50, "frameWidth": 300, "content": "小提示"}])");

const json kGuidePets = json::parse(R"([
  {"type": 1, "picId": 11}, {"type": 1, "picId": 12}, {"type": 2, "picId": 13},
  {"type": 2, "picId": 14}, {"type": 3, "picId": 15}])");

class GuideOverlaysTest : public ViewsTest {
 protected:
  // Builds the guide and pet managers from the tables above. Just the make function of each module
  // is replaced, and the rest of what managerModule fills in stays as it is.
  void SetUp() override {
    ViewsTest::SetUp();
    Manager& reg = gMgr();
    Manager::Module guide = Manager::managerModule<GuideManager>();
    guide.make = [] {
      GuideServices s;
      // Hands out the address of a table that lives as long as the program, so the manager may
      // keep the pointer; any other name gets null.
      s.configs = [](std::string_view name) -> const json* { return name == "GuideConfig" ? &kGuideRows : nullptr; };
      return std::static_pointer_cast<void>(std::make_shared<GuideManager>(std::move(s)));
    };
    reg.addModule(ManagerPath::kGuide, std::move(guide));
    Manager::Module pet = Manager::managerModule<pet::PetManager>();
    pet.make = [] {
      pet::PetServices s;
      s.readConfig = [](std::string_view name) -> std::optional<json> {
        if (name == "GuidePetConfig") return kGuidePets;
        return std::nullopt;
      };
      // The shared pointer still destroys the manager through its own type after the cast to void.
      return std::static_pointer_cast<void>(std::make_shared<pet::PetManager>(std::move(s)));
    };
    reg.addModule(ManagerPath::kPet, std::move(pet));
  }
  // A widget on the screen at (x, y) of size w x h.
  engine::Node& widget(float x, float y, float w, float h) {
    auto n = std::make_shared<engine::Node>();
    // With the anchor in the lower left corner, the position is that corner and the box runs from
    // (x, y) to (x + w, y + h). The holes in the tests are worked out from this.
    n->setAnchorPoint({0, 0});
    n->setContentSize({w, h});
    n->setPosition(x, y);
    scene->addChild(n);
    // The scene owns the node, so the reference outlives the local pointer.
    return *n;
  }
};

TEST_F(GuideOverlaysTest, TheHoleTestLetsTouchesInsideTheHoleThrough) {
  struct Case {
    engine::Vec2 touch;
    bool block;
    bool claimed;
  };
  const Case cases[] = {
      {{150, 230}, false, false},  // inside
      {{100, 200}, false, false},  // on the corner
      {{99, 200}, false, true},    // just outside
      {{400, 900}, false, true},   // far away
      {{150, 230}, true, true},    // the block flag takes every touch
  };
  GuideHoles holes;
  // The hole runs from (100, 200) to (220, 260), and its corner counts as inside. A claimed touch
  // is one the overlay keeps; an unclaimed one goes on to the widget below.
  holes.holes = {engine::Rect(100, 200, 120, 60)};
  for (const Case& c : cases) {
    holes.block = c.block;
    EXPECT_EQ(holes.claims(c.touch), c.claimed) << c.touch.x << "," << c.touch.y << " block " << c.block;
  }
}

TEST_F(GuideOverlaysTest, TwoWidgetsShareOneHoleExceptAtStep15) {
  engine::Node& a = widget(100, 200, 100, 50);
  engine::Node& b = widget(300, 500, 60, 60);
  // The first widget covers x 100 to 200 and y 200 to 250, the second x 300 to 360 and y 500 to
  // 560. The one hole is the box around both, from (100, 200) to (360, 560).
  auto nine = MainGuideLayer::forWidgets(9, a, &b);
  ASSERT_EQ(nine->getHighlights().size(), 1u);
  const engine::Rect both = nine->getHighlights()[0];
  EXPECT_FLOAT_EQ(both.getMinX(), 100);
  EXPECT_FLOAT_EQ(both.getMinY(), 200);
  EXPECT_FLOAT_EQ(both.getMaxX(), 360);
  EXPECT_FLOAT_EQ(both.getMaxY(), 560);
  EXPECT_FALSE(nine->getHoles().claims({330, 530}));

  auto fifteen = MainGuideLayer::forWidgets(15, a, &b);
  ASSERT_EQ(fifteen->getHighlights().size(), 2u);
  EXPECT_FALSE(fifteen->getHoles().claims({150, 225}));
  // A touch in the second hole is taken by the overlay.
  EXPECT_TRUE(fifteen->getHoles().claims({330, 530}));
  // This point lies in the box around both widgets but in neither of them, so a joined hole would
  // have let it through.
  EXPECT_TRUE(fifteen->getHoles().claims({250, 400}));

  // The dimmer covers the screen but the two holes, the gap between them included.
  auto dimmed = [&](engine::Vec2 p) {
    // The dimmer is made of separate cells, and a point is dark when one of them covers it.
    for (const auto& cell : fifteen->getDimmer()->getChildren())
      if (cell->getBoundingBox().containsPoint(p)) return true;
    return false;
  };
  EXPECT_FALSE(dimmed({150, 225}));
  // The second hole is left bright although the overlay takes touches there, so what is lit and
  // what can be touched are two different things at this step.
  EXPECT_FALSE(dimmed({330, 530}));
  EXPECT_TRUE(dimmed({250, 400}));
  EXPECT_TRUE(dimmed({20, 20}));
  EXPECT_TRUE(dimmed({630, 1100}));
}

TEST_F(GuideOverlaysTest, TheOverlayTakesTouchesOutsideItsHoleOnScreen) {
  engine::LayoutResult loaded = ex::getCcsViewByName("ccs/app/public/node_btn_ok");
  ASSERT_TRUE(loaded.root);
  loaded.root->setPosition(320, 400);
  scene->addChild(loaded.root);
  auto* button = ex::findViewByName<engine::ui::Button>(*loaded.root, "button");
  ASSERT_NE(button, nullptr);
  int taps = 0;
  ex::setClickHandler(*button, {{}, [&](engine::ui::Widget*, engine::ui::TouchEventType) { ++taps; }});
  engine::Node& target = *button;
  const engine::Rect box = screenBox(target);
  const engine::Vec2 inside{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
  // A tap before the overlay exists proves that the button answers at this point; the later counts
  // build on that.
  tap(inside);
  step(0.3);
  ASSERT_EQ(taps, 1);
  auto overlay = MainGuideLayer::forWidgets(9, target);
  scene->addChild(overlay, 10);
  step(0.1);
  // At 0.1 s the overlay is in the scene but not yet shown; by 1.1 s it is, together with its
  // dimmer and dialog.
  EXPECT_FALSE(overlay->isShown());
  step(1);
  EXPECT_TRUE(overlay->isShown());
  EXPECT_TRUE(overlay->getDimmer()->isVisible());
  ASSERT_NE(overlay->getDialog(), nullptr);
  EXPECT_TRUE(overlay->getDialog()->isVisible());

  tap(inside);
  step(0.3);
  // The tap in the hole reached the button, which takes the count from one to two.
  EXPECT_EQ(taps, 2);
  // Outside the hole the overlay takes the touch: nothing below it hears of it.
  auto below = engine::EventListenerTouchOneByOne::create();
  int heard = 0;
  below->onTouchBegan = [&](const engine::Touch&) { ++heard; return true; };
  // Fixed priority 1 puts this listener behind the overlay's, so it would count a touch that the
  // overlay let by.
  engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(below, 1);
  tap({inside.x, inside.y + 300});
  EXPECT_EQ(heard, 0);
  // The block flag closes the hole: the same point that worked a moment ago no longer reaches the
  // button, and the count stays at two.
  overlay->setIsBlock(true);
  tap(inside);
  step(0.3);
  EXPECT_EQ(taps, 2);
  // The callback refers to a local counter, so the listener has to leave the dispatcher before the
  // test returns.
  engine::Director::getInstance().getEventDispatcher().removeEventListener(below.get());
}

TEST_F(GuideOverlaysTest, AStepWithoutContentHasNoDialog) {
  engine::Node& target = widget(100, 200, 100, 50);
  // Step 20 has a row without a text and step 99 has no row at all; both make an overlay with no
  // dialog, so callers must expect null.
  EXPECT_EQ(MainGuideLayer::forWidgets(20, target)->getDialog(), nullptr);
  EXPECT_EQ(MainGuideLayer::forWidgets(99, target)->getDialog(), nullptr);
}

TEST_F(GuideOverlaysTest, SkippingShowsTheWholeTextAndCallsBackAtTheNextFrame) {
  auto dialog = std::make_shared<MainGuideNode>(json{{"guideLine", 1}});
  scene->addChild(dialog);
  // The callback's value tells how the text ended: true for a skip, empty when it ran to its end.
  std::vector<std::optional<bool>> calls;
  dialog->setContent(9, [&](std::optional<bool> skipped) { calls.push_back(skipped); });
  ASSERT_TRUE(dialog->isContentShowing());
  // At 0.05 s a character, about three of the eight are out by now, so the skip falls in the
  // middle of the text.
  step(0.12);
  dialog->skipOnClicked();
  EXPECT_FALSE(dialog->isContentShowing());
  // The text counts as finished at once, but the callback is held back to a later frame, so a
  // caller must not expect it inside the click.
  EXPECT_TRUE(calls.empty());
  engine::Director::getInstance().runFrames(2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::optional<bool>(true));
  EXPECT_FALSE(ex::findViewByName(*dialog->getLayout(), "btnSkip")->isVisible());
}

TEST_F(GuideOverlaysTest, AnUnskippedTextCallsBackWithNothingOneSecondAfterItsLastCharacter) {
  auto dialog = std::make_shared<MainGuideNode>(json{{"guideLine", 1}});
  scene->addChild(dialog);
  std::vector<std::optional<bool>> calls;
  dialog->setContent(9, [&](std::optional<bool> skipped) { calls.push_back(skipped); });
  // Eight characters, one more every 0.05 s after the first.
  const std::size_t elements = dialog->getContentLabel()->getElementCount();
  // The expected time below rests on this: eight characters have seven gaps between them.
  ASSERT_EQ(elements, 8u);
  auto& director = engine::Director::getInstance();
  director.setAnimationInterval(1.0 / 200);  // fine frames, so the timing shows
  int frames = 0;
  // The limit of 2000 frames, ten seconds at this interval, makes a text that never ends fail the
  // test and not hang it.
  while (dialog->isContentShowing() && frames < 2000) {
    director.runFrames(1);
    ++frames;
  }
  // Seven gaps of 0.05 s make 0.35 s, or 70 frames of 0.005 s. The tolerance of 0.03 s allows six
  // frames either way.
  EXPECT_NEAR(frames / 200.0, 7 * 0.05, 0.03);
  EXPECT_FALSE(dialog->isContentShowing());
  // Stops just short of the one second wait after the last character; the next 0.1 s goes past it.
  step(0.95);
  EXPECT_TRUE(calls.empty());
  step(0.1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::nullopt);
  // Skipping after the end calls back at once with true.
  dialog->skipOnClicked();
  // No frame has run since the click, so this call came straight from it, unlike a skip in the
  // middle of the text.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], std::optional<bool>(true));
}

TEST_F(GuideOverlaysTest, LineFourShowsItsPetCardsOnTheirSides) {
  auto dialog = std::make_shared<MainGuideNode>(json{{"guideLine", 4}, {"type", 1}});
  scene->addChild(dialog);
  EXPECT_EQ(ex::findViewByName(*dialog->getLayout(), "imgBigPet"), nullptr);
  EXPECT_EQ(ex::findViewByName(*dialog->getLayout(), "nodeRight"), nullptr);
  ASSERT_NE(dialog->getCardHolder(), nullptr);
  dialog->setContent(40);
  // One card for each of the two entries in the row's indexs.
  ASSERT_EQ(dialog->getCardHolder()->getChildrenCount(), 2u);
  engine::Node* first = dialog->getCardHolder()->getChildByName("petCard1");
  engine::Node* second = dialog->getCardHolder()->getChildByName("petCard2");
  ASSERT_TRUE(first && second);
  EXPECT_FLOAT_EQ(first->getPosition().x, 0);
  // A negative horizontal scale flips the picture, so the two pets face opposite ways: the first
  // card is mirrored and the second is not.
  EXPECT_LT(ex::findViewByName(*first, "imgSprite")->getScaleX(), 0);  // mirrored
  EXPECT_FLOAT_EQ(second->getPosition().x, -100);
  EXPECT_GT(ex::findViewByName(*second, "imgSprite")->getScaleX(), 0);
  EXPECT_FALSE(ex::findViewByName(*first, "labLevel")->isVisible());
}

TEST_F(GuideOverlaysTest, TheBubbleCountsDownFromFiveAndStaysAtZero) {
  auto bubble = std::make_shared<GuideNode>(json{{"guideId", 9}});
  scene->addChild(bubble);
  EXPECT_FLOAT_EQ(bubble->getContentSize().width, GuideNode::kDefaultWidth);
  ASSERT_NE(bubble->getCountDownLabel(), nullptr);
  // The first text is read before any time passes. Seven steps of a second then give eight texts
  // in all, and the last two show that the count neither goes below zero nor removes the label.
  std::vector<std::string> shown = {bubble->getCountDownLabel()->getString()};
  for (int i = 0; i < 7; ++i) {
    step(1.0);
    shown.push_back(bubble->getCountDownLabel()->getString());
  }
  const std::vector<std::string> want = {"5秒", "4秒", "3秒", "2秒", "1秒", "0秒", "0秒", "0秒"};
  EXPECT_EQ(shown, want);
  // Row 50 brings its own frameWidth of 300, while row 9 has none and falls back to the default
  // width checked above.
  EXPECT_FLOAT_EQ(std::make_shared<GuideNode>(json{{"guideId", 50}})->getContentSize().width, 300);
}

TEST_F(GuideOverlaysTest, TheSmallStepOverlayGlowsAroundItsHoleWithItsMargin) {
  auto layer = std::make_shared<GuideLayer>(json{{"pos", {100, 200}}, {"rect", {250, 82}}, {"growType", 1},
                                                 {"handPos", {200, 240}}});
  const engine::Node* glow = layer->getGlow();
  // For growType 1 the glow is 32 wider than the hole, 16 on each side, which puts its left edge
  // at 100 - 16 = 84.
  EXPECT_FLOAT_EQ(glow->getContentSize().width, 250 + 32);
  EXPECT_FLOAT_EQ(glow->getPosition().x, 84);
  EXPECT_NE(layer->getHand(), nullptr);
  auto other = std::make_shared<GuideLayer>(json{{"pos", {100, 200}}, {"rect", {88, 88}}, {"growType", 2}});
  // For growType 2 the margin is 20 in all, so a hole of 88 gets a glow of 108.
  EXPECT_FLOAT_EQ(other->getGlow()->getContentSize().width, 88 + 20);
  // The hand exists just when handPos is given, so getHand can be null.
  EXPECT_EQ(other->getHand(), nullptr);
}

}  // namespace
}  // namespace app::views::testing
