#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/manager.h"
#include "src/app/models/alert/AlertManager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/standins/PlaceholderAlertLayer.h"
#include "tests/app/views/root/AlertRootTestSupport.h"

namespace app::views::testing {
namespace {

using Json = nlohmann::ordered_json;

// Differs from LobbyLikeController in nothing but the class name it reports. The network-error
// tests rely on that: with this name the alert cannot be dismissed, with the lobby's name it can.
struct PlainController : ControllerBase {
  using ControllerBase::ControllerBase;
  const char* getClassName() const override { return "MatchController"; }
};
struct LobbyLikeController : ControllerBase {
  using ControllerBase::ControllerBase;
  const char* getClassName() const override { return "LobbyController"; }
};

// Counts the calls and still runs the base closeConnect, so a test sees how often the connection
// was closed without losing the real behaviour.
struct CountingLogin : LoginManager {
  void closeConnect() override {
    ++closes;
    LoginManager::closeConnect();
  }
  int closes = 0;
};

// The views a builder made, as the factory handed them out (weakly, to see them go).
std::vector<std::weak_ptr<engine::Node>>& madeViews() {
  static std::vector<std::weak_ptr<engine::Node>> views;
  return views;
}

class AlertRootLayerBuildersTest : public AlertRootTest {
 protected:
  void SetUp() override {
    AlertRootTest::SetUp();
    // The registry is emptied first so that no earlier view can be reached by name.
    // registerStandinViews fills it, and the loop further down registers the same names again with
    // creators that also record what they make; those later ones are what the builders reach.
    mvc::unregisterAllViews();
    registerStandinViews();
    // The simulated video dialog is another module's; a stand-in with its id keeps this test apart.
    mvc::registerView("advertisement.ADTestAlertLayer", [](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
      return mvc::LayerBase::create<PlaceholderAlertLayer>("advertisement.ADTestAlertLayer", 98, args);
    });
    // Every stand-in is watched so a test can tell whether its view still exists.
    for (const StandinView& view : standinViews()) {
      mvc::registerView(std::string(view.name), [view](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
        // The id can depend on the arguments: the task dialog is expected with 40 for an empty
        // record and with 43 for a record holding id 43.
        auto made = mvc::LayerBase::create<PlaceholderAlertLayer>(std::string(view.name), standinId(view, args), args);
        madeViews().push_back(made);
        return made;
      });
    }
    registerAlertRootLayerView();
    mvc::registerView<LoadingRootLayer>("LoadingRootLayer");

    // The raw pointer is taken before the move because ownership of the manager then passes on.
    // loginManager is usable until TearDown puts a null manager in its place.
    auto login = std::make_unique<CountingLogin>();
    loginManager = login.get();
    setLoginManagerForTest(std::move(login));
    // No statistics address here: the events wait in the queue, where the tests read them.
    gKVSTMgr().flush();
    // Rows are keyed by alert id, and an id without a row, such as 77, makes
    // addAlertLayerWithConfig return null. Row 6 turns on needCloseBtn, enableBack and
    // enableOutside, so a network-error alert that cannot be dismissed must have had them
    // overridden.
    getAlertManager().setAlertDataDict({
        {1, Json{{"id", 1}, {"msg", "确定退出游戏吗？"}, {"tmpMsg", "确定退出游戏吗？"}, {"leftBtnIcon", "取消"},
                 {"rightBtnIcon", "退出"}}},
        {6, Json{{"id", 6}, {"msg", "网络连接失败"}, {"tmpMsg", "网络连接失败"}, {"leftBtnIcon", "返回大厅"},
                 {"rightBtnIcon", "重新登录"}, {"needCloseBtn", 1}, {"enableBack", 1}, {"enableOutside", 1}}},
        {21, Json{{"id", 21}, {"msg", "登录被拒绝"}, {"tmpMsg", "登录被拒绝"}, {"rightBtnIcon", "退出"}}},
    });
    madeViews().clear();
  }
  void TearDown() override {
    // The fixture's reference to the controller goes first, while the managers are still in place.
    // The views, the login manager and the queued events are process-wide, so they are put back
    // here and later tests do not inherit them.
    controller.reset();
    madeViews().clear();
    mvc::unregisterAllViews();
    setLoginManagerForTest(nullptr);
    gKVSTMgr().flush();
    gMgr().reset();
    AlertRootTest::TearDown();
  }
  // A controller on the scene with its own alert root, which the test then works on.
  template <class T = PlainController>
  void useController() {
    // The alert root is looked up after one frame has run. ASSERT_NE returns from the enclosing
    // function and so needs a void one, which is why the results are left in controller and alerts
    // instead of being returned.
    controller = ControllerBase::create<T>();
    scene->addChild(controller);
    step(0.016);
    ASSERT_NE(controller->getAlertRootLayer(), nullptr);
    alerts = controller->getAlertRootLayer();
  }
  AlertRootLayer& layer() { return alerts ? *alerts : *root; }
  static int networkErrorEvents() {
    int n = 0;
    for (const STEvent& e : gKVSTMgr().queued()) n += e.id == STManager::kLENetworkError;
    return n;
  }

