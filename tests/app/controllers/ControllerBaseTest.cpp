/*
 * Runs a ControllerBase, mostly through the recording ProbeController, on a live scene and checks
 * its root layers, back key, bus messages, sprite sheets and shake. Most tests begin with enter(),
 * which adds a new controller to the scene and steps 0.02 seconds past the enter transition. Input
 * then arrives as a dispatched key, a bus message or a direct call, and the effect is read from
 * the probe's call list, the root layers or node positions. Two clocks are in play: step() moves
 * the director's, clock.advance() moves the server clock that the back-key delay reads, and
 * advance() moves both.
 */
#include "src/app/controllers/ControllerBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/AtlasFile.h"
#include "engine/art/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/models/alert/AlertManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/public/LoadingLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/root/ToastRootLayer.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::testing {
namespace {

using json = nlohmann::ordered_json;

// The name is mapped to its atlas file before the path is resolved, so the result has the same
// form as the entries of getPlistArr() and can be compared with them directly.
std::string fullSheetPath(std::string_view sheet) {
  return engine::FileUtils::getInstance().fullPathForFilename(engine::atlasFileForSheet(sheet));
}

bool sheetLoaded(std::string_view sheet) {
  return engine::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(fullSheetPath(sheet));
}

// Adds nothing to the fixture; it only gives these tests their own suite name.
class ControllerBaseTest : public ControllerTest {};

TEST_F(ControllerBaseTest, RootLayersAreMadeByNameAtTheirZOrdersAndKnowTheirController) {
  auto controller = enter();
  struct Row {
    std::string_view view;
    int z;
  };
  // The z values fix the drawing order, not the order of the rows: the test layer at 99 lies above
  // the scene at 0 and just below the guide at 100.
  const Row rows[] = {{"SceneRootLayer", 0},   {"GuideRootLayer", 100}, {"AlertRootLayer", 200},
                      {"LoadingRootLayer", 300}, {"ToastRootLayer", 400}, {"TestRootLayer", 99}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.view));
    engine::Node* layer = controller->getRootLayerNode(row.view);
    // The fixture registers the test views only outside release, so a release build has nothing to
    // create under this name and the slot stays null.
    if (row.view == "TestRootLayer" && kIsRelease) {
      EXPECT_EQ(layer, nullptr);
      continue;
    }
    // ASSERT rather than EXPECT, because the next checks dereference the layer.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), controller.get());
    EXPECT_EQ(layer->getLocalZOrder(), row.z);
  }
  EXPECT_EQ(controller->getSceneRootLayer()->getController(), controller.get());
  EXPECT_EQ(controller->getAlertRootLayer()->getController(), controller.get());
  EXPECT_EQ(controller->getGuideRootLayer()->getController(), controller.get());
  EXPECT_EQ(controller->getLoadingRootLayer()->getController(), controller.get());
  EXPECT_EQ(controller->getToastRootLayer()->getController(), controller.get());
  EXPECT_EQ(controller->getTestRootLayer() != nullptr, !kIsRelease);
  // Outside a template the discarded branch of if constexpr is still compiled, so the names used
  // here must exist in release builds too.
  if constexpr (!kIsRelease) {
    EXPECT_EQ(dynamic_cast<views::ControllerLinkedLayer*>(controller->getTestRootLayer())->getController(), controller.get());
  }
  // The controller is the application's current one from its creation.
  EXPECT_EQ(game->getController().get(), static_cast<GameController*>(controller.get()));
  EXPECT_TRUE(controller->getNeedShowNetworkError());
  EXPECT_TRUE(controller->getMinEnabled());
  EXPECT_FALSE(controller->getEnableAutoLogin());
}

