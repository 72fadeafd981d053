/*
 * Checks how an alert root layer keeps two orders apart: the push order of its stack, which
 * decides who gets the back key, and the drawing order of its children, which also depends on a
 * set of top ids. The tests push probe alerts through the fixture, then read back labels, counters
 * and recorded broadcasts. The pointers they get from push own nothing: the layer's child list
 * keeps an alert alive, and a closed one leaves that list only at a later time step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "tests/app/views/root/AlertRootTestSupport.h"

namespace app::views::testing {
namespace {

using Json = nlohmann::ordered_json;

class AlertRootLayerStackTest : public AlertRootTest {
 protected:
  // Labels of the layer's children in drawing order, bottom first.
  std::vector<std::string> drawOrder() const {
    std::vector<std::string> labels;
    // The cast skips children that are no probe alert. A closed alert is still a child until it
    // has faded out, so it can show up here after stackLabels has dropped it.
    for (const auto& child : root->getChildren())
      if (auto* alert = dynamic_cast<ProbeAlert*>(child.get())) labels.push_back(alert->label);
    return labels;
  }
};

TEST_F(AlertRootLayerStackTest, KeepsPushOrderAndDrawsTopIdsAboveTheRest) {
  AlertBusRecorder bus;
  push(std::nullopt, true, "plain A");
  push(42, true, "amount");
  push(3, true, "plain B");
  push(6, true, "network");
  push(98, true, "ad");
  push(97, true, "ad warning");

  // The stack ignores top ids. "amount" is pushed second but drawn third, because 42 is a top id
  // and the 3 of "plain B" is not.
  EXPECT_EQ(stackLabels(), (std::vector<std::string>{"plain A", "amount", "plain B", "network", "ad", "ad warning"}));
  // Top ids above every plain alert, each group in push order (later above).
  EXPECT_EQ(drawOrder(), (std::vector<std::string>{"plain A", "plain B", "amount", "network", "ad", "ad warning"}));
  EXPECT_EQ(root->getAlertCount(), 6);
  EXPECT_TRUE(root->isExistsAlert());

  // Fatal on failure, since the lines below index the list. An alert without an id must still
  // broadcast the key with a null value: at() throws when a key is missing.
  ASSERT_EQ(bus.pushed.size(), 6u);
  EXPECT_TRUE(bus.pushed[0].at("id").is_null());
  EXPECT_EQ(bus.pushed[1].at("id"), 42);
  EXPECT_EQ(bus.pushed[1].at("name"), "ProbeAlert");
}

TEST_F(AlertRootLayerStackTest, TheTopIdSetCanGrowAndIgnoresAlertsWithoutId) {
  EXPECT_EQ(root->getTopIdMap(), (std::set<int>{6, 42, 97, 98}));
  EXPECT_FALSE(root->isTopId(std::nullopt));
  EXPECT_FALSE(root->isTopId(7));
  root->addTopId(7);
  EXPECT_TRUE(root->isTopId(7));
  // 7 joins the set before its alert is pushed, so the plain alert pushed afterwards has to slip
  // in beneath it.
  push(7, true, "now on top");
  push(std::nullopt, true, "plain");
  EXPECT_EQ(drawOrder(), (std::vector<std::string>{"plain", "now on top"}));
}

TEST_F(AlertRootLayerStackTest, PushingTellsTheAlertWhereToReport) {
  ProbeAlert* alert = push(1);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->getAlertTarget(), root.get());
  EXPECT_EQ(alert->getParent(), root.get());
  EXPECT_EQ(alert->getTarget(), nullptr) << "no controller: nobody routes its buttons";
}

TEST_F(AlertRootLayerStackTest, RefusesWhatIsNoAlertOrIsStackedAlready) {
  AlertBusRecorder bus;
  EXPECT_FALSE(root->pushAlertLayer(nullptr));
  auto node = engine::Node::create();
  EXPECT_FALSE(root->pushAlertLayer(node));
  // A refused node must not stay attached to the layer, or it would be drawn without being on the
  // stack.
  EXPECT_EQ(node->getParent(), nullptr);

  auto alert = mvc::LayerBase::create<ProbeAlert>(5, true, "once");
  EXPECT_TRUE(root->pushAlertLayer(alert));
  EXPECT_FALSE(root->pushAlertLayer(alert));
  EXPECT_EQ(root->getAlertCount(), 1);
  EXPECT_EQ(bus.pushed.size(), 1u);
}

TEST_F(AlertRootLayerStackTest, TheBackKeyGoesToTheLastPushedAlert) {
  struct Pushed {
    std::optional<int> id;
    bool backCloses;
  };
  struct Case {
    const char* label;
    std::vector<Pushed> stack;
    int receiver;  // index of the alert that gets the key
    bool closes;
  };
  const std::vector<Case> cases = {
      {"plain then top id: the top id", {{1, true}, {42, true}}, 1, true},
      {"top id then plain: the plain one, though drawn below", {{42, true}, {1, true}}, 1, true},
      {"one alert", {{std::nullopt, true}}, 0, true},
      {"the last refuses: nothing closes", {{1, true}, {2, false}}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Top ids must go as well: the second case leaves 42 stacked, and it would add one to the
    // count of the third. The step then lets the closed alerts leave the layer.
    root->popAllAlertLayer(true);
    step(0.05);
    std::vector<ProbeAlert*> alerts;
    for (const Pushed& p : c.stack) alerts.push_back(push(p.id, p.backCloses));

    EXPECT_TRUE(root->didClickedBackKey()) << "the key is used up while an alert is stacked";
    // Exactly one alert may see the key. The probe counts it before the base class decides, so an
    // alert that refuses to close still shows 1.
    for (std::size_t i = 0; i < alerts.size(); ++i)
      EXPECT_EQ(alerts[i]->backKeys, static_cast<int>(i) == c.receiver ? 1 : 0) << i;
    // With two alerts stacked, 1 is left when the receiver closes and 2 when it refuses.
    EXPECT_EQ(root->getAlertCount(), static_cast<int>(c.stack.size()) - (c.closes ? 1 : 0));
  }
}

TEST_F(AlertRootLayerStackTest, AnEmptyStackLeavesTheBackKeyToTheController) {
  EXPECT_FALSE(root->backKeyOnClicked());
  // No time step is needed here, because closing takes the alert off the stack at once.
  push(1)->close();
  EXPECT_FALSE(root->backKeyOnClicked()) << "a closed alert no longer counts";
}

// An alert goes only if both flags let it. With {false, true}, "amount" may be closed by the back
// key but stays as a top id; with {true, true} it goes, while "network" stays because its back key
// is off.
TEST_F(AlertRootLayerStackTest, PopAllFollowsItsTwoFlags) {
  struct Case {
    bool includeTop;
    bool onlyBackClosable;
    std::vector<std::string> stays;
  };
  const std::vector<Case> cases = {
      {false, false, {"network", "amount"}},
      {true, false, {}},
      {false, true, {"plain, back off", "network", "amount"}},
      {true, true, {"plain, back off", "network"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "includeTop " << c.includeTop << ", onlyBackClosable " << c.onlyBackClosable);
    root->popAllAlertLayer(true);
    step(0.05);
    push(1, true, "plain");
    push(2, false, "plain, back off");
    push(6, false, "network");
    push(42, true, "amount");
    push(std::nullopt, true, "no id");
    root->popAllAlertLayer(c.includeTop, c.onlyBackClosable);
    EXPECT_EQ(stackLabels(), c.stays);
  }
}

// The close handler pushes onto the stack while it is being emptied. Popping must therefore cover
// just the alerts stacked when it began: "second" goes, "follow-up" stays.
TEST_F(AlertRootLayerStackTest, AlertsOpenedWhilePoppingStay) {
  ProbeAlert* first = push(1, true, "first");
  push(2, true, "second");
  // Closing the first opens a follow-up dialog, as the routing does.
  first->onClose = [this] { push(3, true, "follow-up"); };
  root->popAllAlertLayer();
  EXPECT_EQ(stackLabels(), (std::vector<std::string>{"follow-up"}));
}

TEST_F(AlertRootLayerStackTest, ClosingTheLastAlertBroadcastsOnce) {
  AlertBusRecorder bus;
  ProbeAlert* a = push(1);
  ProbeAlert* b = push(2);
  a->close();
  EXPECT_EQ(bus.closedAll, 0);
  b->close();
  b->close();  // hiding twice is one hide
  EXPECT_EQ(bus.closedAll, 1);

  // Not stacked, or an empty stack: nothing.
  auto stray = mvc::LayerBase::create<ProbeAlert>(9, true, "stray");
  // Reports a close directly for an alert that was never pushed, at a time when the stack is empty
  // too.
  root->didCloseAlertLayer(*stray);
  EXPECT_EQ(bus.closedAll, 1);

  push(1);
  push(2);
  push(3);
  root->popAllAlertLayer();
  EXPECT_EQ(bus.closedAll, 2) << "closing three at once is still one broadcast";
}

TEST_F(AlertRootLayerStackTest, ClosedAlertsLeaveTheLayerShortlyAfter) {
  ProbeAlert* alert = push(1);
  alert->close();
  EXPECT_EQ(root->getAlertCount(), 0);
  // Count and children differ on purpose: the stack forgets the alert at once, the child list
  // after the fade. Past the next step the alert pointer must not be used.
  EXPECT_EQ(root->getChildrenCount(), 1u) << "still fading out";
  step(0.05);
  EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(AlertRootLayerStackTest, LookupAndRemovalByIdTakeTheLastPushed) {
  ProbeAlert* older = push(5, true, "older");
  push(7, true, "other");
  ProbeAlert* newer = push(5, true, "newer");

  EXPECT_EQ(root->getAlertLayerWithId(5), newer);
  EXPECT_EQ(root->getAlertLayerWithId(99), nullptr);
  EXPECT_EQ(root->getAlertLayerWithId(std::nullopt), nullptr);
  push(std::nullopt, true, "no id");
  EXPECT_EQ(root->getAlertLayerWithId(std::nullopt), nullptr) << "an absent id matches nothing";

  // Removal goes through the alert's own close(), so the probes' counters tell which of the two
  // alerts with id 5 was taken. Once the newer is gone, the same id finds the older.
  root->removeAlertLayerWithId(5);
  EXPECT_EQ(newer->closes, 1);
  EXPECT_EQ(older->closes, 0);
  EXPECT_EQ(root->getAlertLayerWithId(5), older);

  root->removeAlertLayerWithId(99);
  root->removeAlertLayerWithId(std::nullopt);
  EXPECT_EQ(stackLabels(), (std::vector<std::string>{"older", "other", "no id"}));
}

TEST_F(AlertRootLayerStackTest, AStackSetFromOutsideIsUsedAsIs) {
  ProbeAlert* a = push(1, true, "a");
  ProbeAlert* b = push(2, true, "b");
  // The given order replaces the push order without sorting. The last entry is now a, so a gets
  // the back key although b was pushed later.
  root->setAlertArr({b, a});
  EXPECT_EQ(stackLabels(), (std::vector<std::string>{"b", "a"}));
  root->backKeyOnClicked();
  EXPECT_EQ(a->backKeys, 1);
}

}  // namespace
}  // namespace app::views::testing
