// The cash-out dialogs on recording fakes of the game socket: the layouts hold what the code
// finds, one tap is one payout, a failed partner information is asked again at the next tap,
// the history lists what the server kept, and real names are checked before they are sent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/AppToLaunch.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/alert/AliCashoutAlertLayer.h"
#include "src/app/views/alert/AttestAlertLayer.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/HongzuanAlertLayer.h"
#include "src/app/views/alert/HongzuanWumkexAlert.h"
#include "src/app/views/alert/TXHisAlertLayer.h"
#include "src/app/views/alert/VemoCashoutAlertLayer.h"
#include "src/app/views/alert/WXCashoutAlertLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/standins/PlaceholderAlertLayer.h"
#include "tests/app/FakeDialogServices.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/utils/StoreTestSupport.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using json = nlohmann::ordered_json;

// Supplies the game tables to the dialogs. They are filled in before the object is handed to the
// launch slot, which takes ownership.
class Tables : public AppToLaunch {
 public:
  std::optional<LaunchValue> getGameParam() override { return tables; }
  LaunchValue tables = LaunchValue::object();
};

// Builds one row of the withdraw table. The sign-in and ad limits are 0, so a tier's requirements
// come from its level and match limits alone.
json tierRow(int opt, int amount, int level = 0, int matches = 0) {
  return {{"group_tag", "a"}, {"opt_id", opt},          {"wd_total", 1},         {"amount", amount},
          {"level_limit", level}, {"match_total_limit", matches}, {"sign_total_limit", 0}, {"ad_total_limit", 0}};
}

// A request that was caught instead of sent. The callback is kept so that a test can answer it
// whenever it likes, or not at all.
struct Sent {
  std::string name;
  json data;
  RequestBase::Callback callback;
};

