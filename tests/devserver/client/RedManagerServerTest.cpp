// The red-packet manager against the development server on the same network loop: withdraw
// tiers built from the player's group or group "a", refused below each requirement and paid
// above it, the box's recovery and the wheel's
// sectors as the server decides them, and the compensation packet and red-packet pieces under
// the server's day limits. The client's balance is checked against the server's account after
// every payment. The server's clock is stepped, never waited for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/Store.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Director.h"
#include "junqi_source_dir.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameRandom.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"

namespace app {
namespace {

using Value = nlohmann::ordered_json;
constexpr double kWait = 5;

Value readJson(const std::string& path) {
  std::ifstream in(path);
  return Value::parse(in);
}

// Tiers with one requirement each, so every requirement is refused and met on its own.
Value withdrawRows() {
  auto row = [](int opt, int n, int amount, Value extra = Value::object()) {
    Value r = {{"group_tag", "a"}, {"opt_id", opt}, {"wd_total", n}, {"amount", amount}};
    r.update(extra);
    return r;
  };
  return Value::array({
      row(1, 1, 10, {{"level_limit", 2}}),
      row(2, 1, 10, {{"match_total_limit", 3}}),
      row(2, 2, 20, {{"match_total_limit", 3}}),
      row(3, 1, 10, {{"sign_total_limit", 1}}),
      row(4, 1, 10, {{"ad_total_limit", 3}}),
      row(5, 1, 101),  // above 1 yuan: the real-name gate
      row(6, 1, 10, {{"invite_limit", {{"child_total", 1}, {"match_total", 1}}}}),
      row(99, 1, 10),
      row(99, 2, 10),  // a second row the new-user tier never reaches
      row(97, 1, 300),  // the no-threshold activity's cash-out amount
  });
}

class TablesLauncher : public AppToLaunch {
 public:
  std::optional<LaunchValue> getGameParam() override { return tables; }
  LaunchValue tables;
};

class RedServerTest : public ::testing::Test, public MsgTarget {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    gMgr().reset();
    replies.emplace();

    // One set of tables for both sides, as the launcher hands the server's to the game.
    const std::string packaged = std::string(JUNQI_SOURCE_DIR) + "/devserver/data/";
    tables = readJson(packaged + "game_configs.json");
    tables["withdraw_opt"] = withdrawRows();
    std::filesystem::create_directories(tablesDir);
    for (const char* f : {"server.json", "cust_datas.json"})
      std::filesystem::copy_file(packaged + f, tablesDir + "/" + f, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(tablesDir + "/game_configs.json") << tables.dump();
    auto launcher = std::make_unique<TablesLauncher>();
    launcher->tables = tables;
    setAppToLaunch(std::move(launcher));

    devserver::ServerOptions options;
    options.memory = true;
    options.tablesDir = tablesDir;
    options.clock = [this] { return now; };
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(engine::net::ioContextForTests(), &error)) << error;
    socket().setTimeSource([this] { return now; });
  }

  void TearDown() override {
    red.reset();
    child.reset();
    socket().close(true);
    if (server) server->stop();
    engine::net::runUntil([] { return false; }, 0.02);
    unregAllMsg(*this);
    replies.reset();
    setAppToLaunch(nullptr);
    gMgr().reset();
    services.reset();
    std::filesystem::remove_all(tablesDir);
    engine::Director::getInstance().reset();
  }

