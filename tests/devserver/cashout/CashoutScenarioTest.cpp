// The payout road against the development server on the same network loop: the cash-out centre
// with the server's tiers, the partner information, a host's partner binding, one payout per
// Commit however often it is tapped, the result panel, and the withdrawal in the history.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "devserver/DevServer.h"
#include "devserver/Store.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "src/app/AppToLaunch.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/views/alert/AliCashoutAlertLayer.h"
#include "src/app/views/alert/AttestAlertLayer.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/HongzuanAlertLayer.h"
#include "src/app/views/alert/HongzuanWumkexAlert.h"
#include "src/app/views/alert/TXHisAlertLayer.h"
#include "src/app/views/alert/VemoCashoutAlertLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "tests/app/FakeServices.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"
#include "junqi_source_dir.h"
#include "src/app/configs/BuildConfig.h"

namespace app::testing {
namespace {

constexpr double kWait = 5;

// The server's own parameter tables, as the launcher would have fetched them.
class ServerTables : public AppToLaunch {
 public:
  ServerTables() {
    std::ifstream in(std::string(JUNQI_SOURCE_DIR) + "/devserver/data/game_configs.json");
    tables = json::parse(in, nullptr, false);
  }
  std::optional<LaunchValue> getGameParam() override { return tables; }
  LaunchValue tables;
};

class CashoutScenarioTest : public ScenesTest {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    setAppToLaunch(std::make_unique<ServerTables>());
    gMgr().reset();
    views::registerCashoutDialogViews();

    ASSERT_TRUE(server.start([this] { return static_cast<std::int64_t>(clock->now()); }));
    ASSERT_TRUE(login());
    pid = *getUserManager().getUserData().pid;

    alerts = mvc::LayerBase::create<views::AlertRootLayer>();
    scene->addChild(alerts, 200);
    step(0.05);
  }
  void TearDown() override {
    alerts.reset();
    server.stop();
    gMgr().reset();
    setAppToLaunch(nullptr);
    ScenesTest::TearDown();
  }

  // Connects and logs in as the same device, as the login chain does.
  ::testing::AssertionResult login() {
    if (auto in = server.login("cashout-scenario-test"); !in) return in;
    const int code = ask("FetchData").value_or(0);
    if (code != 200) return ::testing::AssertionFailure() << "FetchData answered " << code;
    return ::testing::AssertionSuccess();
  }
  bool toasted(const std::string& text) const {
    return std::find(toasts->texts.begin(), toasts->texts.end(), text) != toasts->texts.end();
  }
  // Sends a request; FetchData hands its reply to the player record as the login does.
  std::optional<int> ask(const std::string& name, const json& data = json::object()) {
    std::optional<int> code;
    auto reply = [&, name](RequestBase& r) {
      code = r.getCode();
      if (name == "FetchData" && r.getCode() == 200) getUserManager().takeLoginData(r.getResponseModel());
    };
    if (!gSocketClient().sendGameServer(data, reply, name)) return std::nullopt;
    engine::net::runUntil([&] { return code.has_value(); }, kWait);
    return code;
  }
  // Runs the loop (network and frames) until the condition holds.
  bool until(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
      engine::net::runUntil([] { return false; }, 0.005);
      step(0.02);
    }
    return done();
  }
  template <class T>
  T* top() const {
    auto list = alerts->getAlertArr();
    return list.empty() ? nullptr : dynamic_cast<T*>(list.back());
  }
  void tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const auto size = node->getContentSize();
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
  }
  int withdrawals() { return static_cast<int>(server->store().withdrawals(pid).size()); }

  ScenarioServer server;
  std::shared_ptr<views::AlertRootLayer> alerts;
  app::testing::FakeToasts toasts;
  std::int64_t pid = 0;
};