// Opens the dialogs on a real alert layer while both managers' requests end up in one list. The
// player can afford every tier: the balance is 1000 and the dearest costs 500.
class CashoutDialogsTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // A folder of this case's own, so no store carries over to another case.
    engine::FileUtils::getInstance().setWritablePath(writable.path());
    services.build();
    clock.emplace(now);
    // An empty function silences the taps; TearDown takes it out again.
    ex::setClickSoundPlayer([](const std::string&) {});
    auto tables = std::make_unique<Tables>();
    // The rows are deliberately out of order. Tier 1 asks for level 3, which the player set up
    // below just meets. Tier 97 is not listed by the cash-out centre.
    tables->tables = {{"withdraw_opt", json::array({tierRow(99, 30), tierRow(1, 100, 3), tierRow(2, 500), tierRow(97, 300)})},
                      {"level", json::array({{{"id", 3}, {"title", "青铜三级"}, {"dw", 1}}})}};
    setAppToLaunch(std::move(tables));
    // Empties the registry before the managers are installed, so none from an earlier case
    // remains.
    gMgr().reset();
    replies.emplace();
    UserManager::Hooks hooks;
    hooks.send = [this](const json& data, std::function<void(RequestBase&)> reply, std::string_view name) {
      // False tells the user manager that the request could not go out, and nothing is recorded.
      // Only this manager obeys the flag; the red-packet manager's sender below always accepts.
      if (offline) return false;
      sent.push_back({std::string(name), data, std::move(reply)});
      return true;
    };
    hooks.vemoDeviceInfo = [] { return std::string(R"({"tuid":"t1","tk":"k1"})"); };
    installUserManager(gMgr(), hooks);
    // Takes the regular module and replaces only its maker, so the rest of the module's
    // description stays as it is.
    Manager::Module red = Manager::managerModule<RedManager>();
    red.make = [this] {
      RedServices s;
      s.send = [this](const json& data, RequestBase::Callback callback, std::string_view name, std::string*) {
        sent.push_back({std::string(name), data, std::move(callback)});
        return true;
      };
      // This time is fixed and does not follow the fixture's now. A test that moves now forward
      // leaves the red-packet manager's time where it was.
      s.now = [] { return std::int64_t{1700000000}; };
      return std::static_pointer_cast<void>(std::make_shared<RedManager>(std::move(s)));
    };
    gMgr().addModule(ManagerPath::kRed, std::move(red));
    // The user record belongs to the manager installed above, so it can only be filled in after
    // that.
    UserData& user = getUserManager().getUserData();
    user.pid = 7;
    user.amount = 1000;
    user.level = 3;
    // Makes copying fail, which the WeChat form has to report.
    device->copyWorks = false;
    facts->matches = 10;
    // Dialogs are created by name, so their views must be registered before the first open.
    registerCashoutDialogViews();
    registerStandinViews();
    alerts = mvc::LayerBase::create<AlertRootLayer>();
    scene->addChild(alerts);
    step(0.05);
  }
  void TearDown() override {
    // The dialogs are taken down and a frame is run while the managers, the tables and the views
    // are still there. Those go afterwards, so a closing dialog can still reach them.
    alerts.reset();
    scene->removeAllChildren();
    step(0.05);
    mvc::unregisterAllViews();
    gMgr().reset();
    setAppToLaunch(nullptr);
    ex::setClickSoundPlayer({});
    clock.reset();
    ViewsTest::TearDown();
  }

  int count(const std::string& name) const {
    int n = 0;
    for (const Sent& s : sent) n += s.name == name;
    return n;
  }
  // Answers the last request of that name.
  void answer(const std::string& name, int code, json data = json::object()) {
    // Searches from the newest request back, so after a repeated send it is the latest one that
    // gets the reply. The entry stays in the list, and a second call without a new send answers
    // the same request again.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if (it->name != name) continue;
      // The request is rebuilt from the recorded parts so that the reply passes through the real
      // response handling. E carries the code, F the name and D the data.
      RequestBase request(it->data, it->callback, it->name);
      request.handleResponse(json{{"E", code}, {"F", name}, {"D", std::move(data)}});
      // Leaves at once, since the reply may have made a dialog send again; the list could then
      // have grown and the iterator would be invalid.
      return;
    }
    // This marks the test as failed but does not stop it.
    ADD_FAILURE() << "no " << name << " was sent";
  }
  static void tapNode(engine::Node* node) {
    // The assertion returns from this helper only; the calling test goes on with a failure
    // recorded.
    ASSERT_NE(node, nullptr);
    const auto size = node->getContentSize();
    // The middle of the node is converted to world coordinates, because the tap is delivered to
    // the scene and not to the node.
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
  }
  // Gives null both when no alert is open and when the topmost one is of another type. A null
  // result therefore does not prove that the list is empty.
  template <class T>
  T* top() const {
    auto list = alerts->getAlertArr();
    return list.empty() ? nullptr : dynamic_cast<T*>(list.back());
  }
  // Creates the view by its registered name and pushes it as the topmost alert. The result is null
  // if the layer refuses it or if it is not a T. The pointer does not own the dialog: it is good
  // only as long as the alert layer keeps it.
  template <class T>
  T* open(const char* view, const json& args = nullptr) {
    static const mvc::AppBase factory;
    auto node = factory.createView(view, args);
    if (!alerts->pushAlertLayer(node)) return nullptr;
    step(0.05);  // entered: listeners registered
    return dynamic_cast<T*>(node.get());
  }

  app::testing::TempWritableDir writable;
  std::shared_ptr<AlertRootLayer> alerts;
  std::vector<Sent> sent;
  // Declared before the recorder below that writes into it, so it is built earlier and destroyed
  // later.
  std::vector<std::string> toasts;
  std::optional<app::testing::FakeReplies> replies;
  // The activity test moves this forward to reach the end of the activity.
  std::int64_t now = 1700000000;
  bool offline = false;  // the player record's requests cannot go out
  std::optional<app::testing::GameClockAt> clock;
  app::testing::InFront<Toasts, app::testing::ToastsInto> shownToasts{toasts};
  app::testing::FakeLoadingCover cover;
  app::testing::FakeDeviceActions device;
  app::testing::FakePlayerFacts facts;
  app::testing::FakeDialogStatistics statistics;
};

// Any asks only that the widget exists; the others also check its class.
enum class Kind { Any, Button, Text, Bar, List };
struct Want {
  std::string name;
  Kind kind = Kind::Any;
  // When set, the widget is looked up below this node, which is needed where one name occurs
  // several times in a layout.
  std::string parent = {};
};

// Loads the layout from its file and reports every missing or wrongly typed widget in it. A layout
// that does not load, or a missing parent, ends the check of that layout only.
void expectWidgets(const std::string& layout, const std::vector<Want>& wants) {
  SCOPED_TRACE(layout);
  auto loaded = engine::LayoutLoader::getInstance().load(layout);
  ASSERT_TRUE(loaded.root) << "no layout " << layout;
  for (const Want& want : wants) {
    engine::Node* scope = loaded.root.get();
    if (!want.parent.empty()) scope = ex::findViewByName(*scope, want.parent);
    ASSERT_NE(scope, nullptr) << want.parent;
    engine::Node* n = ex::findViewByName(*scope, want.name);
    bool ok = n != nullptr;
    if (ok && want.kind == Kind::Button) ok = dynamic_cast<engine::ui::Button*>(n) != nullptr;
    if (ok && want.kind == Kind::Text) ok = dynamic_cast<engine::ui::Text*>(n) != nullptr;
    if (ok && want.kind == Kind::Bar) ok = dynamic_cast<engine::ui::LoadingBar*>(n) != nullptr;
    if (ok && want.kind == Kind::List) ok = dynamic_cast<engine::ui::ListView*>(n) != nullptr;
    // Tells the two failures apart: a node that was found but has the wrong class, and no node at
    // all.
    EXPECT_TRUE(ok) << want.name << (n ? " is of another kind" : " is missing");
  }
}