  SocketClient& socket() { return services->socket(); }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server->wsPort()) + "/"; }

  bool open(SocketClient& client) {
    engine::Director::getInstance().runFor(SocketClient::kConnectLimitSeconds);
    bool opened = false;
    if (!client.connect(url(), [&] { opened = true; })) return false;
    return engine::net::runUntil([&] { return opened; }, kWait);
  }

  struct Answer {
    int code = 0;
    Value data;
  };
  std::optional<Answer> ask(SocketClient& client, const std::string& name, const Value& data = Value::object()) {
    std::optional<Answer> answer;
    auto reply = [&](RequestBase& r) {
      answer = Answer{r.getCode(), r.getResponseModel().is_object() ? r.getResponseModel() : Value::object()};
    };
    if (!client.sendGameServer(data, reply, name)) return std::nullopt;
    engine::net::runUntil([&] { return answer.has_value(); }, kWait);
    return answer;
  }
  std::optional<Answer> ask(const std::string& name, const Value& data = Value::object()) {
    return ask(socket(), name, data);
  }

  // Auth, Switch, FetchData; the FetchData reply.
  Value loginOn(SocketClient& client, const std::string& udid) {
    Value auth = {{"t", 0}, {"svr_ticket", ""}, {"udid", udid}, {"idfa", ""}, {"channel", 997},
                  {"ver", "t.1.0.1.100001"}, {"isp", 0}, {"phone", "Simulator|Mac|1136*640"}, {"net_state", 1}};
    EXPECT_TRUE(open(client));
    auto a = ask(client, "Auth", auth);
    EXPECT_TRUE(a && a->code == NetCode::OK);
    auto s = ask(client, "Switch");
    EXPECT_TRUE(s && s->code == NetCode::OK);
    auto f = ask(client, "FetchData");
    EXPECT_TRUE(f && f->code == NetCode::OK);
    return f ? f->data : Value::object();
  }

  // The player's login, handed over as the login chain does.
  void login() {
    Value data = loginOn(socket(), "red-server-test");
    pid = data["player"]["pid"];
    getUserManager().setUserData(data["player"]);
    if (!red) {
      listenAll();
      RedServices s;
      s.random = std::make_shared<game::SeededGameRandom>(20261228);
      s.now = [this] { return now; };
      s.awards = &awards;
      s.matchTotal = [this] { return matchTotal; };
      red = std::make_unique<RedManager>(s);
      red->init();
    }
    const Value& match = data["match"];
    matchTotal = match["match_total"];
    red->setDelayAmountGotCount(match["d_rc_delay_a_tl"]);
    red->setAmountChessGotCount(match["d_rc_chess_a_total"]);
    red->setRdBoxData(data.value("amount_box", Value()));
    red->setRdDrawData(data.value("luck_draw", Value()));
  }

  void listenAll() {
    for (const char* name : {"responseVemoCashout", "responseRecvRegRw", "responseRecRdBoxRw", "responseRecRdDrawRw",
                             "responseGetRdBoxData", "responseRecMatchDelayAmount", "responseRecAmountChessRw",
                             "responseRedPacketPullData", "responseRedPacketOrders", "responseFetchWumkSecondTask",
                             "responseGetWumkSecondReward", "responseWxCashout"})
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
  }

  // Runs a request of the manager and waits for its broadcast.
  Value await(const std::function<bool()>& send) {
    bus.clear();
    EXPECT_TRUE(send());
    EXPECT_TRUE(engine::net::runUntil([&] { return !bus.empty(); }, kWait));
    return bus.empty() ? Value() : bus.back().second;
  }

  void video(int position) {
    auto a = ask("OpenAd", {{"positionId", position}});
    ASSERT_TRUE(a && a->code == NetCode::OK);
  }

  // A match won and settled; the settlement's balance reaches the record as the game manager's does.
  void winMatch(SocketClient& client, bool own = true) {
    auto opened = ask(client, "RtOpenMatch", {{"room_id", 1}});
    ASSERT_TRUE(opened && opened->code == NetCode::OK);
    auto done = ask(client, "RtCompleteMatch", {{"result", 1}, {"match_id", opened->data["match_id"]}, {"reason", 1}});
    ASSERT_TRUE(done && done->code == NetCode::OK);
    if (own) {
      getUserManager().updUserProperty(done->data);
      matchTotal = done->data["match_total"];
    }
  }

  std::int64_t serverBalance() { return server->store().account(pid)->amount; }
  std::int64_t clientBalance() { return getUserManager().getUserData().amount; }

  std::int64_t now = 1700000000;
  std::int64_t pid = 0;
  int matchTotal = 0;
  Value tables;
  const std::string tablesDir =
      (std::filesystem::temp_directory_path() / ("junqi-red-tables-" + std::to_string(::getpid()))).string();
  std::vector<std::string> toasts;
  std::vector<std::string> layerToasts;
  app::testing::InFront<Toasts, app::testing::LayerToastsApart> shownToasts{toasts, layerToasts};
  std::optional<app::testing::FakeReplies> replies;
  std::vector<std::pair<std::string, Value>> bus;
  app::testing::QuietLog quiet;
  app::testing::TempWritableDir writable;
  app::testing::TestServices services;
  std::unique_ptr<devserver::DevServer> server;
  std::unique_ptr<SocketClient> child;
  AdAwardRegistry awards;
  std::unique_ptr<RedManager> red;
};

