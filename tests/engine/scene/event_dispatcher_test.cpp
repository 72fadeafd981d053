/*
 * Sends touches, keys and custom events through the running director's dispatcher and checks which
 * listeners hear them and in what order. Listeners write strings into a log as they run, so one
 * vector comparison covers both who was called and the sequence. In the touch tests, the value
 * returned from Began decides who hears the later phases, so helpers choose per listener whether
 * it claims and whether it swallows. A scene has to be running before nodes are attached, which
 * the fixture's setup arranges.
 */
#include "engine/scene/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

class EventTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    scene_ = runScene();
  }
  EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

  // A 100 x 100 node at the origin with a touch listener that logs under the node's name.
  std::shared_ptr<EventListenerTouchOneByOne> touchable(const std::string& name, Node& parent, int z = 0,
                                                        bool claims = true, bool swallow = true) {
    // The parent ends up holding the node, while the caller gets the listener, so a test reaches
    // the node later by name or through getAssociatedNode().
    auto n = named(name, {100, 100});
    parent.addChild(n, z);
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // Name and claims are copied into the callback because it runs long after this helper has
    // returned; only the fixture is reached by pointer.
    l->onTouchBegan = [this, name, claims](const Touch&) {
      log_.push_back(name + ".began");
      return claims;
    };
    l->onTouchMoved = [this, name](const Touch& t) { log_.push_back(name + ".moved"); lastDelta_ = t.getDelta(); };
    l->onTouchEnded = [this, name](const Touch&) { log_.push_back(name + ".ended"); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n.get());
    return l;
  }
  // The default point is the middle of a 100 x 100 node at the origin, so nodes from touchable()
  // overlap there and order alone decides who hears it first.
  void touch(TouchPhase phase, Vec2 p = {50, 50}) { dispatcher().dispatchTouch(phase, p); }
  void tap() {
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
  }

  std::shared_ptr<Scene> scene_;
  std::vector<std::string> log_;
  Vec2 lastDelta_;
};

// The z 1 listener hears Began first but returns false, so the touch passes on to the one below
// and nothing more reaches the refuser. The delta is the step between two phases: (13, 14) - (10,
// 10) = (3, 4).
TEST_F(EventTest, OnlyAClaimantGetsMovesAndTheEnd) {
  touchable("refuses", *scene_, 1, false);
  touchable("claims", *scene_, 0, true);
  touch(TouchPhase::Began, {10, 10});
  touch(TouchPhase::Moved, {13, 14});
  touch(TouchPhase::Ended, {13, 14});
  EXPECT_EQ(log_, (std::vector<std::string>{"refuses.began", "claims.began", "claims.moved", "claims.ended"}));
  EXPECT_EQ(lastDelta_, (Vec2{3, 4}));
  EXPECT_FALSE(dispatcher().hasActiveTouch());
}

TEST_F(EventTest, SwallowingStopsTheTouchNonSwallowingSharesIt) {
  auto top = touchable("top", *scene_, 1, true, true);
  touchable("bottom", *scene_, 0);
  tap();
  EXPECT_EQ(log_, (std::vector<std::string>{"top.began", "top.ended"}));
  log_.clear();
  // The flag is changed on a listener that is already registered; the next touch obeys it without
  // a new registration. Both listeners now claim, and Ended reaches them in the same order as
  // Began.
  top->setSwallowTouches(false);
  tap();
  EXPECT_EQ(log_, (std::vector<std::string>{"top.began", "bottom.began", "top.ended", "bottom.ended"}));
}

struct PriorityCase {
  const char* what;
  std::vector<int> zOfA_B_C;  // siblings under the scene, added in the order a, b, c
  bool cUnderB;               // c is b's child instead of the scene's
  std::string expectedOrder;
};

void PrintTo(const PriorityCase& c, std::ostream* os) {
  *os << c.what;
}

class TouchPriority : public EventTest, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(TouchPriority, TheNodeDrawnOnTopHearsFirst) {
  const PriorityCase& c = GetParam();
  // All three listeners refuse the touch. A claim by a swallowing listener would end the round and
  // hide the order of those below.
  auto a = touchable("a", *scene_, c.zOfA_B_C[0], false);
  auto b = touchable("b", *scene_, c.zOfA_B_C[1], false);
  Node& cParent = c.cUnderB ? *b->getAssociatedNode() : *scene_;
  touchable("c", cParent, c.zOfA_B_C[2], false);
  touch(TouchPhase::Began);
  std::string order;
  // Entries look like "b.began", so their first letters spell the order of hearing.
  for (auto& e : log_) order += e[0];
  EXPECT_EQ(order, c.expectedOrder) << c.what;
}