TEST_F(CashoutScenarioTest, BindSubmitResultAndTheWithdrawalInTheHistory) {
  // 50 fen on the server: enough for the new player's tier of 30 fen.
  ASSERT_TRUE(server->store().credit(pid, 50, "test", static_cast<std::int64_t>(clock->now())));
  ASSERT_EQ(ask("FetchData").value_or(0), 200);
  ASSERT_EQ(getUserManager().getUserData().amount, 50);

  auto* centre = dynamic_cast<views::HongzuanAlertLayer*>(alerts->showHongzuanAlert());
  ASSERT_NE(centre, nullptr);
  ASSERT_TRUE(until([&] { return !centre->getShownIds().empty(); }));
  EXPECT_EQ(centre->getSelectedOpt(), 99);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*centre->getLayout(), "labCondition")->getString(),
            "所有要求已达成，当前可提现");

  // Alipay: the partner information comes from the server, which has no Alipay account yet.
  tapNode(ex::findViewByName(*centre->getLayout(), "btnAlipay"));
  ASSERT_TRUE(until([&] { return top<views::VemoCashoutAlertLayer>() != nullptr; }));
  auto* partner = top<views::VemoCashoutAlertLayer>();
  ASSERT_EQ(partner->getCommitKind(), views::VemoCashoutAlertLayer::CommitKind::Bind);
  EXPECT_EQ(partner->getTexts().account, "未绑定支付宝");

  // Bind through the partner app of a phone's host: Commit waits, then turns to submit.
  bridge->bindsPartner = true;
  tapNode(partner->getCommitButton());
  EXPECT_TRUE(partner->isWaiting());
  ASSERT_TRUE(until([&] { return !partner->isWaiting(); }));
  ASSERT_EQ(partner->getCommitKind(), views::VemoCashoutAlertLayer::CommitKind::Submit);
  EXPECT_EQ(withdrawals(), 0) << "the binding alone sends no payout";

  // Submit, tapped twice: one payout.
  step(0.3);
  tapNode(partner->getCommitButton());
  step(0.25);
  tapNode(partner->getCommitButton());
  ASSERT_TRUE(until([&] { return partner->isResultShown(); }));
  step(0.5);
  EXPECT_EQ(withdrawals(), 1);
  EXPECT_EQ(getUserManager().getUserData().amount, 20);
  EXPECT_EQ(centre->getRememberedCode(99), 200);

  // The history lists it.
  alerts->showTXHisAlert();
  step(0.05);
  auto* history = top<views::TXHisAlertLayer>();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(until([&] { return history->getOrders().size() == 1; }));
  engine::Node* cell = history->getGrid()->getCell(1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*cell, "labRmb")->getString(), "0.3元");
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*cell, "labTitle")->getString(), "订单号 : ");
}

TEST_F(CashoutScenarioTest, APartnerInformationLostWithTheConnectionIsAskedAgainOnTheNextTap) {
  ASSERT_TRUE(server->store().credit(pid, 50, "test", static_cast<std::int64_t>(clock->now())));
  ASSERT_EQ(ask("FetchData").value_or(0), 200);
  auto* centre = dynamic_cast<views::HongzuanAlertLayer*>(alerts->showHongzuanAlert());
  ASSERT_NE(centre, nullptr);
  ASSERT_TRUE(until([&] { return !centre->getShownIds().empty(); }));

  // The connection goes down with the request on its way: the tap fails and says why.
  tapNode(ex::findViewByName(*centre->getLayout(), "btnWechat"));
  server->dropConnections();
  ASSERT_TRUE(until([&] { return toasted("获取提现信息失败"); }));
  EXPECT_FALSE(centre->getSelType());
  EXPECT_EQ(top<views::VemoCashoutAlertLayer>(), nullptr);

  // Back online (a second connect waits out the client's limit), the next tap asks again and
  // opens the partner dialog.
  step(SocketClient::kConnectLimitSeconds + 0.1);
  ASSERT_TRUE(login());
  tapNode(ex::findViewByName(*centre->getLayout(), "btnWechat"));
  ASSERT_TRUE(until([&] { return top<views::VemoCashoutAlertLayer>() != nullptr; }));
  EXPECT_EQ(top<views::VemoCashoutAlertLayer>()->getWay(), UserManager::kVemoAuthWX);
}

// What a person types to be paid: the real name, the ID number and the payout account.
constexpr const char* kRealName = "欧阳秘名";
constexpr const char* kIdNumber = "11010519491231002X";
constexpr const char* kAccount = "secret-account@example.com";
constexpr const char* kHolder = "欧阳收款";

