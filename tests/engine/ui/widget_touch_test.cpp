/*
 * Sends touches at screen points and checks which widgets hear them, in what order, and whether a
 * press ends in a click or a cancel. addWidget() puts a 100 x 100 widget in the scene whose
 * listeners write tagged events to a log, so a missing, extra or misplaced event shows up when the
 * log is compared. Direct touches go straight to the dispatcher; the host cancel test goes through
 * the director instead, which delivers them on the next frame. Hit-area tests also ask hitTest()
 * itself.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Layout.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

class WidgetTouchTest : public UiFixture {
 protected:
  // A 100 x 100 touchable widget with its lower-left corner at `origin`, recording events.
  std::shared_ptr<Widget> addWidget(Vec2 origin, std::vector<std::string>& log, const std::string& tag,
                                    Node* parent = nullptr) {
    auto w = Widget::create();
    w->setContentSize({100, 100});
    w->setPosition(origin);
    w->setTouchEnabled(true);
    // The listener copies the tag but keeps a reference to the caller's log, so the log has to
    // outlive the touches sent to this widget.
    w->addTouchEventListener([&log, tag](Widget*, TouchEventType t) {
      // Indexed by the enum's value, so the order of the names must match TouchEventType.
      static const char* names[] = {"began", "moved", "ended", "canceled"};
      log.push_back(tag + ":" + names[static_cast<int>(t)]);
    });
    w->addClickEventListener([&log, tag](Widget*) { log.push_back(tag + ":click"); });
    (parent ? parent : scene.get())->addChild(w);
    return w;
  }
};

TEST_F(WidgetTouchTest, TapInsideReportsBeganMovedEndedAndClick) {
  std::vector<std::string> log;
  auto w = addWidget({0, 0}, log, "a");
  touch(TouchPhase::Began, {50, 50});
  EXPECT_TRUE(w->isHighlighted());
  touch(TouchPhase::Moved, {60, 60});
  touch(TouchPhase::Ended, {60, 60});
  EXPECT_FALSE(w->isHighlighted());
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended", "a:click"}));
  EXPECT_EQ(w->getTouchBeganPosition(), Vec2(50, 50));
  EXPECT_EQ(w->getTouchEndPosition(), Vec2(60, 60));
}

TEST_F(WidgetTouchTest, ReleaseOutsideIsCanceledAndNoClick) {
  std::vector<std::string> log;
  auto w = addWidget({0, 0}, log, "a");
  touch(TouchPhase::Began, {50, 50});
  touch(TouchPhase::Moved, {300, 300});
  EXPECT_FALSE(w->isHighlighted()) << "the press look goes when the finger leaves";
  touch(TouchPhase::Moved, {50, 50});
  EXPECT_TRUE(w->isHighlighted()) << "and comes back with it";
  // The finger came back once but is outside again when it lifts, and the place of the release
  // decides between ended and canceled. The jump to 300 adds no moved entry.
  touch(TouchPhase::Ended, {300, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:moved", "a:canceled"}));
}

TEST_F(WidgetTouchTest, TouchOutsideIsNotClaimed) {
  std::vector<std::string> log;
  addWidget({0, 0}, log, "a");
  tap({150, 50});
  EXPECT_TRUE(log.empty());
}

TEST_F(WidgetTouchTest, DisabledButtonIgnoresTapsUntilEnabledAgain) {
  std::vector<std::string> log;
  auto b = Button::create();
  b->ignoreContentAdaptWithSize(false);
  b->setContentSize({100, 100});
  b->setPosition(50, 50);
  b->addClickEventListener([&](Widget*) { log.push_back("click"); });
  scene->addChild(b);
  b->setEnabled(false);
  tap({50, 50});
  EXPECT_TRUE(log.empty());
  b->setEnabled(true);
  tap({50, 50});
  EXPECT_EQ(log, std::vector<std::string>{"click"});
}

TEST_F(WidgetTouchTest, TouchCancelledByTheHostNeverClicks) {
  auto& director = Director::getInstance();
  const std::vector<std::string> pressedThenCancelled{"a:began", "a:canceled"};
  struct Case {
    const char* what;
    std::function<void()> cancel;
    std::vector<std::string> expected;
  } cases[] = {
      {"background", [&] { director.enterBackground(); }, pressedThenCancelled},
      {"scene change", [&] { director.replaceScene(Scene::create()); }, pressedThenCancelled},
      // Pressed and backgrounded in the same frame: the press never starts.
      {"background before the press is dispatched", [&] { director.enterBackground(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh director and scene, because the one before left the app in the
    // background or its scene replaced.
    SetUp();
    std::vector<std::string> log;
    addWidget({0, 0}, log, "a");
    // handleTouch() only queues the touch; the next frame dispatches it.
    director.handleTouch(TouchPhase::Began, {50, 50});
    // An empty expected list marks the case where the cancel comes before the frame that would
    // deliver the press.
    if (c.expected.empty()) c.cancel();
    director.runFrames(1);
    if (!c.expected.empty()) c.cancel();
    director.runFrames(1);
    // The finger lifts after the cancel, and this late release must add neither ended nor a click.
    director.handleTouch(TouchPhase::Ended, {50, 50});
    director.runFrames(1);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(WidgetTouchTest, DisablingDuringPressCancelsTheClick) {
  std::vector<std::string> log;
  auto w = addWidget({0, 0}, log, "a");
  touch(TouchPhase::Began, {50, 50});
  w->setEnabled(false);
  touch(TouchPhase::Ended, {50, 50});
  // A press that has begun still gets a closing event, so a listener can undo what it did on
  // began.
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:canceled"}));
}

TEST_F(WidgetTouchTest, SwallowingDecidesWhetherTheWidgetBelowHearsTheTouch) {
  struct Case {
    bool swallow;
    std::vector<std::string> expected;
  };
  // Without swallowing, top hears each phase before bottom does, and even gets its click before
  // bottom hears ended.
  const Case cases[] = {
      {true, {"top:began", "top:ended", "top:click"}},
      {false, {"top:began", "bottom:began", "top:ended", "top:click", "bottom:ended", "bottom:click"}},
  };
  for (const auto& c : cases) {
    // A new scene per case, so the widgets of the first do not hear the second tap.
    SetUp();
    std::vector<std::string> log;
    addWidget({0, 0}, log, "bottom");
    auto top = addWidget({0, 0}, log, "top");  // added later: drawn on top, asked first
    top->setSwallowTouches(c.swallow);
    tap({50, 50});
    EXPECT_EQ(log, c.expected) << "swallow " << c.swallow;
  }
}

TEST_F(WidgetTouchTest, TouchDisabledWidgetLetsTheTouchThrough) {
  std::vector<std::string> log;
  addWidget({0, 0}, log, "bottom");
  auto top = addWidget({0, 0}, log, "top");
  top->setTouchEnabled(false);
  tap({50, 50});
  EXPECT_EQ(log, (std::vector<std::string>{"bottom:began", "bottom:ended", "bottom:click"}));
}

TEST_F(WidgetTouchTest, InvisibleAncestorStopsTouches) {
  std::vector<std::string> log;
  auto holder = Node::create();
  scene->addChild(holder);
  addWidget({0, 0}, log, "a", holder.get());
  // The widget itself stays visible and touch-enabled; the hidden parent alone has to stop the
  // touch.
  holder->setVisible(false);
  tap({50, 50});
  EXPECT_TRUE(log.empty());
}

TEST_F(WidgetTouchTest, ClippingAncestorCutsTheHitArea) {
  std::vector<std::string> log;
  auto panel = Layout::create();
  panel->setContentSize({60, 60});
  panel->setClippingEnabled(true);
  scene->addChild(panel);
  auto w = addWidget({0, 0}, log, "a", panel.get());
  EXPECT_TRUE(w->hitTest({50, 50}));
  EXPECT_FALSE(w->hitTest({80, 80})) << "inside the widget but outside the clipping panel";
  tap({80, 80});
  EXPECT_TRUE(log.empty());
}

TEST_F(WidgetTouchTest, StencilClipFollowsItsShapeAndInversion) {
  auto clip = ClippingNode::create();
  auto stencil = Node::create();
  stencil->setContentSize({40, 40});
  stencil->setPosition(20, 20);  // covers 20..60
  clip->setStencil(stencil);
  scene->addChild(clip);
  std::vector<std::string> log;
  auto w = addWidget({0, 0}, log, "a", clip.get());
  // The stencil lets 20..60 through, so (30, 30) hits and (80, 80) misses although both are inside
  // the widget; inverting swaps the two answers.
  EXPECT_TRUE(w->hitTest({30, 30}));
  EXPECT_FALSE(w->hitTest({80, 80}));
  clip->setInverted(true);
  EXPECT_FALSE(w->hitTest({30, 30})) << "the hole of an inverted stencil lets nothing through";
  EXPECT_TRUE(w->hitTest({80, 80}));
}

TEST_F(WidgetTouchTest, ClickCallbackMayRemoveTheWidget) {
  std::vector<std::string> log;
  auto w = addWidget({0, 0}, log, "a");
  // The widget is removed through the pointer passed in. Capturing the shared pointer would make
  // the widget own itself, and it would never expire.
  w->addClickEventListener([](Widget* self) { self->removeFromParent(); });
  std::weak_ptr<Widget> weak = w;
  // The test gives up its own reference, so it does not keep the widget alive after the removal.
  w.reset();
  tap({50, 50});
  // A removed widget may stay in the release pool until it is drained, so expiry is checked after
  // that.
  Director::getInstance().drainReleasePool();
  EXPECT_TRUE(weak.expired());
  tap({50, 50});  // nothing left to hear it
}

TEST_F(WidgetTouchTest, RemovedWidgetDuringPressIsCanceledAndUnpressed) {
  std::vector<std::string> log;
  auto w = addWidget({0, 0}, log, "a");
  touch(TouchPhase::Began, {50, 50});
  w->removeFromParentAndCleanup(false);
  // The test still holds the widget, so its state can be read after it has left the scene.
  EXPECT_FALSE(w->isHighlighted());
  EXPECT_EQ(log.back(), "a:canceled");
}

}  // namespace
}  // namespace engine::ui::testing