// The code finds its widgets by name at run time, so a renamed or retyped widget would show only
// when the dialog is used. A new lookup in a dialog should get its entry here.
TEST_F(CashoutDialogsTest, EveryLayoutHoldsTheWidgetsItsCodeFinds) {
  const Kind B = Kind::Button, T = Kind::Text;
  expectWidgets(kHongzuanAlertLayout, {{"btnClose", B}, {"btnTXHis", B}, {"btnWechat", B}, {"btnAlipay", B},
                                       {"btnVemoHelp", B}, {"btnWxHelp"}, {"labRmbTotal", T}, {"labWxHelp", T},
                                       {"labAliHelp", T}, {"labYaoqiu", T}, {"labCondition", T}, {"pnlMid"},
                                       {"imgSelected"}});
  expectWidgets(kCashoutCellLayout, {{"btnRmb", B}, {"labRmb", T}, {"imgMask"}, {"labTime", T}, {"imgNew"}});
  // The form and the result panel share the names Text_model_title and btnClose. Without the
  // parent a search could find the one in the other panel and hide a missing widget.
  expectWidgets(kVemoCashoutLayout, {{"pnlMain"}, {"pnlRet"}, {"Text_model_title", T, "pnlMain"},
                                     {"labRmb", T, "pnlMain"}, {"labCashModel", T, "pnlMain"},
                                     {"labNoticeStr", T, "pnlMain"}, {"btnCommit", B, "pnlMain"},
                                     {"Text_btn_str", T, "btnCommit"}, {"btnClose", B, "pnlMain"},
                                     {"Text_model_title", T, "pnlRet"}, {"btnOK", B, "pnlRet"},
                                     {"btnClose", B, "pnlRet"}});
  expectWidgets(kAliCashoutLayout, {{"btnClose", B}, {"btnCommit", B}, {"labAccount"}, {"labName"},
                                    {"labNotice", T}, {"labRmb", T}, {"imgInputBg"}});
  expectWidgets(kAliCashoutRetLayout, {{"btnClose", B}, {"btnOK", B}});
  expectWidgets(kWxCashoutLayout, {{"btnClose", B}, {"btnGet", B}, {"btnCopy", B}, {"btnGZH", B},
                                   {"labNotice", T}, {"labRmb", T}, {"labCode", T}});
  expectWidgets(kWxCashoutHelpLayout, {{"btnClose", B}});
  expectWidgets(kTXHisLayout, {{"pnlScrollView"}, {"btnClose", B}, {"labEmpty", T}});
  expectWidgets(kTXHisCellLayout, {{"labRmb", T}, {"labTitle", T}, {"labOrder", T}, {"labTime", T},
                                   {"labStatus", T}, {"btnCopy", B}});
  expectWidgets(kWumkexLayout, {{"pnlMain"}, {"node_newinfo", Kind::Any, "pnlMain"}, {"lab_remtime", T, "node_newinfo"},
                                {"Panel_vix", Kind::Any, "pnlMain"}, {"Text_value", T, "Panel_vix"},
                                {"LoadingBar_ce", Kind::Bar, "Panel_vix"}, {"ListView_task", Kind::List},
                                {"Panel_item"}, {"Text_1", T, "Panel_item"}, {"Text_2", T, "Panel_item"},
                                {"Text_3", T, "Panel_item"}, {"Image_hbico", Kind::Any, "Panel_item"},
                                {"Button_Get", B, "Panel_item"}, {"labName", T, "Button_Get"}, {"btnClose", B},
                                {"Button_1", B}, {"Button_2", B}, {"btnTXHis", B}});
  expectWidgets(kAttestLayout, {{"pnlMain"}, {"btnClose", B}, {"btnLeft", B}, {"labLTitle", T, "btnLeft"},
                                {"btnRight", B}, {"labRTitle", T, "btnRight"}, {"nodeGuide"}, {"nodeInput"},
                                {"nodeName", Kind::Any, "nodeInput"}, {"nodeUid", Kind::Any, "nodeInput"},
                                {"nodeNotice"}, {"nodeTime1", Kind::Any, "nodeNotice"},
                                {"nodeTime2", Kind::Any, "nodeNotice"}});
}