TEST_F(CashoutScenarioTest, RealNameThenTheActivityPayoutWriteNothingPersonalToALog) {
  if constexpr (app::kIsRelease) GTEST_SKIP() << "only a development build writes the logs this reads";
  // Every line of the debug log and of the engine's log is kept for the check at the end.
  const std::filesystem::path logs =
      std::filesystem::path(::testing::TempDir()) / ("cashout-logs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(logs);
  std::filesystem::create_directories(logs);
  AppLog::shared().reset();
  AppLog::shared().setFolderProvider([logs] { return logs.string() + "/"; });
  std::vector<std::string> lines;
  engine::setLogSink([&](engine::LogLevel, std::string_view tag, std::string_view text) {
    lines.push_back(std::string(tag) + " " + std::string(text));
  });

  // Real-name verification: the form, then the server keeps the number.
  auto* attest = dynamic_cast<views::AttestAlertLayer*>(alerts->showAttestAlert(1));
  ASSERT_NE(attest, nullptr);
  step(0.05);
  attest->rightBtnOnClicked();
  ASSERT_NE(attest->getNameBox(), nullptr);
  attest->getNameBox()->setText(kRealName);
  attest->getNumberBox()->setText(kIdNumber);
  attest->save();
  ASSERT_TRUE(until([&] { return top<views::AttestAlertLayer>() == nullptr; }));
  EXPECT_EQ(getUserManager().getPlayerIDCard(), kIdNumber);
  EXPECT_EQ(server->store().account(pid)->idCard, kIdNumber);

  // The no-threshold activity has reached its sum: its Alipay form pays it out once.
  ASSERT_TRUE(server->store().bump(pid, devserver::AccountCounter::FreeAmount, 300));
  // The lobby has the activity's data from the login before its button can be tapped.
  getRedManager().requestFetchWumkSecondModelTaskPro();
  ASSERT_TRUE(until([&] { return getRedManager().getWumkSecondRdAmount() == 300; }));
  ASSERT_GT(getRedManager().getLeftTimeOfActivity(), 0);
  auto* activity = dynamic_cast<views::HongzuanWumkexAlert*>(alerts->showHongBaoWumkNewAlert(json::object()));
  ASSERT_NE(activity, nullptr);
  ASSERT_TRUE(until([&] { return activity->getOwnAmount() == 300 && activity->getCashoutAmount() == 300; }));
  activity->cashoutOnClicked(false);
  step(0.05);
  auto* form = top<views::AliCashoutAlertLayer>();
  ASSERT_NE(form, nullptr);
  form->getAccountBox()->setText(kAccount);
  form->getNameBox()->setText(kHolder);
  tapNode(form->getCommitButton());
  tapNode(form->getCommitButton());
  ASSERT_TRUE(until([&] { return top<views::AliCashoutRetAlertLayer>() != nullptr; }));
  EXPECT_EQ(withdrawals(), 1);
  EXPECT_EQ(server->store().withdrawals(pid).at(0).amount, 300);

  // The history shows it.
  alerts->showTXHisAlert();
  step(0.05);
  auto* history = top<views::TXHisAlertLayer>();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(until([&] { return history->getOrders().size() == 1; }));
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*history->getGrid()->getCell(1), "labRmb")->getString(), "3元");

  // Nothing personal in any log line or file.
  engine::setLogSink({});
  AppLog::shared().reset();
  AppLog::shared().setFolderProvider({});
  for (const auto& entry : std::filesystem::directory_iterator(logs)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) lines.push_back(entry.path().filename().string() + ": " + line);
  }
  // The requests that carried them were logged, by name.
  for (const char* request : {"AuthId", "RcAliPayTaskFreeWithdraw"})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(request) != std::string::npos; }))
        << request << " is in no log line";
  for (const std::string& line : lines)
    for (const char* secret : {kRealName, kIdNumber, kAccount, kHolder, "11010519491231002"})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  std::filesystem::remove_all(logs);
}

TEST_F(CashoutScenarioTest, TheServerEnforcesTheTierRequirementsItself) {
  // A payout the client would have refused is refused by the server too, naming the tier.
  ASSERT_TRUE(server->store().credit(pid, 500, "test", static_cast<std::int64_t>(clock->now())));
  std::optional<int> code;
  json data;
  ASSERT_TRUE(gSocketClient().sendGameServer(
      json{{"opt_id", 1}, {"tk", "000"}, {"tuid", "000"}, {"wd_type", "20000"}},
      [&](RequestBase& r) {
        code = r.getCode();
        data = r.getResponseModel();
      },
      "VemoWithdraw"));
  ASSERT_TRUE(engine::net::runUntil([&] { return code.has_value(); }, kWait));
  EXPECT_EQ(*code, 715);
  EXPECT_EQ(data.at("opt").at("opt_id"), 1);
  EXPECT_EQ(withdrawals(), 0);

  // With the level and the matches of tiers 1 and 2, only the real-name gate above 1 yuan is left:
  // 100 fen needs no verified ID, 500 fen does.
  const auto now = static_cast<std::int64_t>(clock->now());
  for (int i = 0; i < 12; ++i) {
    std::optional<std::int64_t> match = server->store().createMatch(pid, 1, now);
    ASSERT_TRUE(match);
    devserver::Settlement won;
    won.result = 1;
    won.newLevel = 6;
    ASSERT_TRUE(server->store().settleMatch(*match, won, now));
  }
  auto payout = [&](int opt) {
    std::optional<int> answer;
    EXPECT_TRUE(gSocketClient().sendGameServer(
        json{{"opt_id", opt}, {"tk", "000"}, {"tuid", "000"}, {"wd_type", "20000"}},
        [&](RequestBase& r) { answer = r.getCode(); }, "VemoWithdraw"));
    EXPECT_TRUE(engine::net::runUntil([&] { return answer.has_value(); }, kWait));
    return answer.value_or(0);
  };
  EXPECT_EQ(payout(1), 200);
  ASSERT_TRUE(server->store().credit(pid, 100, "test", now));  // 500 fen again
  EXPECT_EQ(payout(2), 715);
  EXPECT_EQ(withdrawals(), 1);
  ASSERT_TRUE(server->store().setIdentity(pid, "张三", "11010519491231002X"));
  EXPECT_EQ(payout(2), 200);
  EXPECT_EQ(withdrawals(), 2);
}

}  // namespace
}  // namespace app::testing