  std::shared_ptr<ControllerBase> controller;
  AlertRootLayer* alerts = nullptr;
  CountingLogin* loginManager = nullptr;
};

// One row of the builder table: what to call and what the resulting dialog must look like. An
// empty id is an expectation too, since the dialog must then report no id.
struct BuilderCase {
  const char* label;
  std::function<AlertLayerBase*(AlertRootLayer&)> build;
  const char* view;        // null: the builder makes nothing
  std::optional<int> id;   // of the alert made
  Json args = nullptr;     // the record the view was made with
};

TEST_F(AlertRootLayerBuildersTest, EveryBuilderPushesItsDialogOrDocumentsNone) {
  const Json settle{{"result", 1}, {"amount", 120}};
  const Json mail{{"mid", 3}, {"title", "欢迎"}};
  const Json reward{{"items", Json::array({Json{{"id", 1}, {"num", 2}}})}, {"pos", Json{{"x", 1}, {"y", 2}}}};
  using R = AlertRootLayer;
  // The gain-award rows show how a record is taken apart: items becomes data, pos is passed on,
  // and fromAlertId is 42 or, with no source given, null. Without items nothing is built. The
  // settle rows pass their record through unchanged, while the mail detail and box rows wrap
  // theirs under data. The mail list gets an empty array rather than null.
  const std::vector<BuilderCase> cases = {
      {"gain award", [&](R& r) { return r.showGainAwardAlert(reward, 42); }, "alert.GotItemAlertLayer", 55,
       {{"data", reward["items"]}, {"fromAlertId", 42}, {"pos", reward["pos"]}}},
      {"gain award, no source", [&](R& r) { return r.showGainAwardAlert(reward); }, "alert.GotItemAlertLayer", 55,
       {{"data", reward["items"]}, {"fromAlertId", nullptr}, {"pos", reward["pos"]}}},
      {"gain award without items", [](R& r) { return r.showGainAwardAlert(Json{{"pos", 1}}); }, nullptr, {}},
      {"gain award without record", [](R& r) { return r.showGainAwardAlert(nullptr); }, nullptr, {}},
      {"got amount", [](R& r) { return r.showGotAmountAlert(Json{{"adPosId", 92}}); }, "alert.GotAmountAlertLayer", 42,
       {{"adPosId", 92}}},
      {"attest", [](R& r) { return r.showAttestAlert(2); }, "alert.AttestAlertLayer", 41, {{"index", 2}}},
      {"revote box", [&](R& r) { return r.showRevoteBoxAlert(settle); }, "alert.RevoteBoxAlertLayer", {}, settle},
      {"settle", [&](R& r) { return r.showSettleAlert(settle); }, "alert.SettleAlertLayer", {}, settle},
      {"settle final phase", [&](R& r) { return r.showSettleFPAlert(settle); }, "alert.SettleFPAlertLayer", {}, settle},
      {"phone login", [](R& r) { return r.showPhoneLoginAlert(); }, "alert.PhoneLoginAlertLayer", {}},
      {"help", [](R& r) { return r.showHelpAlert(3); }, "alert.HelpAlertLayer", {}, {{"index", 3}}},
      {"setting", [&](R& r) { return r.showSettingAlert(settle); }, "alert.SettingAlertLayer", {}, settle},
      {"menu", [](R& r) { return r.showMenuAlert(); }, "alert.MenuAlertLayer", {}},
      {"profile", [](R& r) { return r.showProfileAlert(); }, "alert.ProfileAlertLayer", {}},
      {"level info", [](R& r) { return r.showLevelInfoAlert(); }, "alert.LevelInfoAlertLayer", {}},
      {"bind phone", [](R& r) { return r.showBindPhoneAlert(); }, "alert.BindPhoneAlertLayer", {}},
      {"mode select", [](R& r) { return r.showModeAlert(); }, "alert.ModeSelectAlertLayer", 44},
      {"final phase", [](R& r) { return r.showFinalPhaseAlert(); }, "alert.FinalPhaseAlertLayer", 44},
      {"register packet", [](R& r) { return r.showRegisterHongzuanAlert(); }, "alert.RegisterHongzuanAlertLayer", 61},
      {"cash-out history", [](R& r) { return r.showTXHisAlert(); }, "alert.TXHisAlertLayer", {}},
      {"wx cash-out", [&](R& r) { return r.showWxCashoutAlert(settle); }, "alert.WXCashoutAlertLayer", {}, settle},
      {"wx cash-out help", [](R& r) { return r.showWxCashoutHelpAlert(); }, "alert.WXCashoutHelpAlertLayer", {}},
      {"ali cash-out", [&](R& r) { return r.showAliCashoutAlert(settle); }, "alert.AliCashoutAlertLayer", {}, settle},
      {"ali cash-out result", [](R& r) { return r.showAliCashoutRetAlert(); }, "alert.AliCashoutRetAlertLayer", {}},
      {"cash-out rules", [](R& r) { return r.showHongzuanRuleAlert(); }, "alert.HongzuanRuleAlertLayer", {}},
      {"mail", [](R& r) { return r.showMailAlert(); }, "alert.MailAlertLayer", {}, {{"data", Json::array()}}},
      {"mail detail", [&](R& r) { return r.showMailDetail(mail); }, "alert.MailDetailAlertLayer", {}, {{"data", mail}}},
      {"notice: no notice service", [](R& r) { return r.showNotice(); }, nullptr, {}},
      {"feedback", [](R& r) { return r.showFeedbackAlert(); }, "alert.FeedbackAlertLayer", {}},
      {"share", [](R& r) { return r.showShareAlert(); }, "alert.ShareAlertLayer", {}},
      {"daily tasks", [](R& r) { return r.showTaskAlert(Json::object()); }, "alert.TaskAlertLayer", 40, Json::object()},
      {"match tasks", [](R& r) { return r.showTaskAlert(Json{{"id", 43}}); }, "alert.TaskAlertLayer", 43, {{"id", 43}}},
      {"wumk", [&](R& r) { return r.showHongBaoWumkAlert(settle); }, "alert.HongzuanWumkAlert", {}, settle},
      {"wumk new", [&](R& r) { return r.showHongBaoWumkNewAlert(settle); }, "alert.HongzuanWumkexAlert", {}, settle},
      {"round reward", [&](R& r) { return r.showRoundForceAlert(settle); }, "alert.GotRoundRdAlert", {}, settle},
      {"customer service: no such alert id", [](R& r) { return r.showCallService(); }, nullptr, {}},
      {"guest hint: no such alert id", [](R& r) { return r.showGuestLoginHint(3, "提现"); }, nullptr, {}},
      {"login again: closes only", [](R& r) { return r.showLoginAgain(); }, nullptr, {}},
      {"switch account", [](R& r) { return r.showSwitchAccount(); }, "detail.SwitchAccountLayer", {}},
      {"sign", [&](R& r) { return r.showSignAlertLayer(settle); }, "alert.SignAlertLayer", 54, settle},
      {"cash-out centre", [](R& r) { return r.showHongzuanAlert(1); }, "alert.HongzuanAlertLayer", 56, {{"index", 1}}},
      {"lucky wheel", [](R& r) { return r.showHongzuanDrawAlert(); }, "alert.HongzuanDrawAlertLayer", 57},
      {"box", [&](R& r) { return r.showHongzuanBoxAlert(settle); }, "alert.HongzuanBoxAlertLayer", {}, {{"data", settle}}},
      {"login help", [](R& r) { return r.showLoginHelpAlertLayer(); }, "authorize.LoginHelpAlertLayer", {}},
      {"placement map", [](R& r) { return r.showPlacementMapLayer(); }, "alert.PlacementMapLayer", {}},
      {"set flag", [](R& r) { return r.showGameSetFlagLayer(); }, "alert.GameSetFlagAlert", {}},
      {"import map", [](R& r) { return r.showImportMapLayer(); }, "alert.ImportMapAlertLayer", {}},
      {"test video", [&](R& r) { return r.showAdAlertLayer(settle); }, "advertisement.ADTestAlertLayer", 98, settle},
      {"in-house ad", [&](R& r) { return r.showSelfAdAlertLayer(settle); }, "advertisement.SelfADAlertLayer", 98, settle},
      {"privacy policy", [](R& r) { return r.showPrivacyPolicyAlertLayer(); }, "public.PrivacyPolicyAlertLayer", {}},
      {"partner cash-out", [&](R& r) { return r.showVemoCashoutAlert(settle); }, "alert.VemoCashAlertLayer", {}, settle},
  };
  for (const BuilderCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The rows share one root layer, so the stack is emptied before each. This call has to remove
    // even the got-amount dialog, which showNetworkError leaves open, because the attest row after
    // it expects a count of one.
    root->popAllAlertLayer(true);
    step(0.05);
    AlertLayerBase* made = c.build(*root);
    if (!c.view) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(root->getAlertCount(), 0);
      continue;
    }
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(root->getAlertCount(), 1);
    EXPECT_EQ(root->getAlertArr().back(), made);
    EXPECT_EQ(made->getParent(), root.get());
    EXPECT_EQ(made->getId(), c.id);
    auto* placeholder = dynamic_cast<PlaceholderAlertLayer*>(made);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getViewName(), c.view);
    // ordered_json keeps members in insertion order and compares them in that order, so a builder
    // has to write data, fromAlertId and pos in the sequence the table lists.
    EXPECT_EQ(placeholder->getArgs(), c.args);
  }
}