TEST_F(RedServerTest, WithdrawalsAreRefusedBelowEachRequirementAndPaidAboveIt) {
  login();
  video(92);
  Value reg = await([&] { return red->requestRegisterRw(); });
  ASSERT_EQ(reg["code"], 200);
  EXPECT_EQ(clientBalance(), 100);

  struct Case {
    const char* requirement;
    int opt;
    std::function<void()> meet;
    int nextAmount;  // the tier's amount after the payout; -1: used up
  };
  const Case cases[] = {
      {"videos watched", 4, [&] { video(105); video(105); }, -1},
      {"matches played", 2, [&] { for (int i = 0; i < 3; ++i) winMatch(socket()); }, 20},
      {"level", 1, [&] { for (int i = 0; i < 2; ++i) winMatch(socket()); }, -1},
      {"sign-ins", 3, [&] {
         video(98);
         auto s = ask("GetSignReward");
         ASSERT_TRUE(s && s->code == NetCode::OK);
         getUserManager().updUserProperty({{"amount", s->data["amount"]}});
       }, -1},
      {"real name", 5, [&] {
         auto a = ask("AuthId", {{"name", "张三"}, {"id", "11010519491231002X"}});
         ASSERT_TRUE(a && a->code == NetCode::OK);
       }, -1},
      {"invited friends", 6, [&] {
         auto code = ask("FetchInviteData");
         ASSERT_TRUE(code && code->code == NetCode::OK);
         child = std::make_unique<SocketClient>();
         child->setTimeSource([this] { return now; });
         loginOn(*child, "red-server-test-friend");
         auto accepted = ask(*child, "AcceptInvite", {{"invite_code", code->data["code"]}});
         ASSERT_TRUE(accepted && accepted->code == NetCode::OK);
         winMatch(*child, false);
       }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requirement);
    const std::int64_t before = clientBalance();
    const Value record = *red->getCwdData(c.opt);
    toasts.clear();
    Value refused = await([&] { return red->requestVemoCashout(c.opt, 20000); });
    EXPECT_EQ(refused["code"], 715);
    EXPECT_EQ(refused["data"]["opt"]["opt_id"], c.opt);  // the centre remembers the code per tier
    EXPECT_EQ(toasts, std::vector<std::string>{"提现失败(code=715)"});
    EXPECT_EQ(clientBalance(), before);
    EXPECT_EQ(serverBalance(), before);
    EXPECT_EQ(*red->getCwdData(c.opt), record);

    c.meet();
    const std::int64_t ready = clientBalance();
    ASSERT_EQ(ready, serverBalance());
    Value paid = await([&] { return red->requestVemoCashout(c.opt, 20000); });
    ASSERT_EQ(paid["code"], 200);
    EXPECT_EQ(clientBalance(), ready - record["amount"].get<std::int64_t>());
    EXPECT_EQ(clientBalance(), serverBalance());
    if (c.nextAmount < 0) EXPECT_EQ((*red->getCwdData(c.opt))["level_limit"], -1);
    else EXPECT_EQ((*red->getCwdData(c.opt))["amount"], c.nextAmount);
  }

  // The new-user tier: once it paid, the record follows the server.
  EXPECT_EQ(getUserManager().getUserData().onceOpt, 0);
  ASSERT_EQ(await([&] { return red->requestVemoCashout(99, 20001); })["code"], 200);
  Value pulled = await([&] { return red->requestRedPacketPullData(); });
  ASSERT_EQ(pulled["code"], 200);
  EXPECT_EQ(getUserManager().getUserData().onceOpt, 1);
  EXPECT_EQ(clientBalance(), serverBalance());
  // The centre shows it no more, and the server pays it no more, though the table has more rows
  // for it.
  const std::int64_t paidOnce = clientBalance();
  toasts.clear();
  EXPECT_EQ(await([&] { return red->requestVemoCashout(99, 20001); })["code"], 202);
  EXPECT_EQ(toasts, std::vector<std::string>{"提现失败(code=202)"});
  EXPECT_EQ(clientBalance(), paidOnce);
  EXPECT_EQ(serverBalance(), paidOnce);

  Value orders = await([&] { return red->requestRedPacketOrders(); });
  EXPECT_EQ(orders["data"]["orders"].size(), 7u);
}