// The controller a root layer believes it belongs to.
views::SceneController* controllerOf(engine::Node* layer) {
  // Each cast gives null for another type, so the first match answers. Null therefore means either
  // an unlinked layer or a type not listed here; a new root layer type needs its own line.
  if (auto* l = dynamic_cast<views::SceneRootLayer*>(layer)) return l->getController();
  if (auto* l = dynamic_cast<views::AlertRootLayer*>(layer)) return l->getController();
  if (auto* l = dynamic_cast<views::GuideRootLayer*>(layer)) return l->getController();
  if (auto* l = dynamic_cast<views::LoadingRootLayer*>(layer)) return l->getController();
  if (auto* l = dynamic_cast<views::ToastRootLayer*>(layer)) return l->getController();
  if (auto* l = dynamic_cast<views::ControllerLinkedLayer*>(layer)) return l->getController();
  return nullptr;
}

using RootSetter = ControllerBase* (ControllerBase::*)(const std::shared_ptr<engine::Node>&);
// Ties a view name to the setter of its slot, as a member pointer, so that one loop can check the
// six setters alike.
struct RootSlot {
  std::string_view view;
  RootSetter set;
  int z;
};
const RootSlot kRootSlots[] = {
    {"SceneRootLayer", &ControllerBase::setSceneRootLayer, 0},
    {"AlertRootLayer", &ControllerBase::setAlertRootLayer, 200},
    {"GuideRootLayer", &ControllerBase::setGuideRootLayer, 100},
    {"LoadingRootLayer", &ControllerBase::setLoadingRootLayer, 300},
    {"ToastRootLayer", &ControllerBase::setToastRootLayer, 400},
    {"TestRootLayer", &ControllerBase::setTestRootLayer, 99},
};

// For each slot a second layer takes the place of the first. The old one must lose both its parent
// and its controller link, and the new one must gain both.
TEST_F(ControllerBaseTest, ReplacingARootLayerRemovesAndUnlinksTheOldOne) {
  auto controller = enter();
  for (const auto& slot : kRootSlots) {
    SCOPED_TRACE(std::string(slot.view));
    if (slot.view == "TestRootLayer" && kIsRelease) continue;
    // The shared pointer keeps the old layer alive after the controller lets go of it; without it
    // the checks on its parent and link would read a destroyed node.
    auto old = controller->getRootLayerNode(slot.view)->shared_from_this();
    auto fresh = mvc::AppBase().createView(slot.view);
    ASSERT_NE(fresh, nullptr);
    // The setter is called through the member pointer and returns the controller itself, so calls
    // can be chained.
    EXPECT_EQ((controller.get()->*slot.set)(fresh), controller.get());

    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(controllerOf(old.get()), nullptr);
    EXPECT_EQ(controller->getRootLayerNode(slot.view), fresh.get());
    EXPECT_EQ(fresh->getParent(), controller.get());
    EXPECT_EQ(fresh->getLocalZOrder(), slot.z);
    EXPECT_EQ(controllerOf(fresh.get()), controller.get());

    // Setting the layer that holds the slot again changes nothing.
    (controller.get()->*slot.set)(fresh);
    // A setter that detached the old layer without first comparing it with the new one would leave
    // the parent or the link null here.
    EXPECT_EQ(fresh->getParent(), controller.get());
    EXPECT_EQ(controllerOf(fresh.get()), controller.get());
  }
  // The operations reach the new layers.
  controller->addToast("on the new layer");
  // The fresh toast layer started empty, so a count of one shows that addToast() looks up the
  // slot's present layer and not the one made at creation.
  EXPECT_EQ(controller->getToastRootLayer()->getChildrenCount(), 1u);
}

TEST_F(ControllerBaseTest, ARootLayerFromElsewhereMovesToItsSlotsZOrder) {
  auto controller = enter();
  auto alerts = mvc::AppBase().createView("AlertRootLayer");
  // Gives the layer a parent and a z of its own first, so the setter has to move it: from the
  // scene at 7 to the controller at 200.
  scene->addChild(alerts, 7);
  controller->setAlertRootLayer(alerts);
  EXPECT_EQ(alerts->getParent(), controller.get());
  EXPECT_EQ(alerts->getLocalZOrder(), 200);
  // The move must leave the layer entered, not merely attached.
  EXPECT_TRUE(alerts->isRunning());

  // A child of the controller at another z is put at the slot's.
  auto toasts = mvc::AppBase().createView("ToastRootLayer");
  controller->addChild(toasts, 3);
  controller->setToastRootLayer(toasts);
  EXPECT_EQ(toasts->getParent(), controller.get());
  EXPECT_EQ(toasts->getLocalZOrder(), 400);
  EXPECT_EQ(controller->getToastRootLayer(), toasts.get());
}