TEST_F(AlertRootLayerBuildersTest, DialogsThatMayBeOpenOnceAreNotOpenedTwice) {
  struct Case {
    const char* label;
    std::function<AlertLayerBase*(AlertRootLayer&)> first;
    std::function<AlertLayerBase*(AlertRootLayer&)> second;
  };
  // In the third row the two builders open different views that share id 44, as the builder table
  // shows, so the open one blocks the other. The attest and data-error rows pass a different
  // argument the second time, which must not make the dialog count as a new one.
  const std::vector<Case> cases = {
      {"attest", [](AlertRootLayer& r) { return r.showAttestAlert(0); },
       [](AlertRootLayer& r) { return r.showAttestAlert(1); }},
      {"mode select", [](AlertRootLayer& r) { return r.showModeAlert(); },
       [](AlertRootLayer& r) { return r.showModeAlert(); }},
      {"mode select over the endgame map (same id)", [](AlertRootLayer& r) { return r.showFinalPhaseAlert(); },
       [](AlertRootLayer& r) { return r.showModeAlert(); }},
      {"data error", [](AlertRootLayer& r) { return r.showDataErrorAlert(); },
       [](AlertRootLayer& r) { return r.showDataErrorAlert("again"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    root->popAllAlertLayer(true);
    step(0.05);
    ASSERT_NE(c.first(*root), nullptr);
    EXPECT_EQ(c.second(*root), nullptr);
    EXPECT_EQ(root->getAlertCount(), 1);
  }
}

TEST_F(AlertRootLayerBuildersTest, StandardAlertsComeFromTheTableRow) {
  auto* exit = dynamic_cast<NormalAlertLayer*>(root->showExit());
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->getId(), AlertId::kExit1);
  EXPECT_EQ(exit->getMessage(), "确定退出游戏吗？");
  ASSERT_NE(exit->getLeftButton(), nullptr);
  ASSERT_NE(exit->getRightButton(), nullptr);

  // A null record, an empty id and an id with no row each return null and push nothing, so the
  // count stays at the one exit alert.
  EXPECT_EQ(root->addAlertLayer(nullptr), nullptr);
  EXPECT_EQ(root->addAlertLayerWithConfig(std::nullopt), nullptr);
  EXPECT_EQ(root->addAlertLayerWithConfig(77), nullptr) << "no such row";
  EXPECT_EQ(root->getAlertCount(), 1);

  getAlertManager().setAlertDataDict({});
  EXPECT_EQ(root->showExit(), nullptr);
}

TEST_F(AlertRootLayerBuildersTest, TheDataErrorAlertHasOneButtonAndStays) {
  // None of the fixture's rows contains this text, so the builder supplies the message itself and
  // puts the detail in parentheses: no detail gives (), login gives (login).
  auto* alert = dynamic_cast<NormalAlertLayer*>(root->showDataErrorAlert());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->getId(), AlertId::kDataError);
  EXPECT_EQ(alert->getMessage(), "游戏数据错误 !!!!!!\n()") << "no detail: empty parentheses";
  EXPECT_EQ(alert->getSingleButton(), alert->getRightButton());
  ASSERT_NE(alert->getCloseButton(), nullptr);
  EXPECT_FALSE(alert->getCloseButton()->isVisible());
  // True here does not mean that something closed: the layer reports the key as handled while the
  // alert stays open.
  EXPECT_TRUE(root->backKeyOnClicked());
  EXPECT_EQ(root->getAlertCount(), 1) << "the back key does not close it";

  // No frame runs between this call and the next builder. The old alert must leave the stack at
  // once, because a second data-error alert is refused while one is open.
  root->popAllAlertLayer(true);
  auto* detailed = dynamic_cast<NormalAlertLayer*>(root->showDataErrorAlert("login"));
  ASSERT_NE(detailed, nullptr);
  EXPECT_EQ(detailed->getMessage(), "游戏数据错误 !!!!!!\n(login)");
}

TEST_F(AlertRootLayerBuildersTest, ARefusedPushDestroysTheDialog) {
  useController();
  // While a web view is shown the controller's layer refuses to push, which lets the test see what
  // happens to a dialog that was built but not accepted.
  controller->setDidShowWebView(true);
  AlertBusRecorder bus;
  EXPECT_EQ(alerts->showSettleAlert(Json{{"result", 1}}), nullptr);
  EXPECT_EQ(alerts->showModeAlert(), nullptr);
  EXPECT_EQ(alerts->showExit(), nullptr);
  ASSERT_EQ(madeViews().size(), 2u);
  // No frame has run since the refusals, so the views must be destroyed right away and not kept
  // until a later update.
  for (const auto& view : madeViews()) EXPECT_TRUE(view.expired());
  EXPECT_EQ(alerts->getAlertCount(), 0);
  EXPECT_EQ(alerts->getChildrenCount(), 0u);
  EXPECT_TRUE(bus.pushed.empty());

  controller->setDidShowWebView(false);
  AlertLayerBase* settle = alerts->showSettleAlert(Json{{"result", 1}});
  ASSERT_NE(settle, nullptr);
  EXPECT_EQ(settle->getTarget(), controller.get()) << "its buttons reach the controller's routing";
}

TEST_F(AlertRootLayerBuildersTest, AnOpenRefusalAlertIsFoundSoNoSecondIsStacked) {
  // The login screen opens the refusal alert only while none is found under its id.
  auto openRefusal = [this] {
    if (!root->getAlertLayerWithId(AlertId::kLoginRefuse)) root->addAlertLayerWithConfig(AlertId::kLoginRefuse);
  };
  openRefusal();
  openRefusal();
  EXPECT_EQ(root->getAlertCount(), 1);
}

// ---- the network-error alert ----

TEST_F(AlertRootLayerBuildersTest, NetworkErrorReplacesTheOpenDialogsAndClosesTheConnection) {
  useController();
  // The settle dialog carries no id and is closed by the network error. The got-amount dialog has
  // id 42 and stays, so it must remain below the new alert in the expected order.
  alerts->showSettleAlert(Json{{"result", 1}});
  AlertLayerBase* amount = alerts->showGotAmountAlert(Json{{"adPosId", 92}});
  ASSERT_NE(controller->getLoadingRootLayer(), nullptr);
  controller->getLoadingRootLayer()->showLoading(Json{{"text", "加载中"}});
  ASSERT_TRUE(controller->getLoadingRootLayer()->isShowLoading());

  auto* alert = dynamic_cast<NormalAlertLayer*>(alerts->showNetworkError("code=300"));
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->getId(), AlertId::kNetworkError);
  EXPECT_EQ(alert->getMessage(), "网络连接失败(code=300)");
  std::vector<AlertLayerBase*> expected{amount, alert};
  EXPECT_EQ(alerts->getAlertArr(), expected) << "only the top-id alerts stay";
  EXPECT_FALSE(controller->getLoadingRootLayer()->isShowLoading());
  EXPECT_EQ(loginManager->closes, 1);
  EXPECT_EQ(networkErrorEvents(), 1);
  ASSERT_FALSE(gKVSTMgr().queued().empty());
  EXPECT_NE(gKVSTMgr().queued().back().label.find("code=300"), std::string::npos);

  // Off the lobby it cannot be dismissed, whatever the row says.
  ASSERT_NE(alert->getCloseButton(), nullptr);
  EXPECT_FALSE(alert->getCloseButton()->isVisible());
  EXPECT_TRUE(alerts->backKeyOnClicked());
  EXPECT_EQ(alerts->getAlertLayerWithId(AlertId::kNetworkError), alert);

  // The row is untouched: the reason does not stick to later alerts of id 6.
  EXPECT_FALSE(getAlertManager().getAlertData(AlertId::kNetworkError)->contains("errMsg"));
}