// Both sides build the tiers from the rows of the player's group, or from group "a" when the
// group has none; the server pays the tier the client shows and both advance to its next row.
TEST_F(RedServerTest, TiersComeFromThePlayersGroupElseFromGroupAOnBothSides) {
  auto row = [](const char* group, int opt, int n, int amount) {
    return Value{{"group_tag", group}, {"opt_id", opt}, {"wd_total", n}, {"amount", amount}};
  };
  struct Case {
    const char* what;
    Value rows;
    int opt;
    int amount;
    int nextAmount;
  };
  const Case cases[] = {
      {"rows of its own", Value::array({row("a", 1, 1, 10), row("a", 1, 2, 20), row("b", 7, 1, 30), row("b", 7, 2, 40)}),
       7, 30, 40},
      {"none of its own", Value::array({row("a", 1, 1, 10), row("a", 1, 2, 20)}), 1, 10, 20},
  };
  const std::string packaged = std::string(JUNQI_SOURCE_DIR) + "/devserver/data/";
  Value settings = readJson(packaged + "server.json");
  settings["player"]["group_tag"] = "b";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A server whose new players join group "b", on these rows; the game reads the same tables.
    red.reset();
    socket().close(true);
    server->stop();
    tables["withdraw_opt"] = c.rows;
    std::ofstream(tablesDir + "/game_configs.json") << tables.dump();
    std::ofstream(tablesDir + "/server.json") << settings.dump();
    auto launcher = std::make_unique<TablesLauncher>();
    launcher->tables = tables;
    setAppToLaunch(std::move(launcher));
    gMgr().reset();
    devserver::ServerOptions options;
    options.memory = true;
    options.tablesDir = tablesDir;
    options.clock = [this] { return now; };
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(engine::net::ioContextForTests(), &error)) << error;

    login();
    ASSERT_EQ(getUserManager().getGroupTag(), "b");
    std::vector<int> shown;
    for (const Value& tier : red->getCwdDatas()) shown.push_back(tier.value("opt_id", 0));
    EXPECT_EQ(shown, std::vector<int>{c.opt});
    ASSERT_NE(red->getCwdData(c.opt), nullptr);
    EXPECT_EQ((*red->getCwdData(c.opt))["amount"], c.amount);
    video(92);
    ASSERT_EQ(await([&] { return red->requestRegisterRw(); })["code"], 200);
    const std::int64_t before = clientBalance();
    ASSERT_EQ(await([&] { return red->requestVemoCashout(c.opt, 20000); })["code"], 200);
    EXPECT_EQ(clientBalance(), before - c.amount);
    EXPECT_EQ(clientBalance(), serverBalance());
    EXPECT_EQ((*red->getCwdData(c.opt))["amount"], c.nextAmount);
  }
}