// A child's z counts only among its siblings and against its own parent. With {1, 0, 5} and c
// under b, c's 5 does not lift it over a: a (1) beats the whole b subtree (0), and within it c
// lies above b, giving "acb". With -1 c drops below b, giving "abc".
INSTANTIATE_TEST_SUITE_P(
    Events, TouchPriority,
    ::testing::Values(PriorityCase{"equal z: the later sibling is on top", {0, 0, 0}, false, "cba"},
                      PriorityCase{"z beats arrival", {2, 1, 0}, false, "abc"},
                      PriorityCase{"a child is above its parent", {1, 0, 0}, true, "acb"},
                      PriorityCase{"a negative-z child is below its parent", {1, 0, -1}, true, "abc"},
                      PriorityCase{"the subtree goes with its parent", {1, 0, 5}, true, "acb"}),
    testcases::namedByPrint);

// Negative priorities run before the scene graph and positive ones after it, lower numbers first
// within both groups. The callbacks return false so that no claim cuts the round short.
TEST_F(EventTest, FixedPrioritiesSurroundTheSceneGraph) {
  touchable("graph", *scene_, 0, false);
  auto& d = dispatcher();
  auto fixed = [&](const std::string& name, int priority) {
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, name](const Touch&) {
      log_.push_back(name);
      return false;
    };
    d.addEventListenerWithFixedPriority(l, priority);
  };
  fixed("plus2", 2);
  fixed("minus1", -1);
  fixed("plus1", 1);
  fixed("minus5", -5);
  touch(TouchPhase::Began);
  EXPECT_EQ(log_, (std::vector<std::string>{"minus5", "minus1", "graph.began", "plus1", "plus2"}));
}

TEST_F(EventTest, HiddenOrStoppedNodesHearNothing) {
  auto holder = named("holder");
  scene_->addChild(holder);
  touchable("inside", *holder);
  auto offTree = named("off");
  auto l = EventListenerTouchOneByOne::create();
  // The comma expression logs first and then yields true, so a wrongly delivered touch would show
  // up in the log.
  l->onTouchBegan = [this](const Touch&) { return log_.push_back("off"), true; };
  dispatcher().addEventListenerWithSceneGraphPriority(l, offTree.get());

  // The parent is hidden, not the node that owns the listener, so visibility must be checked up
  // the ancestor chain.
  holder->setVisible(false);
  tap();
  EXPECT_TRUE(log_.empty());
  holder->setVisible(true);
  tap();
  EXPECT_EQ(log_, (std::vector<std::string>{"inside.began", "inside.ended"}));
  log_.clear();
  holder->getChildByName("inside")->removeFromParentAndCleanup(false);
  tap();
  EXPECT_TRUE(log_.empty());
}

// "plain" has no cancel callback: the phase passes it without a log entry and is not turned into
// Ended.
TEST_F(EventTest, CancelGoesToCancelledAndNeverToEnded) {
  auto plain = touchable("plain", *scene_, 0, true, false);
  auto withCancel = touchable("withCancel", *scene_, 1, true, false);
  withCancel->onTouchCancelled = [this](const Touch&) { log_.push_back("withCancel.cancelled"); };
  touch(TouchPhase::Began);
  touch(TouchPhase::Cancelled);
  EXPECT_EQ(log_, (std::vector<std::string>{"withCancel.began", "plain.began", "withCancel.cancelled"}));
}

// No cancel callback is set here, so the check is that "goes" hears neither Moved nor Ended, while
// the other claimant keeps its touch.
TEST_F(EventTest, RemovingTheClaimingNodeCancelsItsTouch) {
  touchable("stays", *scene_, 0, true, false);
  touchable("goes", *scene_, 1, true, false);
  touch(TouchPhase::Began);
  scene_->getChildByName("goes")->removeFromParent();
  touch(TouchPhase::Moved, {60, 60});
  touch(TouchPhase::Ended, {60, 60});
  EXPECT_EQ(log_, (std::vector<std::string>{"goes.began", "stays.began", "stays.moved", "stays.ended"}));
}

// The second Began comes while a touch is active and is dropped. The first Ended finishes that
// touch, so the last one finds nothing to end.
TEST_F(EventTest, ASecondFingerIsIgnored) {
  touchable("only", *scene_);
  touch(TouchPhase::Began, {10, 10});
  touch(TouchPhase::Began, {20, 20});
  touch(TouchPhase::Ended, {10, 10});
  touch(TouchPhase::Ended, {20, 20});
  EXPECT_EQ(log_, (std::vector<std::string>{"only.began", "only.ended"}));
}