TEST_F(AlertRootLayerBuildersTest, OnTheLobbyTheNetworkErrorCanBeDismissed) {
  useController<LobbyLikeController>();
  // Row 6 is the same as in the test above, where the alert could not be dismissed. The
  // controller's reported name is what changes, and with the lobby's name the row's three settings
  // take effect.
  auto* alert = dynamic_cast<NormalAlertLayer*>(alerts->showNetworkError("code=-7"));
  ASSERT_NE(alert, nullptr);
  ASSERT_NE(alert->getCloseButton(), nullptr);
  EXPECT_TRUE(alert->getCloseButton()->isVisible());
  EXPECT_TRUE(alert->getEnableOutside());
  EXPECT_TRUE(alert->getEnableBackKeyToClose());
}

TEST_F(AlertRootLayerBuildersTest, NetworkErrorGuards) {
  struct Case {
    const char* label;
    std::function<void(ControllerBase&, AlertRootLayer&)> arrange;
    int closesAfter;  // connection closes in total, the arrangement's included
    int eventsAfter;
  };
  // In the first three rows the guard must stop the call before it closes the connection or queues
  // an event. In the last row the arrangement's own showNetworkError accounts for one close and
  // one event, and the second call must add nothing.
  const std::vector<Case> cases = {
      {"the screen shows no network errors", [](ControllerBase& c, AlertRootLayer&) { c.setNeedShowNetworkError(false); },
       0, 0},
      {"a web view is shown", [](ControllerBase& c, AlertRootLayer&) { c.setDidShowWebView(true); }, 0, 0},
      {"the maintenance notice is open",
       [](ControllerBase&, AlertRootLayer& a) { a.addAlertLayer(Json{{"id", 58}, {"msg", "停服"}}); }, 0, 0},
      {"a network error is open already", [](ControllerBase&, AlertRootLayer& a) { a.showNetworkError("first"); }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    useController();
    // Counters restart after the new controller is in place and before the arrangement, so the
    // expected totals include what the arrangement does.
    loginManager->closes = 0;
    gKVSTMgr().flush();
    c.arrange(*controller, *alerts);
    const int before = alerts->getAlertCount();
    // The help dialog is a witness: had the refused call closed the open dialogs, the count would
    // drop. With the maintenance notice open, before is 1 and the count must be 2. Under a web
    // view the help dialog itself is refused and plain is null, so the count check is skipped.
    AlertLayerBase* plain = alerts->showHelpAlert(0);
    EXPECT_EQ(alerts->showNetworkError("code=300"), nullptr);
    EXPECT_EQ(loginManager->closes, c.closesAfter);
    EXPECT_EQ(networkErrorEvents(), c.eventsAfter);
    if (plain) {
      EXPECT_EQ(alerts->getAlertCount(), before + 1) << "nothing was closed";
    }
    controller->removeFromParent();
    step(0.05);
  }
}

TEST_F(AlertRootLayerBuildersTest, WithoutARowNoNetworkErrorShowsButTheRestStillHappens) {
  useController();
  getAlertManager().setAlertDataDict({});
  alerts->showHelpAlert(0);
  EXPECT_EQ(alerts->showNetworkError("code=300"), nullptr);
  // Closing the dialogs and the connection does not depend on the table row, whereas the event
  // needs an alert to be made: the help dialog is gone and closes is 1, yet no event is counted.
  EXPECT_EQ(alerts->getAlertCount(), 0);
  EXPECT_EQ(loginManager->closes, 1);
  EXPECT_EQ(networkErrorEvents(), 0);
}

TEST_F(AlertRootLayerBuildersTest, LoginAgainClosesDialogsCoverAndConnection) {
  useController();
  alerts->showHelpAlert(0);
  AlertLayerBase* amount = alerts->showGotAmountAlert(Json{{"adPosId", 92}});
  controller->getLoadingRootLayer()->showLoading(Json{{"text", "加载中"}});
  ASSERT_TRUE(controller->getLoadingRootLayer()->isShowLoading());
  EXPECT_EQ(alerts->showLoginAgain(), nullptr);
  EXPECT_EQ(alerts->getAlertArr(), std::vector<AlertLayerBase*>{amount});
  EXPECT_FALSE(controller->getLoadingRootLayer()->isShowLoading());
  EXPECT_EQ(loginManager->closes, 1);

  // With the switch off the call does nothing: the kept got-amount dialog and the new help dialog
  // make two, and the close count stays at 1.
  controller->setNeedShowNetworkError(false);
  alerts->showHelpAlert(0);
  alerts->showLoginAgain();
  EXPECT_EQ(alerts->getAlertCount(), 2) << "a screen without network errors keeps its dialogs";
  EXPECT_EQ(loginManager->closes, 1);
}

}  // namespace
}  // namespace app::views::testing