TEST_F(RedServerTest, BoxComesBackAfterItsRecoveryTimeAndTheWheelStopsWhereTheServerSays) {
  login();
  ASSERT_TRUE(red->getRdBoxData());
  const int openings = (*red->getRdBoxData())["count"];
  ASSERT_GT(openings, 0);
  EXPECT_EQ((*red->getRdBoxData())["endTp"], -1);

  for (int i = 0; i < openings; ++i) {
    SCOPED_TRACE(i);
    video(101);
    const std::int64_t before = clientBalance();
    Value box = await([&] { return red->requestRecRdBoxRw(); });
    ASSERT_EQ(box["code"], 200);
    const std::int64_t paid = box["data"]["items"][0]["count"];
    EXPECT_EQ(clientBalance(), before + paid);
    EXPECT_EQ(clientBalance(), serverBalance());
    EXPECT_EQ((*red->getRdBoxData())["count"], openings - i - 1);
    // Cooling down: the server refuses and nothing changes.
    if (i + 1 < openings) {
      video(101);
      toasts.clear();
      Value cooling = await([&] { return red->requestRecRdBoxRw(); });
      EXPECT_EQ(cooling["code"], 532);
      EXPECT_EQ(cooling["data"]["items"], Value::array());
      EXPECT_EQ(toasts, std::vector<std::string>{"领取红包宝箱奖励失败(code=532)"});
      now = (*red->getRdBoxData())["rcEndTp"].get<std::int64_t>();
    }
  }
  const std::int64_t rcEndTp = (*red->getRdBoxData())["rcEndTp"];
  EXPECT_EQ((*red->getRdBoxData())["recoverTime"], rcEndTp + red->getRecoverTime());

  // One second before the recovery the login brings no opening back; one second after, one.
  now = rcEndTp + red->getRecoverTime() - 1;
  socket().close(true);
  login();
  EXPECT_EQ((*red->getRdBoxData())["count"], 0);
  now += 2;
  socket().close(true);
  login();
  EXPECT_EQ((*red->getRdBoxData())["count"], 1);
  video(101);
  EXPECT_EQ(await([&] { return red->requestRecRdBoxRw(); })["code"], 200);

  // Every spin stops on a sector of the player's rows and pays that sector's amount.
  std::map<int, int> sectors;
  for (const Value& row : red->getRdDrawConfig()) sectors[row["index"]] = row["reward_list"][0]["count"];
  ASSERT_EQ(sectors.size(), 8u);
  const int spins = red->getRdDrawData()["count"];
  ASSERT_GT(spins, 0);
  for (int i = 0; i < spins; ++i) {
    SCOPED_TRACE(i);
    video(100);
    const std::int64_t before = clientBalance();
    Value spin = await([&] { return red->requestRecRdDrawRw(); });
    ASSERT_EQ(spin["code"], 200);
    const int index = spin["data"]["index"];
    ASSERT_TRUE(sectors.count(index)) << index;
    EXPECT_EQ(spin["data"]["items"][0]["count"], sectors[index]);
    EXPECT_EQ(clientBalance(), before + sectors[index]);
    EXPECT_EQ(clientBalance(), serverBalance());
    now = red->getRdDrawData()["rcEndTp"].get<std::int64_t>();
  }
  video(100);
  Value none = await([&] { return red->requestRecRdDrawRw(); });
  EXPECT_EQ(none["code"], 531);
  EXPECT_EQ(none["data"], (Value{{"index", 0}, {"items", Value::array()}}));
}