TEST_F(CashoutDialogsTest, CentreShowsTheTiersAndAsksAgainForAFailedPartnerInformation) {
  auto* centre = open<HongzuanAlertLayer>("alert.HongzuanAlertLayer");
  ASSERT_NE(centre, nullptr);
  // Opening the centre sends this request by itself, without a tap.
  EXPECT_EQ(count("FetchWithdrawData"), 1);
  EXPECT_EQ(centre->getShownIds(), (std::vector<int>{1, 2, 99}));
  // A new player: option 99 selected whatever the balance, option 1 hidden in its place.
  EXPECT_EQ(centre->getSelectedOpt(), 99);
  // The two cells share one position, so exactly one of them may be visible. Here the option for
  // new players takes the place of tier 1.
  EXPECT_FALSE(centre->getTierCell(1)->isVisible());
  EXPECT_TRUE(centre->getTierCell(99)->isVisible());
  EXPECT_EQ(centre->getTierCell(99)->getPosition(), centre->getTierCell(1)->getPosition());

  centre->cashoutOnClicked(HongzuanAlertLayer::kWayAlipay);
  EXPECT_EQ(cover->texts(), (std::vector<std::string>{"正在验证数据..."}));
  EXPECT_EQ(count("GetVemoWithdrawData"), 1);
  // A second tap while the information is on its way sends nothing more.
  centre->cashoutOnClicked(HongzuanAlertLayer::kWayAlipay);
  EXPECT_EQ(count("GetVemoWithdrawData"), 1);
  // The failed reply ends the wait, leaves the centre open and keeps no partner information, which
  // is why the next tap sends a new request.
  answer("GetVemoWithdrawData", 502);
  EXPECT_EQ(toasts.back(), "获取提现信息失败");
  EXPECT_EQ(top<HongzuanAlertLayer>(), centre);

  // The next tap asks again; this time the partner dialog opens with the tier and the way.
  centre->cashoutOnClicked(HongzuanAlertLayer::kWayAlipay);
  EXPECT_EQ(count("GetVemoWithdrawData"), 2);
  // The reply offers both payment methods; the dialog that opens must still use the one that was
  // tapped, Alipay.
  answer("GetVemoWithdrawData", 200, {{"is_bind_wx", 1}, {"pay_method", json::array({20000, 20001})}});
  step(0.05);
  auto* partner = top<VemoCashoutAlertLayer>();
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(partner->getWay(), UserManager::kVemoAuthZFB);
  // A bound WeChat account does not count for Alipay. With no Alipay account bound, the button
  // binds one first instead of submitting a payout.
  EXPECT_EQ(partner->getCommitKind(), VemoCashoutAlertLayer::CommitKind::Bind);
  EXPECT_EQ(partner->getTexts().account, "未绑定支付宝");
}

TEST_F(CashoutDialogsTest, ALostConnectionFailsTheWaitingTapAndTheNextTapAsksAgain) {
  auto* centre = open<HongzuanAlertLayer>("alert.HongzuanAlertLayer");
  ASSERT_NE(centre, nullptr);
  centre->cashoutOnClicked(HongzuanAlertLayer::kWayWechat);
  ASSERT_EQ(count("GetVemoWithdrawData"), 1);
  // The socket closes with the request unanswered: the tap hears why at once.
  app::sendMsg("didSocketClose", json{{"isLogin", true}});
  EXPECT_EQ(toasts.back(), "获取提现信息失败");
  EXPECT_EQ(cover->hides, 1);
  // The chosen way is cleared together with the cover. If it stayed, the centre would still look
  // as if a tap were waiting.
  EXPECT_FALSE(centre->getSelType());
  // The request that was lost is not waited for: the next tap asks again.
  centre->cashoutOnClicked(HongzuanAlertLayer::kWayWechat);
  EXPECT_EQ(count("GetVemoWithdrawData"), 2);
  answer("GetVemoWithdrawData", 200, {{"is_bind_wx", 1}, {"pay_method", json::array({20000})}});
  step(0.05);
  ASSERT_NE(top<VemoCashoutAlertLayer>(), nullptr);
  EXPECT_EQ(top<VemoCashoutAlertLayer>()->getWay(), UserManager::kVemoAuthWX);
}

TEST_F(CashoutDialogsTest, PartnerNoteIsAStandardAlertThatOnlyItsButtonsClose) {
  auto* centre = open<HongzuanAlertLayer>("alert.HongzuanAlertLayer");
  ASSERT_NE(centre, nullptr);
  // Taps the real button on screen, so the lookup, the listener and the opening of the note are
  // all checked.
  tapNode(ex::findViewByName(*centre->getLayout(), "btnVemoHelp"));
  step(0.05);
  auto* note = top<NormalAlertLayer>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->getMessage(), "提现到账需要1-3个工作日。");
  ASSERT_NE(note->getSingleButton(), nullptr);
  ASSERT_NE(note->getCloseButton(), nullptr);
  // Neither the back key nor a tap outside the box may close the note, so the player has to use
  // one of its two buttons.
  EXPECT_FALSE(note->getEnableBackKeyToClose());
  EXPECT_FALSE(note->getEnableOutside());
  tapNode(note->getSingleButton());
  step(0.3);
  EXPECT_EQ(top<HongzuanAlertLayer>(), centre);
}

