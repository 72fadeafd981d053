/*
 * Drives the app's buttons through a running scene and reads the effects back from backgrounds,
 * labels, sizes and recorded callbacks. The fixture resets the shared Director and builds the
 * services before a test, and its listeners write into clicks, sounds and ended, which the
 * assertions compare. Buttons to be touched are first added to the scene and given a frame, then
 * touches go through the Director's dispatcher. Tests of size or style alone work on a button that
 * was never placed. Later tests cover the factories, the swap of layout widgets and the countdown
 * that clicks by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "src/app/configs/ButtonConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::uikit {
namespace {

using engine::Director;
using engine::Node;
using engine::Size;
using engine::TouchPhase;
using engine::Vec2;

class ButtonTest : public ::testing::Test {
 protected:
  // The order matters: the Director is reset first so that nothing from an earlier test survives,
  // the services exist before a button is created, and one frame runs with the scene in place. The
  // sound player belongs to the class, not to a button, so one call covers the buttons made later.
  void SetUp() override {
    Director::getInstance().reset();
    services.build();
    scene = engine::Scene::create();
    Director::getInstance().runWithScene(scene);
    Director::getInstance().runFrames(1);
    KVButton::setSoundPlayer([this](const std::string& path) { sounds.push_back(path); });
  }
  // The sound player outlives the fixture and captures this, so it is cleared here; otherwise a
  // click in a later test could write into a destroyed sounds vector.
  void TearDown() override {
    KVButton::setSoundPlayer({});
    scene.reset();
    Director::getInstance().reset();
  }
  // Callbacks have run by the time the dispatch returns, so tests check the result without running
  // another frame.
  static void touch(TouchPhase phase, Vec2 p) { Director::getInstance().getEventDispatcher().dispatchTouch(phase, p); }

  // A 100 x 50 button at the origin of the scene with four distinct backgrounds.
  std::shared_ptr<KVButton> placed(std::shared_ptr<KVButton> b) {
    // The listeners only append or count, so a test sees how often they fired as well as with
    // what: a false entry in clicks comes from a touch, a true one from an expired countdown.
    scene->addChild(b);
    Director::getInstance().runFrames(1);
    b->setClickedListener([this](KVButton&, bool fromCountdown) { clicks.push_back(fromCountdown); });
    b->setPressedEndedListener([this](KVButton&) { ++ended; });
    return b;
  }
  std::shared_ptr<KVButton> fourStateButton() {
    // The arguments go normal, on, disabled, selected. The nodes stay in the fixture so that a
    // test can compare exact pointers; a second call replaces them.
    normal = Node::create(), on = Node::create(), dis = Node::create(), sel = Node::create();
    return placed(KVButton::createWithNode({100, 50}, normal, on, dis, sel));
  }

  std::shared_ptr<engine::Scene> scene;
  std::shared_ptr<Node> normal, on, dis, sel;
  std::vector<bool> clicks;
  std::vector<std::string> sounds;
  int ended = 0;
  app::testing::TestServices services;
};

// Returns the label's string including its markup, which is why callers search for a fragment or a
// colour code. The cast is unchecked, so the button must already have a title label that is a
// RichLabel.
std::string labelText(const KVButton& b) { return static_cast<RichLabel*>(b.getLabel())->getString(); }

// ---- States and pictures ----

TEST_F(ButtonTest, EachStateShowsExactlyItsBackground) {
  auto b = fourStateButton();
  struct Case {
    std::string_view state;
    Node* shown;
  };
  for (const Case& c : {Case{kNormalButtonState, normal.get()}, Case{kOnButtonState, on.get()},
                        Case{kSelectedButtonState, sel.get()}, Case{kDisabledButtonState, dis.get()}}) {
    // The state is set directly here, with no touch and no enabled or selected flag involved. The
    // inner loop looks at the four nodes, so a background left visible from the previous state
    // fails too.
    b->updateTitleState(c.state);
    for (Node* bg : {normal.get(), on.get(), dis.get(), sel.get()})
      EXPECT_EQ(bg->isVisible(), bg == c.shown) << c.state;
  }
}

// With one background given, the pressed getter returns the normal node while the selected getter
// returns null. Callers must allow for null there, although the normal picture is displayed in the
// selected state.
TEST_F(ButtonTest, MissingBackgroundsFallBackToTheNormalOne) {
  normal = Node::create();
  auto b = placed(KVButton::createWithNode({100, 50}, normal));
  EXPECT_EQ(b->getOnBackground(), normal.get());
  EXPECT_EQ(b->getSelectedBackground(), nullptr);
  for (auto state : {kNormalButtonState, kOnButtonState, kSelectedButtonState, kDisabledButtonState}) {
    b->updateTitleState(state);
    EXPECT_TRUE(normal->isVisible()) << state;
  }
}

TEST_F(ButtonTest, BackgroundsAreCentredAndLayered) {
  auto b = fourStateButton();
  // The middle of a 100 x 50 button is (50, 25). The pressed and disabled pictures sit one layer
  // above the normal and selected ones.
  EXPECT_EQ(normal->getPosition(), Vec2(50, 25));
  EXPECT_EQ(normal->getLocalZOrder(), 1);
  EXPECT_EQ(on->getLocalZOrder(), 2);
  EXPECT_EQ(dis->getLocalZOrder(), 2);
  EXPECT_EQ(sel->getLocalZOrder(), 1);
  EXPECT_FALSE(on->isVisible());
}

// Disabled wins over selected, but the selection is remembered: it can be set while the button is
// disabled, and enabling again then yields selected rather than normal.
TEST_F(ButtonTest, EnabledAndSelectedCombine) {
  auto b = fourStateButton();
  b->setEnabled(false);
  b->setSelected(true);
  EXPECT_EQ(b->getState(), kDisabledButtonState);
  b->setEnabled(true);
  EXPECT_EQ(b->getState(), kSelectedButtonState);
  b->setSelected(false);
  EXPECT_EQ(b->getState(), kNormalButtonState);
}

// ---- Touch ----

TEST_F(ButtonTest, MovingFurtherThanTheLimitCancelsThePress) {
  struct Case {
    std::vector<Vec2> moves;
    bool clicked;
  };
  // The press starts at (10, 10) and a distance of 22 is still allowed. The diagonal case moves 13
  // across and 14 up, so it clicks; adding the two axes would give 27 and cancel it. In the
  // away-and-back case the release is at the start point, yet the press stays cancelled.
  const Case cases[] = {
      {{}, true},
      {{{32, 10}}, true},                   // exactly 22 away
      {{{33, 10}}, false},                  // 23 away
      {{{10, 33}, {10, 10}}, false},        // away and back
      {{{23, 24}}, true},                   // diagonal, about 19
  };
  for (const Case& c : cases) {
    auto b = fourStateButton();
    clicks.clear();
    touch(TouchPhase::Began, {10, 10});
    EXPECT_EQ(b->getState(), kOnButtonState);
    for (Vec2 m : c.moves) touch(TouchPhase::Moved, m);
    touch(TouchPhase::Ended, {10, 10});
    EXPECT_EQ(clicks.size(), c.clicked ? 1u : 0u) << c.moves.size();
    EXPECT_EQ(b->getState(), kNormalButtonState);
    // The next round puts a new button on the same spot, so this one must leave or both would
    // compete for the touch.
    b->removeFromParent();
  }
}

TEST_F(ButtonTest, ReleaseOutsideEndsThePressWithoutAClick) {
  // The move is 15, within the limit of 22, so the distance rule does not cancel. x = 105 is past
  // the right edge at 100, and that alone prevents the click. The ended listener still fires, so
  // it is no sign of a click.
  auto b = fourStateButton();
  touch(TouchPhase::Began, {90, 40});
  touch(TouchPhase::Moved, {105, 40});
  touch(TouchPhase::Ended, {105, 40});
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, PressesThatAreNotClaimed) {
  struct Case {
    const char* what;
    std::function<void(KVButton&, Node& parent)> setup;
    Vec2 at;
  };
  const Case cases[] = {
      {"outside", [](KVButton&, Node&) {}, {150, 10}},
      {"disabled", [](KVButton& b, Node&) { b.setEnabled(false); }, {10, 10}},
      {"hidden parent", [](KVButton&, Node& p) { p.setVisible(false); }, {10, 10}},
  };
  // The hidden parent case leaves the button's own visible flag alone, so the button has to take
  // its ancestors into account. Setup runs after the frame, so a change must count for the very
  // next touch.
  for (const Case& c : cases) {
    auto parent = Node::create();
    scene->addChild(parent);
    auto b = KVButton::createWithNode({100, 50}, Node::create());
    parent->addChild(b);
    Director::getInstance().runFrames(1);
    int pressed = 0;
    b->setPressedListener([&](KVButton&) { ++pressed; });
    c.setup(*b, *parent);
    touch(TouchPhase::Began, c.at);
    touch(TouchPhase::Ended, c.at);
    EXPECT_EQ(pressed, 0) << c.what;
    parent->removeFromParent();
  }
}

TEST_F(ButtonTest, ClickPlaysItsSoundOnlyWhenOneIsSet) {
  auto b = fourStateButton();
  touch(TouchPhase::Began, {10, 10});
  touch(TouchPhase::Ended, {10, 10});
  EXPECT_TRUE(sounds.empty());
  b->setClickSound("click");
  touch(TouchPhase::Began, {10, 10});
  touch(TouchPhase::Ended, {10, 10});
  ASSERT_EQ(sounds.size(), 1u);
  // rfind with position 0 tests only the start of the string and leaves the file extension open.
  EXPECT_EQ(sounds[0].rfind("sound/click.", 0), 0u);
  EXPECT_EQ(clicks, (std::vector<bool>{false, false}));
}

TEST_F(ButtonTest, ScaleButtonScalesOnlyWhilePressed) {
  // An empty optional means no scaling, so value_or(1) expects the node to stay at 1 while
  // pressed. With 0.96 it shrinks on Began and returns on Ended. The button takes its width of 80
  // from the node.
  for (auto scale : {std::optional<float>(0.96f), std::optional<float>()}) {
    auto node = Node::create();
    node->setContentSize({80, 40});
    auto b = placed(createScaleButton(node, scale));
    EXPECT_EQ(b->getContentSize().width, 80);
    touch(TouchPhase::Began, {10, 10});
    EXPECT_FLOAT_EQ(node->getScale(), scale.value_or(1));
    touch(TouchPhase::Ended, {10, 10});
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    b->removeFromParent();
  }
}

// ---- Titles ----

TEST_F(ButtonTest, TitlesFallBackToTheNormalOne) {
  auto b = fourStateButton();
  EXPECT_EQ(b->getTitleForState(kOnButtonState), "");
  // Without a state argument the title goes to normal, which is what disabled then falls back to.
  // setTitleForAllState also overrides a state's own title: "Sure" gives way to "Go" for the
  // pressed state.
  b->setTitleForState("OK");
  b->setTitleForState("Sure", kOnButtonState);
  EXPECT_EQ(b->getTitleForState(kDisabledButtonState), "OK");
  EXPECT_EQ(b->getTitleForState(kOnButtonState), "Sure");
  b->setTitleForAllState("Go");
  EXPECT_EQ(b->getTitleForState(kOnButtonState), "Go");
  EXPECT_EQ(b->getTitleForState(kNormalButtonState), "Go");
}

TEST_F(ButtonTest, TitleRecordWithOnlyNormalShowsItInEveryState) {
  auto b = placed(createButtonWithConfig(standardButtonConfig(), ButtonTitles{"Play", {}, {}, {}}));
  for (auto state : {kOnButtonState, kDisabledButtonState, kSelectedButtonState, kNormalButtonState}) {
    b->updateTitleState(state);
    EXPECT_NE(labelText(*b).find(">Play<"), std::string::npos) << state;
  }
}

TEST_F(ButtonTest, PressedTitleTakesThePressedStyle) {
  auto b = placed(createButtonWithType(1, std::string("Play")));
  // The touch restyles the title already shown: its colour turns from blue to green and the label
  // grows to 1.1. Both have to be undone on release.
  EXPECT_NE(labelText(*b).find("#0000ff"), std::string::npos);
  touch(TouchPhase::Began, {10, 10});
  EXPECT_NE(labelText(*b).find("#00ff00"), std::string::npos);
  EXPECT_FLOAT_EQ(b->getLabel()->getScale(), 1.1f);
  touch(TouchPhase::Ended, {10, 10});
  EXPECT_NE(labelText(*b).find("#0000ff"), std::string::npos);
  EXPECT_FLOAT_EQ(b->getLabel()->getScale(), 1);
}

TEST_F(ButtonTest, TitleMarkupIsShownAsWritten) {
  auto b = placed(createButtonWithType(1, std::string("<b>")));
  auto* label = static_cast<RichLabel*>(b->getLabel());
  // The title is stored as plain text, so the getter returns the brackets unescaped. At least one
  // label element shows that the text was not swallowed as markup.
  EXPECT_EQ(b->getTitleForState(kNormalButtonState), "<b>");
  EXPECT_GE(label->getElementCount(), 1u);
}

// ---- Sizes and styles ----

TEST_F(ButtonTest, StandardButtonSizeFollowsTheTitle) {
  auto shortOne = createButtonWithType(7, std::string("OK"));
  EXPECT_EQ(shortOne->getContentSize(), (Size{164, 63}));

  std::string longTitle(30, 'W');
  auto longOne = createButtonWithType(2, longTitle);
  float labelWidth = static_cast<RichLabel*>(longOne->getLabel())->getSize().width;
  // A standard button is 40 wider than its title but at least 164. Growth therefore starts once
  // the label exceeds 124, and this assertion makes sure that the long title gets there.
  ASSERT_GT(labelWidth, 164 - 40);
  EXPECT_FLOAT_EQ(longOne->getContentSize().width, labelWidth + 40);
  EXPECT_EQ(longOne->getContentSize().height, 63);

  // An explicit width beats both rules: 120 is below the minimum and too narrow for the title, yet
  // it is used as given.
  EXPECT_EQ(createButtonWithType(3, longTitle, 120.0f)->getContentSize(), (Size{120, 63}));
}

TEST_F(ButtonTest, TableStylesBuildTheirButtons) {
  struct Case {
    int id;
    float height, minWidth;
  };
  // The cases give height before width, the reverse of Size. The title is a single letter, so the
  // minimum width decides: 188 x 88 for the first style.
  for (const Case& c : {Case{kNewGreenButton, 88, 188}, Case{kNewYellowButton, 88, 188}, Case{kA2YellowButton, 74, 158}}) {
    const ButtonStyle* style = findButtonStyle(c.id);
    ASSERT_NE(style, nullptr) << c.id;
    ButtonConfig config = buttonConfigFromStyle(*style);
    auto b = createButtonWithConfig(config, std::string("A"));
    EXPECT_EQ(b->getContentSize(), (Size{c.minWidth, c.height})) << c.id;
    // Pressed and disabled have their own pictures; selected has none and shows the normal one.
    EXPECT_NE(b->getOnBackground(), b->getNormalBackground());
    EXPECT_NE(b->getDisBackground(), b->getNormalBackground());
    EXPECT_EQ(b->getSelectedBackground(), nullptr);
    // Unset pressed style entries come from the normal state.
    auto pressed = b->getTitlePropertiesForState(kOnButtonState);
    ASSERT_TRUE(pressed && pressed->fontSize);
    EXPECT_FLOAT_EQ(*pressed->fontSize, static_cast<float>(style->normalFontSize));
    auto disabled = b->getTitlePropertiesForState(kDisabledButtonState);
    ASSERT_TRUE(disabled && disabled->fontColor);
    EXPECT_EQ(disabled->fontColor->r, 0x2b);
  }
}

TEST_F(ButtonTest, ConfigDefaultsAreWhiteThirtyPoint) {
  ButtonConfig config;
  config.normal.image = "#btn_a2_green.png";
  auto b = createButtonWithConfig(config, std::string("A"), 50.0f);
  // Neither the selected nor the normal state has font settings in this config, so the lookup ends
  // at the defaults.
  auto props = b->getTitlePropertiesForState(kSelectedButtonState);
  ASSERT_TRUE(props);
  EXPECT_FLOAT_EQ(props->fontSize.value_or(0), 30);
  EXPECT_EQ(props->fontColor->g, 255);
  EXPECT_EQ(b->getOnBackground(), b->getNormalBackground());
}

// ---- Replacing layout buttons ----

TEST_F(ButtonTest, ExchangedButtonTakesTheWidgetsPlaceAndName) {
  auto panel = Node::create();
  scene->addChild(panel);
  auto widget = engine::ui::Button::create("btn_a2_green.png", "", "btn_a2_gray.png", engine::ui::TextureResType::Plist);
  widget->setName("btn_ok");
  widget->setPosition(30, 40);
  widget->setRotation(15);
  widget->setVisible(false);
  panel->addChild(widget, 4);
  // A lookup before the swap must not keep handing out the removed widget.
  ASSERT_EQ(ex::findViewByName(*panel, "btn_ok"), widget.get());

  // The test's own reference keeps the widget alive after the swap detaches it. The replacement
  // takes over layer, position, rotation and visibility, so a hidden widget yields a hidden
  // button.
  auto scaled = exchangeCcsScaleButton(*widget, ExchangeScaleOptions{.pressedScale = 0.9f, .size = {}});
  EXPECT_EQ(widget->getParent(), nullptr);
  EXPECT_EQ(scaled->getParent(), panel.get());
  EXPECT_EQ(scaled->getLocalZOrder(), 4);
  EXPECT_EQ(scaled->getPosition(), Vec2(30, 40));
  EXPECT_FLOAT_EQ(scaled->getRotation(), 15);
  EXPECT_FALSE(scaled->isVisible());
  EXPECT_EQ(ex::findViewByName(*panel, "btn_ok"), scaled.get());
  // No pressed picture: the normal one serves; the disabled one is its own.
  EXPECT_EQ(scaled->getOnBackground(), scaled->getNormalBackground());
  EXPECT_NE(scaled->getDisBackground(), scaled->getNormalBackground());

  auto other = engine::ui::Button::create("btn_a2_green.png", "", "", engine::ui::TextureResType::Plist);
  other->setName("btn_go");
  panel->addChild(other);
  auto standard = exchangeCcsButton(*other, 1, std::string("Go"));
  EXPECT_EQ(ex::findViewByName(*panel, "btn_go"), standard.get());
  EXPECT_EQ(standard->getContentSize().height, 63);
}

TEST_F(ButtonTest, ImageTitleButtonGrowsWhilePressedAndClicksWithSound) {
  int clicked = 0;
  auto button = createImageTitleButton({"#btn_a2_green.png", "", ""}, "#btn_switch_dot.png", 90,
                                       [&](engine::ui::Widget*) { ++clicked; });
  button->setContentSize({100, 50});
  // With this anchor and no rotation the button covers (0, 0) to (100, 50), so a touch at (10, 10)
  // hits it.
  button->setAnchorPoint(Vec2(0, 0));
  button->setRotation(0);  // keeps the hit rectangle simple
  scene->addChild(button);
  Director::getInstance().runFrames(1);
  touch(TouchPhase::Began, {10, 10});
  EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
  touch(TouchPhase::Ended, {10, 10});
  EXPECT_FLOAT_EQ(button->getScale(), 1);
  EXPECT_EQ(clicked, 1);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].rfind("sound/click.", 0), 0u);
  // Released outside: back to size, no click.
  touch(TouchPhase::Began, {10, 10});
  // (300, 300) is outside even at the pressed size of 110 x 55. The scale has to be restored
  // whether or not the release counts as a click.
  touch(TouchPhase::Ended, {300, 300});
  EXPECT_FLOAT_EQ(button->getScale(), 1);
  EXPECT_EQ(clicked, 1);
}

// ---- Countdown ----

TEST_F(ButtonTest, AutoButtonCountsDownAndClicksItselfOnce) {
  auto b = placed(createAutoButtonWithType(1, "Go", {}, 3.0f));
  std::vector<std::string> shown;
  auto* label = static_cast<RichLabel*>(b->getLabel());
  // Five seconds of frames for a three second countdown: the extra two would reveal a second
  // automatic click. Only changes of the text are stored, so 300 samples shrink to the four
  // expected titles.
  for (int i = 0; i < 5 * 60; ++i) {
    Director::getInstance().runFor(1.0 / 60);
    std::string text = label->getString();
    auto open = text.find('>'), close = text.rfind('<');
    // Keeps what lies between the first closing bracket and the last opening one, which is the
    // title without its surrounding markup.
    if (open != std::string::npos && close > open) text = text.substr(open + 1, close - open - 1);
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Go(3)", "Go(2)", "Go(1)", "Go(0)"}));
  EXPECT_EQ(clicks, std::vector<bool>{true});
}

TEST_F(ButtonTest, AutoButtonWithoutListenerStopsCounting) {
  // The placed helper would install a click listener, so the button is added by hand. The
  // countdown of 0.5 seconds expires well within the 2 seconds, and its timer must be gone even
  // with nobody to notify.
  auto b = createAutoButtonWithType(1, "Go", {}, 0.5f);
  scene->addChild(b);
  Director::getInstance().runFor(2);
  EXPECT_EQ(Director::getInstance().getScheduler().globalTimerCount(), 0u);
}

}  // namespace
}  // namespace app::uikit