TEST_F(ControllerBaseTest, NullEmptiesARootLayerSlot) {
  auto controller = enter();
  // Held here so the layer outlives its removal and can still be examined.
  auto old = controller->getRootLayerNode("AlertRootLayer")->shared_from_this();
  controller->setAlertRootLayer(nullptr);
  EXPECT_EQ(controller->getAlertRootLayer(), nullptr);
  EXPECT_EQ(old->getParent(), nullptr);
  EXPECT_EQ(controllerOf(old.get()), nullptr);
  // With the slot empty the count is 0 instead of a call through a null layer.
  EXPECT_EQ(controller->getAlertCount(), 0);
  controller->didClickedBackKey();  // no alert layer to ask
}

TEST_F(ControllerBaseTest, VersionRootLayerExistsOnlyOnceSetAndDrawsAboveTheOthers) {
  auto controller = enter();
  // Unlike the other root layers, this one is not made with the controller; the slot is null until
  // a node is set.
  EXPECT_EQ(controller->getVersionRootLayer(), nullptr);
  auto first = engine::Node::create();
  auto second = engine::Node::create();
  EXPECT_EQ(controller->setVersionRootLayer(first), controller.get());
  EXPECT_EQ(first->getParent(), controller.get());
  EXPECT_EQ(first->getLocalZOrder(), ControllerBase::kVersionRootZOrder);
  // The last child is the last one drawn, so this checks the real drawing order and not only the z
  // value.
  EXPECT_EQ(controller->getChildren().back().get(), first.get());
  controller->setVersionRootLayer(second);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(controller->getVersionRootLayer(), second.get());
}

TEST_F(ControllerBaseTest, WorksWithoutAnyRootLayer) {
  // Must come before enter(), since the controller makes its root layers from the registered views
  // when it is created.
  mvc::unregisterAllViews();
  auto controller = enter();
  EXPECT_EQ(controller->getSceneRootLayer(), nullptr);
  EXPECT_EQ(controller->getAlertRootLayer(), nullptr);
  EXPECT_EQ(controller->getLoadingRootLayer(), nullptr);
  EXPECT_EQ(controller->getTestRootLayer(), nullptr);
  EXPECT_EQ(controller->getAlertCount(), 0);
  // These messages have handlers that may want an alert, cover or toast layer. The loop has no
  // expectation of its own: it passes if none of them touches a null layer.
  for (const char* name : {"didSocketClose", "didSocketConnectError", "didHttpRequestFail", "reconnectTimeout",
                           "responseSocketEntry", "responseReconnect", "handle_get_ad_award", "on.debug",
                           "responseMarqueeInfo"}) {
    sendMsg(name, json{{"code", 200}, {"msg", "x"}, {"isLogin", true}});
  }
  controller->setDidShowWebView(true);
  controller->addToast("nothing to show it on");
  // Two seconds open the back key. With neither a cover nor an alert layer to ask first, the press
  // goes straight to the scene.
  advance(2);
  pressBack();
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"back"}));
}

// ---- back key ----