TEST_F(CashoutDialogsTest, ATapWhoseRequestCannotGoOutSaysSo) {
  auto* centre = open<HongzuanAlertLayer>("alert.HongzuanAlertLayer");
  ASSERT_NE(centre, nullptr);
  // Set only after the centre is open, so its own first request has already gone out.
  offline = true;
  centre->cashoutOnClicked(HongzuanAlertLayer::kWayAlipay);
  EXPECT_EQ(count("GetVemoWithdrawData"), 0);
  EXPECT_EQ(toasts.back(), "获取提现信息失败");
  // The cover must come down although no reply will ever arrive, or the dialog would stay blocked.
  EXPECT_EQ(cover->hides, 1);
  EXPECT_FALSE(centre->getSelType());
  offline = false;
  centre->cashoutOnClicked(HongzuanAlertLayer::kWayAlipay);
  // The refused tap left no lock behind: with the connection back, a single tap sends the request.
  EXPECT_EQ(count("GetVemoWithdrawData"), 1);
}

TEST_F(CashoutDialogsTest, CentreRemembersARequirementRefusalPerTier) {
  // Must be set before the centre opens. With the new-player option used, tier 1 gets its place
  // back and option 99 is hidden.
  getUserManager().getUserData().onceOpt = 1;
  auto* centre = open<HongzuanAlertLayer>("alert.HongzuanAlertLayer");
  ASSERT_NE(centre, nullptr);
  // The last affordable tier is the default; option 99 is hidden now.
  EXPECT_EQ(centre->getSelectedOpt(), 2);
  EXPECT_FALSE(centre->getTierCell(99)->isVisible());
  // A server refusal naming the tier blocks it although the local check is met, before the
  // real-name gate is even reached.
  app::sendMsg("responseVemoCashout", json{{"code", 715}, {"data", {{"opt", {{"opt_id", 2}, {"wd_total", 0}}}}}});
  // The code is kept under the tier named in the reply, so it affects tier 2 and not the whole
  // centre.
  EXPECT_EQ(centre->getRememberedCode(2), 715);
  centre->cashoutOnClicked(HongzuanAlertLayer::kWayWechat);
  // Compares the whole list: the refusal message itself shows no toast, and the tap shows exactly
  // one.
  EXPECT_EQ(toasts, std::vector<std::string>{"当前提现要求未达成"});
  // Another reply for the tier replaces the code; the next tap meets the real-name gate.
  app::sendMsg("responseVemoCashout", json{{"code", 709}, {"data", {{"opt", {{"opt_id", 2}, {"wd_total", 0}}}}}});
  centre->cashoutOnClicked(HongzuanAlertLayer::kWayWechat);
  // Code 709 does not block the tier as 715 does, so the tap gets as far as the real-name check,
  // which opens its dialog over the centre.
  EXPECT_EQ(toasts.back(), "需先完成实名认证后，才能提现");
  step(0.05);
  EXPECT_NE(top<AttestAlertLayer>(), nullptr);
  // Both taps were stopped before any partner information was asked for.
  EXPECT_EQ(count("GetVemoWithdrawData"), 0);
}

TEST_F(CashoutDialogsTest, PartnerCommitSendsOnePayoutPerTapAndTurnsIntoTheResult) {
  // Binds an Alipay account in advance, so the dialog opens ready to submit. The inner data is
  // JSON packed in a string, as the bind result delivers it.
  getUserManager().onCashBindFinished(json{{"code", 200}, {"data", R"({"way":20001,"str":"支付宝名"})"}});
  auto* partner = open<VemoCashoutAlertLayer>("alert.VemoCashAlertLayer", json{{"amount", 30}, {"opt_id", 99}});
  ASSERT_NE(partner, nullptr);
  ASSERT_EQ(partner->getCommitKind(), VemoCashoutAlertLayer::CommitKind::Submit);
  EXPECT_EQ(partner->getTexts().account, "支付宝账号：支付宝名");
  tapNode(partner->getCommitButton());
  // Time passes between the two taps, and still only one payout goes out, because the dialog is
  // waiting for its reply.
  step(0.3);
  tapNode(partner->getCommitButton());
  EXPECT_EQ(count("VemoWithdraw"), 1);
  EXPECT_TRUE(partner->isWaiting());
  // The payment way is sent as text, although the manager holds it as the number 20001.
  EXPECT_EQ(sent.back().data.at("wd_type"), "20001");
  EXPECT_EQ(sent.back().data.at("opt_id"), 99);

  answer("VemoWithdraw", 705);
  // A refusal ends the wait without showing the result, so the same dialog can try again.
  EXPECT_FALSE(partner->isWaiting());
  EXPECT_FALSE(partner->isResultShown());
  EXPECT_EQ(toasts.back(), "提现失败(code=705)");
  step(0.3);
  tapNode(partner->getCommitButton());
  EXPECT_EQ(count("VemoWithdraw"), 2);
  answer("VemoWithdraw", 200, {{"amount", 970}, {"opt", {{"opt_id", 99}, {"wd_total", 1}}}});
  EXPECT_TRUE(partner->isResultShown());
  // The new balance is taken from the reply: 970, which is the earlier 1000 less the 30 paid out.
  EXPECT_EQ(getUserManager().getUserData().amount, 970);
}