TEST_F(RedServerTest, CompensationAndPiecePacketsStopAtTheServersDayLimits) {
  login();
  for (int i = 0; i < 5; ++i) winMatch(socket());
  const int delayLimit = gMgr().getSettingParam("match", "d_rc_delay_amount_max_total", 0);
  const int pieceLimit = gMgr().getSettingParam("match", "d_rc_amount_chess_max_total", 0);
  ASSERT_GT(delayLimit, 0);
  ASSERT_GT(pieceLimit, 0);

  // The same seed draws the same plans and pieces.
  auto draws = [&](std::uint32_t seed) {
    RedServices s;
    s.random = std::make_shared<game::SeededGameRandom>(seed);
    s.awards = &awards;
    s.matchTotal = [this] { return matchTotal; };
    RedManager m(s);
    m.init();
    std::vector<Value> out;
    for (int i = 0; i < 20; ++i) {
      std::vector<int> ids = m.getAmountChessIds();
      out.push_back(m.getMatchDelayData().value_or(Value()));
      out.push_back(Value(ids));
    }
    return out;
  };
  EXPECT_EQ(draws(5), draws(5));

  for (int got = 0; got < delayLimit; ++got) {
    SCOPED_TRACE(got);
    // A plan comes at the trigger rate while today's packets are below the server's limit.
    std::optional<Value> plan;
    for (int tries = 0; tries < 200 && !plan; ++tries) plan = red->getMatchDelayData();
    ASSERT_TRUE(plan);
    EXPECT_GE((*plan)["moveNum"], 10);
    video(104);
    Value packet = await([&] { return red->requestRecMatchDelayAmount(); });
    ASSERT_EQ(packet["code"], 200);
    EXPECT_EQ(TodayManager::shared().getValueForKey(RedManager::kDelayRedGotCount, 0), got + 1);
    EXPECT_EQ(clientBalance(), serverBalance());
  }
  for (int tries = 0; tries < 50; ++tries) EXPECT_FALSE(red->getMatchDelayData());
  video(104);
  EXPECT_EQ(await([&] { return red->requestRecMatchDelayAmount(); })["code"], 2011);

  int pieces = 0;
  while (pieces < pieceLimit) {
    std::vector<int> ids = red->getAmountChessIds();
    ASSERT_FALSE(ids.empty());
    ASSERT_LE(pieces + static_cast<int>(ids.size()), pieceLimit);
    for (int id : ids) {
      EXPECT_GT(id, 16);
      video(108);
      Value packet = await([&] { return red->requestRecAmountChessRw(); });
      ASSERT_EQ(packet["code"], 200);
      ++pieces;
      EXPECT_EQ(TodayManager::shared().getValueForKey(RedManager::kAmountRedGotCount, 0), pieces);
    }
  }
  EXPECT_TRUE(red->getAmountChessIds().empty());
  video(108);
  Value refused = await([&] { return red->requestRecAmountChessRw(); });
  EXPECT_EQ(refused["code"], 2012);
  EXPECT_EQ(refused["data"]["items"], Value::array());
  EXPECT_EQ(clientBalance(), serverBalance());

  // The next login hands the server's counts over again.
  socket().close(true);
  TodayManager::shared().setValueForKey(RedManager::kAmountRedGotCount, 0);
  login();
  EXPECT_EQ(TodayManager::shared().getValueForKey(RedManager::kAmountRedGotCount, 0), pieceLimit);
  EXPECT_EQ(TodayManager::shared().getValueForKey(RedManager::kDelayRedGotCount, 0), delayLimit);
}