TEST_F(ControllerBaseTest, BackKeyReachesTheSceneOnlyTwoWholeSecondsAfterEntry) {
  struct Case {
    double after;  // seconds after the enter transition finished
    bool reaches;
  };
  // The bound is inclusive: 1.9 seconds after entry is still refused, exactly 2 is accepted.
  const Case cases[] = {{0, false}, {0.5, false}, {1, false}, {1.9, false}, {2, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    // Each pass moves the clock on, so it is set back for the entry time below to equal kStart
    // again.
    clock.set(kStart);
    auto controller = enter();
    ASSERT_EQ(controller->getEnterTime(), static_cast<std::int64_t>(kStart));
    // Only the server clock moves, not the director's, which shows that the delay is measured on
    // the server clock.
    clock.advance(c.after);
    pressBack();
    EXPECT_EQ(controller->calls.size(), c.reaches ? 1u : 0u);
    // Takes this controller off the scene so that the next pass has a single listener for the key.
    controller->removeFromParent();
  }
}

// Outside Android only the back key (Escape on the desktop) routes back; Backspace is a key.
TEST_F(ControllerBaseTest, OnlyTheBackKeyRoutesBackOutsideAndroid) {
  const std::pair<engine::KeyCode, bool> keys[] = {
      {engine::KeyCode::Back, true}, {engine::KeyCode::Backspace, false}, {engine::KeyCode::Enter, false}};
  for (auto [key, reaches] : keys) {
    SCOPED_TRACE(static_cast<int>(key));
    clock.set(kStart);
    auto controller = enter();
    // Three seconds are past the entry delay, so a key that does nothing is ignored for being the
    // wrong key and not for being early.
    clock.advance(3);
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // Press and release are both sent, and the expected count of one shows that the pair routes
    // back once, not twice.
    dispatcher.dispatchKey(key, true);
    dispatcher.dispatchKey(key, false);
    EXPECT_EQ(controller->calls.size(), reaches ? 1u : 0u);
    controller->removeFromParent();
  }
}

TEST_F(ControllerBaseTest, ReturnFromTheBackgroundRestartsTheBackKeyDelay) {
  auto controller = enter();
  advance(10);
  sendMsg("APP_ENTER_FOREGROUND_EVENT");
  EXPECT_EQ(controller->getEnterTime(), static_cast<std::int64_t>(kStart) + 10);
  // The entry time is now kStart + 10. A press at kStart + 11 is one second after it and refused;
  // at kStart + 12 it is two seconds and gets through, although the controller itself entered long
  // before.
  clock.advance(1);
  pressBack();
  EXPECT_TRUE(controller->calls.empty());
  clock.advance(1);
  pressBack();
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"back"}));
}

// Checks the order in which the key is offered: the loading cover first, then the open alerts,
// then the scene. Whoever takes it ends the press there.
TEST_F(ControllerBaseTest, ShownCoverTakesTheBackKeyEvenWithAlertsOpen) {
  auto controller = enter();
  advance(3);
  auto* alert = controller->getAlertRootLayer()->addAlertLayer(json{{"msg", "open"}, {"enableBack", 1}});
  ASSERT_NE(alert, nullptr);
  step(1);  // the alert has finished showing
  controller->getLoadingRootLayer()->showLoading(views::LoadingOptions{});
  pressBack();
  // The alert allows the back key, so its staying open can only come from the cover.
  EXPECT_EQ(controller->getAlertCount(), 1);
  EXPECT_TRUE(controller->getLoadingRootLayer()->isShowLoading());
  EXPECT_TRUE(controller->calls.empty());

  // Without the cover the alert takes it and closes; the scene still hears nothing.
  controller->getLoadingRootLayer()->hideLoading();
  step(0.05);
  ASSERT_FALSE(controller->getLoadingRootLayer()->isShowLoading());
  pressBack();
  step(0.05);
  EXPECT_EQ(controller->getAlertCount(), 0);
  EXPECT_TRUE(controller->calls.empty());
  // The earlier press was used up closing the alert; this one finds neither cover nor alert and
  // reaches the scene.
  pressBack();
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"back"}));
}

// An alert with enableBack 0 does not close, yet it still uses up the press. A second press
// changes nothing, so the scene stays out of reach while the alert is open.
TEST_F(ControllerBaseTest, AlertThatRefusesTheBackKeyKeepsItFromTheScene) {
  auto controller = enter();
  advance(3);
  ASSERT_NE(controller->getAlertRootLayer()->addAlertLayer(json{{"msg", "stay"}, {"enableBack", 0}}), nullptr);
  step(1);
  pressBack();
  pressBack();
  EXPECT_EQ(controller->getAlertCount(), 1);
  EXPECT_TRUE(controller->calls.empty());
}