TEST_F(CashoutDialogsTest, AlipayFormChecksTheInputAndLocksCommitUntilTheReply) {
  auto* form = open<AliCashoutAlertLayer>("alert.AliCashoutAlertLayer",
                                          json{{"amount", 300}, {"opt_id", 97}, {"act_model", true}});
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->getAccountBox(), nullptr);
  // No payout has been made yet, so there is no remembered account and the fields can be edited.
  EXPECT_FALSE(form->isLocked());
  struct Row {
    const char* account;
    const char* name;
    const char* notice;
  } rows[] = {{"", "张三", "支付宝账号不能为空"},
              {"a@b.cn", "  ", "姓名不能为空"},
              {"a@b.cn", "张San", "姓名必须是汉字"},
              {"a@b.cn", "张 三", "姓名必须是汉字"}};
  // The account is checked before the name. Blanks around a name are cut off, so two spaces count
  // as empty, while a space or a Latin letter inside it is refused.
  for (const Row& row : rows) {
    form->getAccountBox()->setText(row.account);
    form->getNameBox()->setText(row.name);
    form->commitOnClicked();
    EXPECT_EQ(form->getNotice()->getString(), row.notice) << row.name;
  }
  // No request at all was recorded: the form sends nothing when it opens and nothing while its
  // input is invalid.
  EXPECT_TRUE(sent.empty());

  form->getAccountBox()->setText(" a@b.cn ");
  form->getNameBox()->setText(" 张三 ");
  form->commitOnClicked();
  // The second commit comes while the first waits for its reply and must not pay twice.
  form->commitOnClicked();
  ASSERT_EQ(count("RcAliPayTaskFreeWithdraw"), 1);
  // Both values go out without the blanks around them. In activity mode the request carries no
  // option, although the dialog was opened with one.
  EXPECT_EQ(sent.back().data, (json{{"ap_name", "张三"}, {"ap_account", "a@b.cn"}}));
  // After a refusal the form stays open with its input, and the commit that follows is accepted as
  // a new request.
  answer("RcAliPayTaskFreeWithdraw", 709);
  EXPECT_FALSE(form->isWaiting());
  EXPECT_EQ(top<AliCashoutAlertLayer>(), form);
  form->commitOnClicked();
  answer("RcAliPayTaskFreeWithdraw", 200, {{"wd_total", 1}});
  step(0.05);
  EXPECT_NE(top<AliCashoutRetAlertLayer>(), nullptr);

  // The account the payout used is shown locked the next time.
  auto* again = open<AliCashoutAlertLayer>("alert.AliCashoutAlertLayer", json{{"amount", 300}});
  ASSERT_NE(again, nullptr);
  // The successful payout stored its account, and a newly opened form takes it over and locks the
  // fields.
  EXPECT_TRUE(again->isLocked());
  EXPECT_EQ(again->getNameBox()->getText(), "张三");
}

