/*
 * Checks nodes as a tree, as geometry, as drawn output and as owned objects with a lifecycle.
 * Plain tree and transform tests need no running scene, whereas enter and exit callbacks, timers
 * and actions depend on the node being under one. Lifetime tests rely on the director's frame: a
 * removed node stays alive until the frame ends, so they step frames before they expect
 * destruction. Callback and drawing order are read from recorded lists and compared whole.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/WeakRef.h"
#include "scene_fixture.h"
#include "tests/CaseNames.h"

namespace engine::testing {
namespace {

class NodeTest : public SceneFixture {};

// Joins the names in stored order, so a test can compare the sorted child list with a short
// string.
std::string childNames(const Node& n) {
  std::string out;
  for (auto& c : n.getChildren()) out += c->getName();
  return out;
}

// ---- Tree ----

struct ZCase {
  std::vector<int> zInArrivalOrder;  // children "a", "b", "c"... in this order
  std::string expected;
};

// Googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ZCase. {1, -1, 1, 0} prints as "z 1 -1 1 0".
void PrintTo(const ZCase& c, std::ostream* os) {
  *os << "z";
  for (int z : c.zInArrivalOrder) *os << ' ' << z;
}

class ChildOrder : public ::testing::TestWithParam<ZCase> {};

TEST_P(ChildOrder, SortedByZThenArrival) {
  auto parent = Node::create();
  char name = 'a';
  // The post-increment names the children a, b, c and so on in arrival order, which the expected
  // strings rely on.
  for (int z : GetParam().zInArrivalOrder) parent->addChild(Node::create(), z, std::string(1, name++));
  EXPECT_EQ(childNames(*parent), GetParam().expected);
}

// For {1, -1, 1, 0} the children are a:1, b:-1, c:1, d:0. Sorting by z gives b, d and then the tie
// a, c, which keeps arrival order: "bdac".
INSTANTIATE_TEST_SUITE_P(Node, ChildOrder,
                         ::testing::Values(ZCase{{0, 0, 0}, "abc"}, ZCase{{2, 1, 0}, "cba"},
                                           ZCase{{1, -1, 1, 0}, "bdac"}, ZCase{{5, 5, -5, 5}, "cabd"}),
                         testcases::namedByPrint);

TEST_F(NodeTest, ChangingZPutsTheNodeOnTopOfItsNewLayer) {
  auto parent = Node::create();
  for (const char* n : {"a", "b", "c"}) parent->addChild(Node::create(), 1, n);
  // A new z counts as a new arrival, so the node goes behind its equals in the list. That is why
  // the later return to z 1 does not restore "abc".
  parent->getChildByName("a")->setLocalZOrder(2);
  EXPECT_EQ(childNames(*parent), "bca");
  parent->getChildByName("a")->setLocalZOrder(1);
  EXPECT_EQ(childNames(*parent), "bca") << "back to z 1, but arrived last";
}

TEST_F(NodeTest, LookupsAndRefusedAdds) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child, 0, 7);
  // Refused adds leave the tree as it was: the count stays at 1 and the tag given by the first add
  // still finds the child.
  parent->addChild(child);  // already has a parent
  parent->addChild(nullptr);
  auto grandchild = Node::create();
  child->addChild(grandchild);
  // The parent is an ancestor of the grandchild here. Accepting it would close a loop that no walk
  // up or down the tree could leave.
  grandchild->addChild(parent);  // would make a cycle
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(grandchild->getChildrenCount(), 0u);
  EXPECT_EQ(parent->getChildByTag(7), child.get());
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  EXPECT_EQ(parent->getChildByName("none"), nullptr);
  EXPECT_EQ(child->getParent(), parent.get());
  // There is no scene until the topmost ancestor is one. Adding the parent to a scene below
  // changes the answer for the grandchild two levels down, with no call on it.
  EXPECT_EQ(grandchild->getScene(), nullptr);
  auto scene = Scene::create();
  scene->addChild(parent);
  EXPECT_EQ(grandchild->getScene(), scene.get());
  EXPECT_STREQ(scene->getClassName(), "Scene");
}

// ---- Geometry ----

struct HitCase {
  const char* what;
  Vec2 anchor;
  float scaleX, scaleY, rotation;
  Vec2 point;
  bool inside;
};

void PrintTo(const HitCase& c, std::ostream* os) {
  *os << c.what;
}

class HitTest : public ::testing::TestWithParam<HitCase> {};

// A 100 x 50 node at (200, 300) inside a parent moved by (10, 20).
TEST_P(HitTest, ContentRectangleInWorldSpace) {
  // In world space the anchor lands at (200 + 10, 300 + 20) = (210, 320), whatever the scale or
  // rotation, since both turn about the anchor.
  const HitCase& c = GetParam();
  auto parent = Node::create();
  parent->setPosition(10, 20);
  auto n = Node::create();
  n->setContentSize({100, 50});
  n->setPosition(200, 300);
  n->setAnchorPoint(c.anchor);
  n->setScaleX(c.scaleX);
  n->setScaleY(c.scaleY);
  n->setRotation(c.rotation);
  parent->addChild(n);
  EXPECT_EQ(n->containsWorldPoint(c.point), c.inside) << c.what;
}

// Centred and unscaled, the node covers x 160 to 260 and y 295 to 345, so (170, 320) is inside and
// (210, 350) is not. At half scale x runs from 185 to 235, which leaves 170 out. Turned 90 degrees
// about a corner anchor, it covers x 210 to 260 and y 220 to 320, below the anchor, because y
// points up. A scale of -1 in x flips it to x 110 to 210.
INSTANTIATE_TEST_SUITE_P(
    Node, HitTest,
    ::testing::Values(HitCase{"anchor 0: inside near origin", {0, 0}, 1, 1, 0, {215, 325}, true},
                      HitCase{"anchor 0: left of origin", {0, 0}, 1, 1, 0, {205, 325}, false},
                      HitCase{"centred: left half", {0.5f, 0.5f}, 1, 1, 0, {170, 320}, true},
                      HitCase{"centred: beyond the top", {0.5f, 0.5f}, 1, 1, 0, {210, 350}, false},
                      HitCase{"scaled 2x reaches further", {0.5f, 0.5f}, 2, 2, 0, {115, 320}, true},
                      HitCase{"half scale shrinks", {0.5f, 0.5f}, 0.5f, 0.5f, 0, {170, 320}, false},
                      HitCase{"rotated 90 clockwise: tall now", {0.5f, 0.5f}, 1, 1, 90, {210, 365}, true},
                      HitCase{"rotated 90 clockwise: no longer wide", {0.5f, 0.5f}, 1, 1, 90, {170, 320}, false},
                      HitCase{"rotation about the anchor corner goes down", {0, 0}, 1, 1, 90, {230, 250}, true},
                      HitCase{"and not up", {0, 0}, 1, 1, 90, {230, 340}, false},
                      HitCase{"mirrored by negative scale", {0, 0}, -1, 1, 0, {150, 330}, true}),
    testcases::namedByPrint);

TEST_F(NodeTest, SpaceConversionsRoundTripThroughNestedTransforms) {
  auto root = Node::create();
  root->setPosition(50, 60);
  root->setScale(2);
  auto child = Node::create();
  child->setContentSize({40, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(10, 10);
  child->setRotation(30);
  root->addChild(child);

  // The centre is also the anchor, so it sits at the child's position (10, 10) and the 30 degree
  // turn does not move it. Only the root's scale and offset count: (70, 80).
  Vec2 world = child->convertToWorldSpace({20, 10});  // the child's centre
  EXPECT_NEAR(world.x, 50 + 2 * 10, 1e-4);
  EXPECT_NEAR(world.y, 60 + 2 * 10, 1e-4);
  // Besides two opposite corners, one point lies outside the content, because conversion must not
  // clamp to the rectangle.
  for (Vec2 p : {Vec2{0, 0}, Vec2{40, 20}, Vec2{-7, 3}}) {
    Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
}

TEST_F(NodeTest, BoundingBoxFollowsRotationAndScale) {
  auto n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(0, 0);
  n->setRotation(90);
  // The box encloses the turned rectangle: 100 x 50 becomes 50 x 100 around the position, so its
  // left edge is at -25. Unturned at scale 3 it is 300 x 150, and the bottom edge is at -75.
  Rect box = n->getBoundingBox();
  EXPECT_NEAR(box.size.width, 50, 1e-3);
  EXPECT_NEAR(box.size.height, 100, 1e-3);
  EXPECT_NEAR(box.origin.x, -25, 1e-3);
  n->setRotation(0);
  n->setScale(3);
  box = n->getBoundingBox();
  EXPECT_NEAR(box.size.width, 300, 1e-3);
  EXPECT_NEAR(box.origin.y, -75, 1e-3);
}

// ---- Appearance ----

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
  auto root = Node::create();
  auto mid = Node::create();
  auto leaf = Node::create();
  root->addChild(mid);
  mid->addChild(leaf);
  root->setOpacity(128);
  EXPECT_EQ(mid->getDisplayedOpacity(), 255) << "plain nodes do not cascade";
  // The switch belongs to the parent and reaches one level: root now affects mid, but leaf waits
  // until mid cascades as well.
  root->setCascadeOpacityEnabled(true);
  EXPECT_EQ(mid->getDisplayedOpacity(), 128);
  EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "mid does not cascade";
  mid->setCascadeOpacityEnabled(true);
  mid->setOpacity(128);
  // Opacities multiply as fractions of 255: mid shows 128 * 128 / 255, about 64.25, and leaf takes
  // that over as 64.
  EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
  root->setOpacity(0);
  EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
  // Detaching must recompute the displayed values for the whole subtree at once, or mid and leaf
  // would stay at the 0 inherited from root.
  mid->removeFromParent();
  EXPECT_EQ(mid->getDisplayedOpacity(), 128) << "back to its own value once detached";
  EXPECT_EQ(leaf->getDisplayedOpacity(), 128);

  auto layer = Layer::create();
  auto tinted = Node::create();
  layer->addChild(tinted);
  tinted->setColor({200, 100, 255});
  layer->setColor({128, 255, 0});
  // Unlike a plain node, the layer cascades colour without being told to. By channel: 200 * 128 /
  // 255 is about 100, 100 * 255 / 255 is 100, and 255 * 0 is 0. The node's own colour stays
  // untouched, so switching the cascade off brings it back.
  EXPECT_EQ(tinted->getDisplayedColor(), (Color3B{100, 100, 0}));
  EXPECT_EQ(tinted->getColor(), (Color3B{200, 100, 255}));
  layer->setCascadeColorEnabled(false);
  EXPECT_EQ(tinted->getDisplayedColor(), (Color3B{200, 100, 255}));
}

std::shared_ptr<MarkerNode> marker(const std::string& name, int z, Node& parent) {
  auto m = std::make_shared<MarkerNode>();
  m->setName(name);
  parent.addChild(m, z);
  return m;
}

TEST_F(NodeTest, VisitDrawsNegativeZFirstSkipsHiddenAndClips) {
  auto root = std::make_shared<MarkerNode>();
  root->setName("root");
  root->setContentSize({10, 10});
  marker("front", 1, *root);
  marker("back", -1, *root);
  // Hidden at z 0, with a visible child of its own: skipping it must skip the subtree too.
  auto hidden = marker("hidden", 0, *root);
  marker("under-hidden", 0, *hidden);
  hidden->setVisible(false);
  auto clipper = marker("clipper", 2, *root);
  clipper->setClippingEnabled(true);
  marker("clipped", 0, *clipper);

  RecordingCanvas canvas;
  root->visit(canvas, AffineTransform::identity());
  std::vector<std::string> seen;
  for (auto& op : canvas.ops) seen.push_back(op.kind == "text" ? op.text : op.kind);
  // Negative-z children come before the node itself and the others after it. The clip is pushed
  // before the clipper draws, so it covers the clipper's own output as well as its children, and
  // is popped after them.
  EXPECT_EQ(seen, (std::vector<std::string>{"back", "root", "front", "push", "clipper", "clipped", "pop"}));
}

TEST_F(NodeTest, DrawReceivesWorldTransformAndCascadedOpacity) {
  auto root = Layer::create();
  root->setPosition(100, 0);
  root->setOpacity(128);
  auto child = marker("c", 0, *root);
  child->setPosition(5, 6);
  RecordingCanvas canvas;
  root->visit(canvas, AffineTransform::identity());
  // The layer itself adds no drawing operation, so the only entry belongs to the child. The assert
  // also guards the indexing below.
  ASSERT_EQ(canvas.ops.size(), 1u);
  Vec2 origin = canvas.ops[0].m.apply({0, 0});
  EXPECT_FLOAT_EQ(origin.x, 105);
  EXPECT_FLOAT_EQ(origin.y, 6);
  EXPECT_EQ(canvas.ops[0].color.a, 128);
}

// ---- Lifecycle ----

void record(Node& n, std::vector<std::string>& log) {
  // The name is copied because the callbacks outlive this function. The log is held by reference
  // and has to exist for as long as they can run.
  const std::string name = n.getName();
  n.setOnEnterCallback([&log, name] { log.push_back(name + ".enter"); });
  n.setOnEnterTransitionDidFinishCallback([&log, name] { log.push_back(name + ".enterDone"); });
  n.setOnExitTransitionDidStartCallback([&log, name] { log.push_back(name + ".exitStart"); });
  n.setOnExitCallback([&log, name] { log.push_back(name + ".exit"); });
  n.setOnCleanupCallback([&log, name] { log.push_back(name + ".cleanup"); });
}

TEST_F(NodeTest, LifecycleOrderOnAddAndRemove) {
  auto scene = runScene();
  std::vector<std::string> log;
  auto p = named("p");
  auto c = named("c");
  record(*p, log);
  record(*c, log);
  p->addChild(c);
  EXPECT_TRUE(log.empty()) << "nothing while off the running tree";
  scene->addChild(p);
  EXPECT_TRUE(p->isRunning() && c->isRunning());
  // A marker that is neither null nor a real node, and is never dereferenced. If the cleanup
  // callback did not run, the later null check would fail instead of passing by accident.
  Node* parentAtCleanup = reinterpret_cast<Node*>(1);
  // Replaces the callback set by record(), so it has to write the same log entry itself.
  p->setOnCleanupCallback([&] {
    log.push_back("p.cleanup");
    parentAtCleanup = p->getParent();
  });
  p->removeFromParent();
  // A step covers the whole subtree, parent first, before the next step starts: both enters come
  // before the first enterDone.
  EXPECT_EQ(log, (std::vector<std::string>{"p.enter", "c.enter", "p.enterDone", "c.enterDone", "p.exitStart",
                                           "c.exitStart", "p.exit", "c.exit", "p.cleanup", "c.cleanup"}));
  EXPECT_EQ(parentAtCleanup, nullptr) << "cleanup runs after the node left the tree";
  EXPECT_FALSE(c->isRunning());
}

TEST_F(NodeTest, RemovingItselfInsideItsOwnOnEnterStopsTheRest) {
  auto scene = runScene();
  std::vector<std::string> log;
  auto p = named("p");
  auto c = named("c");
  record(*c, log);
  p->addChild(c);
  // Runs while the scene's addChild is still in progress. The walk has to notice that the node has
  // left and must not enter the child. Cleanup still covers the subtree, though the child gets no
  // exit because it never entered.
  p->setOnEnterCallback([&] { p->removeFromParent(); });
  scene->addChild(p);
  EXPECT_EQ(log, std::vector<std::string>{"c.cleanup"}) << "the child never entered, but is cleaned up";
  EXPECT_FALSE(p->isRunning());
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovingASiblingDuringOnExitIsSafe) {
  auto scene = runScene();
  auto holder = Node::create();
  auto a = named("a");
  auto b = named("b");
  holder->addChild(a);
  holder->addChild(b);
  scene->addChild(holder);
  bool bExited = false;
  // Changes the holder's child list while the exit walk is going over it. The sibling must still
  // get its own exit, and the holder ends up with a alone.
  a->setOnExitCallback([&] { b->removeFromParent(); });
  b->setOnExitCallback([&] { bExited = true; });
  holder->removeFromParent();
  EXPECT_TRUE(bExited);
  EXPECT_FALSE(b->isRunning());
  EXPECT_EQ(holder->getChildrenCount(), 1u);
}

// ---- Ownership ----

TEST_F(NodeTest, WeakRefNeverHandsOutADestroyedNode) {
  WeakRef<Node> weak;
  WeakRef<Node> fromRaw;
  {
    auto n = Node::create();
    weak = n;
    // Built from a raw pointer, this handle must track the same owner as the one built from the
    // shared_ptr, so both expire together.
    fromRaw = WeakRef<Node>(n.get());
    EXPECT_EQ(weak.get(), n.get());
    EXPECT_EQ(fromRaw.get(), n.get());
    EXPECT_TRUE(weak == fromRaw);
  }
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(weak.get(), nullptr);
  EXPECT_EQ(fromRaw.lock(), nullptr);

  Node onStack;  // not owned by a shared_ptr: the handle is empty rather than dangling
  EXPECT_EQ(WeakRef<Node>(&onStack).get(), nullptr);
}

TEST_F(NodeTest, RemovedNodeLivesUntilTheEndOfTheFrame) {
  auto scene = runScene();
  auto n = Node::create();
  WeakRef<Node> weak = n;
  scene->addChild(n);
  // From here on the scene holds the only strong reference, so removal alone decides the node's
  // life.
  n.reset();
  bool aliveAfterRemoval = false;
  // A delay of 0 fires within the next frame, so the removal happens mid-frame. The node then
  // waits in the release pool, which must be empty again when the frame is over.
  director().getScheduler().scheduleOnce([&](float) {
    weak.get()->removeFromParent();
    aliveAfterRemoval = !weak.expired();
  }, 0);
  director().runFrames(1);
  EXPECT_TRUE(aliveAfterRemoval);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(director().releasePoolSize(), 0u);
}

TEST_F(NodeTest, NodeRemovingItselfFromItsOwnTimer) {
  auto scene = runScene();
  WeakRef<Node> weak;
  int calls = 0;
  {
    auto n = Node::create();
    weak = n;
    scene->addChild(n);
    // The callback captures a raw pointer on purpose: a shared_ptr stored in the node's own timer
    // would keep the node alive through itself.
    n->schedule([&calls, raw = n.get()](float) {
      ++calls;
      raw->removeFromParent();
      raw->setName("still usable");  // the node survives its own callback
    }, 0.1f, "suicide");
  }
  // Half a second has room for about five calls at 0.1 s; the count of 1 shows that the timer went
  // with the node.
  director().runFor(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(weak.expired());
}

// ---- Actions ----

TEST_F(NodeTest, ActionsWaitForEnterPauseOnExitAndEndWithCleanupOrDestruction) {
  auto scene = runScene();
  // The counter is shared with the actions, so it can still be read after they have been stopped
  // or destroyed.
  auto steps = std::make_shared<int>(0);
  auto n = Node::create();
  // The action counts as running from here but takes no step until the node enters a running
  // scene.
  n->runAction(std::make_shared<CountingAction>(steps));
  director().runFrames(2);
  EXPECT_EQ(*steps, 0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  scene->addChild(n);
  director().runFrames(2);
  EXPECT_EQ(*steps, 2);
  n->removeFromParentAndCleanup(false);
  director().runFrames(2);
  EXPECT_EQ(*steps, 2) << "paused while off the tree";
  scene->addChild(n);
  director().runFrames(1);
  EXPECT_EQ(*steps, 3);
  // Removal with the default cleanup drops the action, unlike the earlier call with false, which
  // only paused it.
  n->removeFromParent();
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

  auto other = Node::create();
  scene->addChild(other);
  other->runAction(std::make_shared<CountingAction>(steps));
  other->removeFromParentAndCleanup(false);
  // Kept only to ask the action manager about this address after the node is gone; the test itself
  // does not dereference it.
  Node* raw = other.get();
  other.reset();
  director().runFrames(1);  // releases the node
  EXPECT_EQ(director().getActionManager().getNumberOfRunningActionsInTarget(raw), 0u);
}

TEST_F(NodeTest, StopActionsByTag) {
  auto scene = runScene();
  auto n = Node::create();
  scene->addChild(n);
  auto steps = std::make_shared<int>(0);
  for (int tag : {1, 2, 2}) {
    auto a = std::make_shared<CountingAction>(steps);
    a->setTag(tag);
    n->runAction(a);
  }
  EXPECT_NE(n->getActionByTag(2), nullptr);
  // Stops one of the two actions tagged 2, so the count goes from 3 to 2. The call for all of that
  // tag then removes the other.
  n->stopActionByTag(2);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  n->stopAllActionsByTag(2);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  n->stopAction(n->getActionByTag(1));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine::testing