// The no-threshold activity on the server's clock and tables: each group shows its next step,
// a claim raises the activity's own amount and never the balance, and the cash-out is refused
// below the amount of tier 97 and paid once above it.
TEST_F(RedServerTest, TheNoThresholdActivityRaisesItsOwnAmountAndPaysOutOnce) {
  login();
  const std::int64_t registered = now;
  const std::int64_t length = gMgr().getSettingParam("wd_free_task", "activity_tger_expire_sec", 0);
  ASSERT_GT(length, 0);
  // Before the first reply the setting's value is the end, long past.
  EXPECT_EQ(red->getLeftTimeOfActivity(), 0);
  EXPECT_EQ(red->getWumkSecondRdUnreadNum(), 0);
  ASSERT_EQ(await([&] { return red->requestFetchWumkSecondModelTaskPro(); })["code"], 200);
  EXPECT_EQ(red->getEndTimeOfActivity(), registered + length);
  EXPECT_EQ(red->getLeftTimeOfActivity(), length);
  EXPECT_EQ(red->getWumkSecondRdMaxTX(), 300);
  auto shownSteps = [&] {
    std::map<int, int> steps;
    for (const Value& row : red->loadWumkSecondRdConfi()) steps[row["group"]] = row["lv"];
    return steps;
  };
  EXPECT_EQ(shownSteps(), (std::map<int, int>{{2, 1}, {3, 1}, {5, 1}}));
  EXPECT_EQ(red->getWumkSecondRdUnreadNum(), 0);

  auto claim = [&](int group) { return await([&] { return red->requestGetWumkTaskReward(group); }); };
  auto videos = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto a = ask("OpenAd", {{"positionId", 105}});  // a video that pays nothing
      ASSERT_TRUE(a && a->code == NetCode::OK);
      getUserManager().updUserProperty({{"ad_total", a->data["ad_total"]}});
    }
  };
  // A step not reached is refused by the server; the dialog shows its own toast, this side none.
  Value early = claim(2);
  EXPECT_EQ(early["code"], 602);
  EXPECT_EQ(early["data"], Value::object());
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(red->getWumkSecondRdAmount(), 0);

  struct Step {
    int group;
    std::function<void()> reach;
    int lv;
    std::int64_t amount;  // the activity's amount after the claim
  };
  const Step steps[] = {
      {2, [&] { videos(5); }, 1, 50},
      {3, [&] { for (int i = 0; i < 3; ++i) winMatch(socket()); }, 1, 100},
      {5, [&] {
         video(98);
         auto signed_ = ask("GetSignReward");
         ASSERT_TRUE(signed_ && signed_->code == NetCode::OK);
         getUserManager().updUserProperty({{"amount", signed_->data["amount"]}, {"sign_total", signed_->data["sign_total"]}});
       }, 1, 150},
      {2, [&] { videos(10); }, 2, 230},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.group);
    // Cashed out below the amount: refused with its toast, nothing moves.
    toasts.clear();
    Value refused = await([&] { return red->requestActivityWxCashout(); });
    EXPECT_EQ(refused["code"], 104);
    EXPECT_EQ(toasts, std::vector<std::string>{"微信提现失败(code=104)"});
    EXPECT_EQ(red->getWumkSecondRdState(), 0);
    toasts.clear();

    step.reach();
    const std::int64_t cash = clientBalance();
    EXPECT_EQ(red->getWumkSecondRdUnreadNum(), 1);
    Value paid = claim(step.group);
    ASSERT_EQ(paid["code"], 200);
    EXPECT_EQ(paid["data"]["group"], step.group);
    EXPECT_EQ(red->getWumkSecondRdAmount(), step.amount);
    EXPECT_EQ(red->getWumkSecondRdLevelWith(step.group), step.lv);
    EXPECT_EQ(shownSteps().count(step.group) ? shownSteps()[step.group] : 0, step.lv + 1);
    // The activity's amount is not cash.
    EXPECT_EQ(clientBalance(), cash);
    EXPECT_EQ(clientBalance(), serverBalance());
  }
  // Ten matches in all reach the second step of group 3, and the amount reaches the cash-out.
  for (int i = 0; i < 7; ++i) winMatch(socket());
  ASSERT_EQ(claim(3)["code"], 200);
  ASSERT_GE(red->getWumkSecondRdAmount(), red->getWumkSecondRdMaxTX());

  const std::int64_t cash = clientBalance();
  Value out = await([&] { return red->requestActivityWxCashout(); });
  ASSERT_EQ(out["code"], 200);
  EXPECT_FALSE(out["data"].value("ex_code", std::string()).empty());
  EXPECT_EQ(red->getWumkSecondRdState(), 1);
  EXPECT_EQ(clientBalance(), cash);
  EXPECT_EQ(serverBalance(), cash);
  // Once only, and the activity takes no claims after it.
  toasts.clear();
  EXPECT_EQ(await([&] { return red->requestActivityWxCashout(); })["code"], 15003);
  EXPECT_EQ(toasts, std::vector<std::string>{"微信提现失败(code=15003)"});
  videos(25);
  EXPECT_EQ(claim(2)["code"], 530);
  ASSERT_EQ(await([&] { return red->requestFetchWumkSecondModelTaskPro(); })["code"], 200);
  EXPECT_EQ(red->getWumkSecondRdState(), 1);
  EXPECT_EQ(clientBalance(), serverBalance());
  EXPECT_EQ(server->store().ledgerSum(pid), serverBalance());
}

TEST_F(RedServerTest, ARewardWithoutAFinishedVideoIsRefusedAndChangesNothing) {
  login();
  const std::int64_t before = clientBalance();
  Value reg = await([&] { return red->requestRegisterRw(); });
  EXPECT_EQ(reg["code"], 700);
  EXPECT_EQ(reg["data"], Value::object());
  EXPECT_EQ(toasts, std::vector<std::string>{"新人红包领取失败(code=700)"});
  EXPECT_EQ(clientBalance(), before);
  EXPECT_EQ(serverBalance(), before);
}

}  // namespace
}  // namespace app