TEST_F(ControllerBaseTest, NothingReachesTheControllerOnceItsExitTransitionStarted) {
  auto controller = enter();
  advance(3);
  auto next = engine::Scene::create();
  // The fade lasts one second, so 0.1 seconds in the old scene is still on its way out and not yet
  // gone.
  ASSERT_TRUE(engine::Director::getInstance().replaceScene(next, engine::Transition::fromName("FADE", 1.0f)));
  step(0.1);
  // Shows that the controller is still running, so the silence checked below comes from the start
  // of the exit transition and not from its removal.
  ASSERT_TRUE(controller->isRunning());
  EXPECT_FALSE(controller->getEnableBack());
  EXPECT_EQ(controller->msgRegistrationCount(), 0u);
  pressBack();
  sendMsg("event_add_trial");
  EXPECT_TRUE(controller->calls.empty());
}

TEST_F(ControllerBaseTest, BusHandlersRunWhileOnScreenAndSubclassOverridesTakeEffect) {
  auto controller = ControllerBase::create<ProbeController>();
  sendMsg("event_add_trial");
  EXPECT_TRUE(controller->calls.empty()) << "not listening before the enter transition";
  scene->addChild(controller);
  // Long enough to finish the enter transition, after which the bus handlers are registered.
  step(0.02);
  sendMsg("EVENT_ADD_TRIAL");
  // The probe's override writes this entry, so the registered handler makes a virtual call and a
  // subclass can replace it.
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"trial"}));
}

TEST_F(ControllerBaseTest, SocketEntryReplyHidesTheCoverAndSettlesTheNetworkErrorAlert) {
  // The alert takes its message from this table by id, so the entry has to exist before the reply
  // arrives.
  getAlertManager().setAlertDataDict({{AlertId::kNetworkError, json{{"id", AlertId::kNetworkError}, {"msg", "断网"}}}});
  auto controller = enter();
  auto* loading = controller->getLoadingRootLayer();
  auto* alerts = controller->getAlertRootLayer();
  loading->showLoading(views::LoadingOptions{});
  // Any reply hides the cover, but only the code decides about the alert. Code 5 opens the network
  // error alert with the code appended to the table's message; the later 200 closes it again.
  sendMsg("responseSocketEntry", json{{"code", 5}});
  EXPECT_FALSE(loading->isShowLoading());
  auto* error = dynamic_cast<views::NormalAlertLayer*>(alerts->getAlertLayerWithId(AlertId::kNetworkError));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->getMessage(), "断网(code=5)");
  sendMsg("responseSocketEntry", json{{"code", 200}});
  EXPECT_EQ(alerts->getAlertLayerWithId(AlertId::kNetworkError), nullptr);
  // The alert manager is shared between tests, so the table is emptied again.
  getAlertManager().setAlertDataDict({});
}

TEST_F(ControllerBaseTest, WebViewClosesTheOrdinaryAlertsAndTheCover) {
  getAlertManager().setAlertDataDict({{AlertId::kNetworkError, json{{"id", AlertId::kNetworkError}, {"msg", "断网"}}}});
  auto controller = enter();
  auto* alerts = controller->getAlertRootLayer();
  ASSERT_NE(alerts->showNetworkError("x"), nullptr);
  ASSERT_NE(alerts->addAlertLayer(json{{"msg", "ordinary"}}), nullptr);
  controller->getLoadingRootLayer()->showLoading(views::LoadingOptions{});
  controller->setDidShowWebView(true);
  EXPECT_TRUE(controller->getDidShowWebView());
  // Two alerts were open. The ordinary one is closed and the network error alert, found by its id
  // below, is the one left.
  EXPECT_EQ(controller->getAlertCount(), 1);
  EXPECT_NE(alerts->getAlertLayerWithId(AlertId::kNetworkError), nullptr);
  EXPECT_FALSE(controller->getLoadingRootLayer()->isShowLoading());
  getAlertManager().setAlertDataDict({});
}