TEST_F(EventTest, ListenersRemovedOrAddedDuringDispatch) {
  auto second = touchable("second", *scene_, 0, false);
  auto first = touchable("first", *scene_, 1, false);
  // Replaces the callback set by touchable(). A listener removed during dispatch must not be
  // called even if its turn was still to come, and one added during dispatch waits for the next
  // touch, although z 2 puts it on top.
  first->onTouchBegan = [&](const Touch&) {
    log_.push_back("first.began");
    dispatcher().removeEventListener(second.get());
    dispatcher().removeEventListener(first.get());  // itself, while running
    touchable("late", *scene_, 2, false);
    return false;
  };
  touch(TouchPhase::Began);
  EXPECT_EQ(log_, std::vector<std::string>{"first.began"});
  EXPECT_FALSE(second->isRegistered());
  log_.clear();
  touch(TouchPhase::Began);
  EXPECT_EQ(log_, std::vector<std::string>{"late.began"});
}

TEST_F(EventTest, NodeRemovingItselfFromItsTouchCallback) {
  auto l = touchable("self", *scene_);
  WeakRef<Node> node(l->getAssociatedNode());
  l->onTouchEnded = [&](const Touch&) {
    // Removal takes the node out of the tree but does not destroy it at once, so the code after
    // this call still finds it alive. Running a frame releases it, and its listener's registration
    // goes with it.
    node.get()->removeFromParent();
    log_.push_back(node.expired() ? "gone" : "alive");
  };
  tap();
  EXPECT_EQ(log_.back(), "alive");
  director().runFrames(1);
  EXPECT_TRUE(node.expired());
  EXPECT_EQ(dispatcher().getListenerCount(), 0u) << "the listener ended with its node";
  EXPECT_FALSE(l->isRegistered());
}

TEST_F(EventTest, RegistrationRules) {
  auto l = EventListenerTouchOneByOne::create();
  EXPECT_FALSE(dispatcher().addEventListenerWithSceneGraphPriority(l, nullptr));
  // The refused call above must leave the listener unregistered, or this add would fail too.
  EXPECT_TRUE(dispatcher().addEventListenerWithFixedPriority(l, 1));
  EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(l, 2)) << "already registered";
  EXPECT_FALSE(dispatcher().addEventListenerWithFixedPriority(nullptr, 2));
  l->setEnabled(false);
  l->onTouchBegan = [this](const Touch&) { return log_.push_back("x"), true; };
  tap();
  EXPECT_TRUE(log_.empty());
}

TEST_F(EventTest, KeysReachEveryActiveListener) {
  std::vector<std::string> keys;
  auto onNode = EventListenerKeyboard::create();
  // This listener has no pressed callback, so the key press below logs only the fixed one.
  onNode->onKeyReleased = [&](KeyCode k) { keys.push_back(k == KeyCode::Back ? "node:back" : "node:?"); };
  auto layer = named("layer");
  scene_->addChild(layer);
  dispatcher().addEventListenerWithSceneGraphPriority(onNode, layer.get());
  auto fixed = EventListenerKeyboard::create();
  fixed->onKeyPressed = [&](KeyCode) { keys.push_back("fixed:pressed"); };
  fixed->onKeyReleased = [&](KeyCode) { keys.push_back("fixed:released"); };
  dispatcher().addEventListenerWithFixedPriority(fixed, 1);

  dispatcher().dispatchKey(KeyCode::Back, true);
  dispatcher().dispatchKey(KeyCode::Back, false);
  // Hiding the layer silences its listener, so the second release adds just one entry, from the
  // fixed listener.
  layer->setVisible(false);
  dispatcher().dispatchKey(KeyCode::Back, false);
  EXPECT_EQ(keys, (std::vector<std::string>{"fixed:pressed", "node:back", "fixed:released", "fixed:released"}));
}

TEST_F(EventTest, CustomEventsByNameWithUserData) {
  int value = 41;
  std::vector<std::string> got;
  auto first = dispatcher().addCustomEventListener("ping", [&](EventCustom& e) {
    // User data travels as an untyped pointer, so the cast must match what the dispatch call
    // passes, here the address of an int.
    ++*static_cast<int*>(e.getUserData());
    got.push_back(std::string(e.getEventName()));
  });
  auto node = named("n");
  scene_->addChild(node);
  // Registered after "first" but heard before it, because it is tied to a node in the scene graph.
  auto bound = EventListenerCustom::create("ping", [&](EventCustom&) { got.push_back("bound"); });
  dispatcher().addEventListenerWithSceneGraphPriority(bound, node.get());
  dispatcher().addCustomEventListener("other", [&](EventCustom&) { got.push_back("other"); });

  dispatcher().dispatchCustomEvent("ping", &value);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(got, (std::vector<std::string>{"bound", "ping"}));
  dispatcher().removeCustomEventListeners("ping");
  // The value stays at 42, which shows that the counting callback did not run again.
  dispatcher().dispatchCustomEvent("ping", &value);
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(first->isRegistered());
}

}  // namespace
}  // namespace engine::testing