TEST_F(CashoutDialogsTest, WeChatFormFetchesOneCodeAndCopiesIt) {
  auto* form = open<WXCashoutAlertLayer>("alert.WXCashoutAlertLayer",
                                         json{{"amount", 300}, {"opt_id", 97}, {"act_model", true}});
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->getCodeLabel()->getString(), "尚未获取");
  // There is nothing to copy yet, so the button is hidden; calling its handler directly must still
  // be harmless and give a notice.
  EXPECT_FALSE(form->getCopyButton()->isVisible());
  form->copyOnClicked();
  EXPECT_EQ(toasts.back(), "尚未获取到红包码");

  // The button waits for its reply: two taps, one request.
  form->getOnClicked();
  form->getOnClicked();
  ASSERT_EQ(count("RcWxTaskFreeWithdraw"), 1);
  // The button is disabled while the request is out and enabled again by the failed reply, so the
  // player can retry.
  EXPECT_FALSE(form->getGetButton()->isEnabled());
  EXPECT_EQ(form->getCodeLabel()->getString(), "获取中……");
  answer("RcWxTaskFreeWithdraw", 709);
  EXPECT_EQ(form->getCodeLabel()->getString(), "获取失败");
  EXPECT_TRUE(form->getGetButton()->isEnabled());
  EXPECT_EQ(toasts.back(), "微信提现失败(code=709)");
  // A success without a code is a failure too.
  form->getOnClicked();
  // Code 200 alone is not enough. Without ex_code there is nothing to show, so the form reports a
  // failure and allows another try.
  answer("RcWxTaskFreeWithdraw", 200);
  EXPECT_EQ(form->getCodeLabel()->getString(), "获取失败");
  EXPECT_FALSE(form->getCode());

  form->getOnClicked();
  // Three requests by now: the refused one, the one without a code, and the one about to succeed.
  ASSERT_EQ(count("RcWxTaskFreeWithdraw"), 3);
  answer("RcWxTaskFreeWithdraw", 200, {{"wd_total", 1}, {"ex_code", "K7QX2M9P"}});
  EXPECT_EQ(form->getCodeLabel()->getString(), "K7QX2M9P");
  EXPECT_TRUE(form->getCopyButton()->isVisible());
  // The copy button replaces the get button once a code is there, and the handler itself also
  // refuses to fetch a second one.
  EXPECT_FALSE(form->getGetButton()->isVisible());
  // The code is had: the get button never sends again.
  form->getOnClicked();
  EXPECT_EQ(count("RcWxTaskFreeWithdraw"), 3);
  // The desktop host has no clipboard: both copies say so.
  form->copyOnClicked();
  EXPECT_EQ(toasts.back(), "拷贝失败");
  // Both copies give the same message, so the list is emptied first to prove that the second one
  // spoke as well.
  toasts.clear();
  form->gzhOnClicked();
  EXPECT_EQ(toasts, (std::vector<std::string>{"拷贝失败"}));

  // In tier mode the tier's own payout goes, with its option.
  auto* tier = open<WXCashoutAlertLayer>("alert.WXCashoutAlertLayer", json{{"amount", 100}, {"opt_id", 1}});
  ASSERT_NE(tier, nullptr);
  tier->getOnClicked();
  ASSERT_EQ(count("WxWithdraw"), 1);
  EXPECT_EQ(sent.back().data, (json{{"opt_id", 1}}));
}

TEST_F(CashoutDialogsTest, HistoryListsTheOrdersNewestFirst) {
  auto* history = open<TXHisAlertLayer>("alert.TXHisAlertLayer");
  ASSERT_NE(history, nullptr);
  // The list opens with the loading text, and a failed reply leaves that text in place instead of
  // claiming there are no orders.
  EXPECT_EQ(history->getEmptyLabel()->getString(), kTXHisLoadingText);
  ASSERT_EQ(count("FetchWithdrawOrders"), 1);
  answer("FetchWithdrawOrders", 500);
  EXPECT_EQ(history->getEmptyLabel()->getString(), kTXHisLoadingText);
  // Answers the same recorded request a second time; the history has sent only one.
  answer("FetchWithdrawOrders", 200,
         {{"orders", json::array({{{"t", 2}, {"id", "9"}, {"amount", 100}, {"tp", 10}, {"status", 1}},
                                  {{"t", 1}, {"code", "CODE"}, {"amount", 30}, {"tp", 20}}})}});
  step(0.05);
  EXPECT_EQ(history->getEmptyLabel()->getString(), "");
  ASSERT_EQ(history->getOrders().size(), 2u);
  // Cells are counted from 1. The first one holds the order that came last in the reply.
  engine::Node* first = history->getGrid()->getCell(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*first, "labOrder")->getString(), "CODE");
  // An order with a code offers it for copying and shows no status. The other order has a status
  // instead, and 1 reads as a successful cash-out.
  EXPECT_TRUE(ex::findViewByName(*first, "btnCopy")->isVisible());
  EXPECT_FALSE(ex::findViewByName(*first, "labStatus")->isVisible());
  engine::Node* second = history->getGrid()->getCell(2);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*second, "labStatus")->getString(), "提现成功");

  auto* empty = open<TXHisAlertLayer>("alert.TXHisAlertLayer");
  // A good reply without any orders is what brings up the empty text. It goes to the new dialog,
  // whose request is the newest.
  answer("FetchWithdrawOrders", 200, json::object());
  EXPECT_EQ(empty->getEmptyLabel()->getString(), kTXHisEmptyText);
}