TEST_F(ControllerBaseTest, MinEnabledShowsAndHidesTheUpdateProgressNode) {
  auto controller = enter();
  auto progress = engine::Node::create();
  controller->getSceneRootLayer()->addChild(progress);
  // Passed as a raw pointer: the shared pointer above and the scene layer's child list keep the
  // node alive.
  controller->getSceneRootLayer()->setUpdateProgressNode(progress.get());
  // The controller starts with the flag on, so it is switched off first to make a change that can
  // be seen.
  controller->setMinEnabled(false);
  EXPECT_FALSE(progress->isVisible());
  controller->setMinEnabled(true);
  EXPECT_TRUE(progress->isVisible());
}

// ---- debug alert ----

TEST_F(ControllerBaseTest, DebugMessageShowsAnAlertOnlyOutsideRelease) {
  auto controller = enter();
  // An empty message opens no alert in either kind of build.
  sendMsg("on.debug", json{{"msg", ""}});
  EXPECT_EQ(controller->getAlertCount(), 0);
  sendMsg("on.debug", json{{"msg", "bad <tag> here"}});
  if constexpr (kIsRelease) {
    // In release the handler is not registered at all, so the message finds no listener rather
    // than one that ignores it.
    EXPECT_EQ(MsgManager::shared().listenerCount("on.debug"), 0u);
    EXPECT_EQ(controller->getAlertCount(), 0);
  } else {
    ASSERT_EQ(controller->getAlertCount(), 1);
    auto* alert = dynamic_cast<views::NormalAlertLayer*>(controller->getAlertRootLayer()->getAlertArr().back());
    ASSERT_NE(alert, nullptr);
    // Searches instead of comparing, since the alert's text also carries a line with the version
    // in front of the message.
    EXPECT_NE(alert->getMessage().find("bad 《tag》 here"), std::string::npos) << alert->getMessage();
    EXPECT_EQ(alert->getMessage().find('<'), std::string::npos);
  }
}

// Every bracket is replaced on its own, with no pairing: the two closing ones in "a<b>>c" give two
// closing quotes. The version line comes first, then a line break, then the message.
TEST(ControllerBaseText, DebugAlertTextTurnsAngleBracketsIntoChineseQuotes) {
  EXPECT_EQ(ControllerBase::debugAlertText("1.0.100001", "a<b>>c"), "verion:1.0.100001\na《b》》c");
  EXPECT_EQ(ControllerBase::debugAlertText("v", "plain"), "verion:v\nplain");
}

// ---- sprite sheets ----

TEST_F(ControllerBaseTest, SheetsLoadOnceByFullPathAndMissingOnesAreSkipped) {
  auto controller = enter();
  std::vector<std::string> expected = controller->getPlistArr();
  // The list may hold more than the default sheets, but these come first and in their own order,
  // which the loop below relies on.
  ASSERT_GE(expected.size(), ControllerBase::defaultPlists().size());
  for (std::size_t i = 0; i < ControllerBase::defaultPlists().size(); ++i) {
    ASSERT_FALSE(expected[i].empty());
    EXPECT_EQ(expected[i], fullSheetPath(ControllerBase::defaultPlists()[i]));
  }

  // This sheet is already loaded and the next one does not exist; neither may add an entry, so the
  // list stays as it was.
  controller->addPlist("texture/public.plist");
  controller->addPlist("texture/no_such_sheet.plist");
  EXPECT_EQ(controller->getPlistArr(), expected);
  // Guards the test itself: had an earlier test left this sheet loaded, the additions below would
  // prove nothing.
  ASSERT_FALSE(sheetLoaded("texture/home.plist"));
  // Added twice but expected once in the list.
  controller->addPlist("texture/home.plist");
  controller->addPlist("texture/home.plist");
  expected.push_back(fullSheetPath("texture/home.plist"));
  EXPECT_EQ(controller->getPlistArr(), expected);
  EXPECT_TRUE(sheetLoaded("texture/home.plist"));
}