TEST_F(CashoutDialogsTest, RealNameIsCheckedBeforeItIsSent) {
  auto* attest = open<AttestAlertLayer>("alert.AttestAlertLayer", json{{"index", 1}});
  ASSERT_NE(attest, nullptr);
  EXPECT_EQ(attest->getPage(), 1);
  // The input fields belong to page 2, so the page is turned before the boxes are used.
  attest->rightBtnOnClicked();
  ASSERT_EQ(attest->getPage(), 2);
  ASSERT_NE(attest->getNameBox(), nullptr);
  struct Row {
    const char* name;
    const char* number;
    const char* toast;
  } rows[] = {{" ", "11010519491231002X", "姓名不能为空"},
              {"Li四", "11010519491231002X", "姓名必须是汉字"},
              {"李四", " ", "身份证号码不能为空"},
              {"李四", "11010519491231002", "身份号码填写错误1"},
              {"李四", "110105194912310021", "身份号码填写错误5"}};
  // The name is checked before the number, and a blank entry counts as empty. The fourth row is
  // one character short. The last has the right length but a wrong check character: the weighted
  // sum of its first 17 digits is 167, which leaves 2 when divided by 11, and that calls for X
  // instead of 1.
  for (const Row& row : rows) {
    attest->getNameBox()->setText(row.name);
    attest->getNumberBox()->setText(row.number);
    attest->save();
    EXPECT_EQ(toasts.back(), row.toast) << row.number;
  }
  EXPECT_TRUE(sent.empty());
  // A lowercase x is accepted, and the box and the request both get the uppercase form.
  attest->getNumberBox()->setText("11010519491231002x");
  attest->save();
  // The second save falls into the wait for the reply, so one request goes out.
  attest->save();
  ASSERT_EQ(count("AuthId"), 1);
  EXPECT_EQ(attest->getNumberBox()->getText(), "11010519491231002X");
  EXPECT_EQ(sent.back().data, (json{{"name", "李四"}, {"id", "11010519491231002X"}}));
  // A failed check keeps the dialog and its input and ends the wait, so the next save sends again.
  answer("AuthId", 500);
  EXPECT_EQ(top<AttestAlertLayer>(), attest);
  attest->save();
  answer("AuthId", 200);
  step(0.05);
  EXPECT_EQ(top<AttestAlertLayer>(), nullptr);
  // The number is put into the player's record only after the server has accepted it.
  EXPECT_EQ(getUserManager().getPlayerIDCard(), "11010519491231002X");
  // Opening it twice makes one.
  ASSERT_NE(alerts->showAttestAlert(1), nullptr);
  // Null means that the alert layer refused a second real-name dialog while one is open.
  EXPECT_EQ(alerts->showAttestAlert(1), nullptr);
}

TEST_F(CashoutDialogsTest, ActivityGuardsAMissingCashoutAmountAndLocksClaims) {
  RedManager& red = getRedManager();
  // The activity data is fetched and answered before the dialog opens, which then shows it at
  // once.
  red.requestFetchWumkSecondModelTaskPro();
  answer("FetchTaskFreeData", 200, {{"amount", 250}, {"end_tp", now + 3600}, {"wd_tl", 0}, {"free_task_list", json::array()}});
  // Drops the requests made during preparation, so the counts below cover the dialog alone.
  sent.clear();
  auto* activity = open<HongzuanWumkexAlert>("alert.HongzuanWumkexAlert");
  ASSERT_NE(activity, nullptr);
  // The reply above names no cash-out amount, and the dialog must still have a usable goal for its
  // progress.
  EXPECT_EQ(activity->getCashoutAmount(), 300);
  auto* value = ex::findViewByName<engine::ui::Text>(*activity->getLayout(), "Text_value");
  // Amounts are kept in hundredths: 250 shows as 2.5 and the goal of 300 as 3.
  EXPECT_EQ(value->getString(), "2.5/3");
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*activity->getLayout(), "lab_remtime")->getString(),
            "活动剩余时间：01:00:00");
  // With 250 of the needed 300 the tap ends in a notice.
  activity->cashoutOnClicked(true);
  EXPECT_EQ(toasts.back(), "红包金额不足");

  activity->claimOnClicked(5);
  // The lock covers the whole list and not just the claimed task, so a claim for another task is
  // refused while the first is out.
  activity->claimOnClicked(3);
  EXPECT_EQ(count("RcTaskFreeReward"), 1);
  answer("RcTaskFreeReward", 500);
  EXPECT_EQ(toasts.back(), "领取失败");
  // Unlike the cash-out forms, a failed claim does not release the lock.
  EXPECT_TRUE(activity->isClaimLocked());

  // The end of the activity closes the dialog and tells the lobby.
  now += 3600;
  // The end time equals now after the move. The step is a little over one second, enough for the
  // open dialog to notice it and close itself.
  step(1.05);
  EXPECT_EQ(top<HongzuanWumkexAlert>(), nullptr);
}

}  // namespace
}  // namespace app::views::testing