TEST_F(ControllerBaseTest, CleanupKeepsTheNextControllersSheetsAndPurgesTexturesLater) {
  int purges = 0;
  ControllerBase::setTexturePurger([&] { ++purges; });
  auto old = enter();
  old->addPlist("texture/home.plist");
  old->addPlist("texture/bag.plist");

  // Creating the next controller is enough to make it the one about to enter; it is never added to
  // the scene here.
  auto next = ControllerBase::create<ProbeController>();
  next->addPlist("texture/bag.plist");
  ASSERT_EQ(old->getWillEnterController(), next.get());

  // Removal unloads what only the old controller listed. The home sheet goes, while bag and public
  // stay because the next controller lists them too.
  old->removeFromParent();
  EXPECT_FALSE(sheetLoaded("texture/home.plist"));
  EXPECT_TRUE(sheetLoaded("texture/bag.plist"));
  EXPECT_TRUE(sheetLoaded("texture/public.plist"));
  EXPECT_EQ(purges, 0);
  // The purge is delayed and does not run inside the cleanup: nothing yet after 0.05 seconds,
  // exactly one after 0.11.
  step(0.05);
  EXPECT_EQ(purges, 0);
  step(0.06);
  EXPECT_EQ(purges, 1);
}

// ---- shake ----

TEST_F(ControllerBaseTest, ShakeScalesEveryPointByTheStrength) {
  auto controller = enter();
  ShakeParams params;
  params.time = 0.5f;
  params.strength = 4;
  // The last point (2, -3) ends at (10, -15) for strength 4, so each coordinate is multiplied by
  // 5, one more than the strength given.
  params.offPosList = json::array({json{{"x", 0}, {"y", 0}}, json{{"x", 2}, {"y", -3}}});
  ASSERT_TRUE(controller->shakeAction(params));
  // Longer than the 0.5 seconds of the shake, so the node rests on the last point when it is read.
  step(0.6);
  EXPECT_NEAR(controller->getPosition().x, 10, 1e-3);
  EXPECT_NEAR(controller->getPosition().y, -15, 1e-3);
}

TEST_F(ControllerBaseTest, ShakeWithoutAListTakesABuiltInPath) {
  auto controller = enter();
  // A fixed source makes the choice of path repeatable; with real random numbers the positions
  // below could not be predicted.
  ex::setRandomSource([](std::int64_t lo, std::int64_t) { return lo + 1; });  // (0,0) (1,1) (-1,0) (0,0)
  ShakeParams params;
  params.time = 0.6f;
  ASSERT_TRUE(controller->shakeAction(params));
  // Four points make three legs of 0.2 seconds each, so the first leg ends now at (1, 1), scaled
  // to about (11, 11). The wide tolerance allows for frame timing.
  step(0.2);  // a third of the way: the second point
  EXPECT_NEAR(controller->getPosition().x, 11, 0.5);
  EXPECT_NEAR(controller->getPosition().y, 11, 0.5);
  // In total 0.7 seconds, past the 0.6 of the shake, so the node is back at the origin.
  step(0.5);
  EXPECT_NEAR(controller->getPosition().x, 0, 1e-3);
  // The source is global, so the fixed one must not stay for later tests.
  ex::setRandomSource({});
}

TEST_F(ControllerBaseTest, ShakeRefusesAPointWithoutXOrYAndAnEmptyList) {
  auto controller = enter();
  controller->setPosition(5, 5);
  // The first list has a valid point followed by one without y; the second has no points. An empty
  // list is refused, unlike a list left unset, which takes a built-in path.
  for (const json& list : {json::array({json{{"x", 1}, {"y", 1}}, json{{"x", 1}}}), json::array()}) {
    SCOPED_TRACE(list.dump());
    ShakeParams params;
    params.offPosList = list;
    EXPECT_FALSE(controller->shakeAction(params));
    step(0.2);
    // The position is unchanged after a step, so one bad point rejects the whole list before the
    // valid point in front of it moves anything.
    EXPECT_EQ(controller->getPosition(), engine::Vec2(5, 5));
  }
}

}  // namespace
}  // namespace app::testing
