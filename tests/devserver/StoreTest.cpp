#include <unistd.h>

#include <filesystem>

#include "DevServerFixture.h"
#include "devserver/Options.h"
#include "devserver/Store.h"

namespace dstest {
namespace {

namespace fs = std::filesystem;

class RestartTest : public DevServerTest {
 protected:
  void SetUp() override {
    file = fs::temp_directory_path() / ("junqi-devserver-" + std::to_string(::getpid()) + ".sqlite");
    fs::remove(file);
  }
  void TearDown() override {
    DevServerTest::TearDown();
    fs::remove(file);
  }
  devserver::ServerOptions onFile() {
    devserver::ServerOptions o;
    o.memory = false;
    o.dataFile = file.string();
    return o;
  }
  fs::path file;
};

TEST_F(RestartTest, AccountsBalancesAndMatchesSurviveARestart) {
  startServer(onFile());
  json before;
  int64_t openMatch = 0;
  {
    auto c = client();
    c->login("restart-device");
    auto open = c->request("RtOpenMatch", {{"room_id", 1}});
    c->request("RtCompleteMatch", {{"result", 1}, {"match_id", open->data["match_id"]}, {"reason", 1}});
    c->request("OpenAd");
    openMatch = c->request("RtOpenMatch", {{"room_id", 3}})->data["match_id"];
    before = c->request("FetchData")->data;
  }
  server->stop();
  server.reset();

  startServer(onFile());
  auto c = client();
  auto after = c->login("restart-device");
  ASSERT_TRUE(after);
  ASSERT_EQ(after->code, 0);
  for (const char* key : {"pid", "amount", "exp", "level", "ad_total", "reg_tp", "add_amount_total"})
    EXPECT_EQ(after->data["player"][key], before["player"][key]) << key;
  EXPECT_EQ(after->data["match"]["match_total"], 1);
  EXPECT_EQ(after->data["match"]["match_status"], 1);
  EXPECT_EQ(after->data["match"]["match_id"], openMatch);
  // The match left open before the restart settles once, and only once.
  EXPECT_EQ(c->request("RtCompleteMatch", {{"result", -1}, {"match_id", openMatch}, {"reason", -1}})->code, 0);
  EXPECT_EQ(c->request("RtCompleteMatch", {{"result", -1}, {"match_id", openMatch}, {"reason", -1}})->code, 110);
}

TEST_F(RestartTest, RewardsVideosMailsAndOrdersSurviveARestart) {
  startServer(onFile());
  int64_t mailId = 0;
  {
    auto c = client();
    c->login("restart-rewards");
    ASSERT_EQ(c->request("ChangeName", {{"name", "老兵"}})->code, 0);
    ASSERT_EQ(c->request("OpenAd", {{"positionId", 92}})->code, 0);
    ASSERT_EQ(c->request("RcNewPlayerAmount")->code, 0);
    ASSERT_EQ(c->request("OpenAd", {{"positionId", 98}})->code, 0);
    ASSERT_EQ(c->request("GetSignReward")->code, 0);
    ASSERT_EQ(c->request("OpenAd", {{"positionId", 101}})->code, 0);  // left pending
    ASSERT_EQ(c->request("WxWithdraw", {{"opt_id", 99}})->code, 0);
    auto mails = c->request("FetchMails");
    ASSERT_TRUE(mails);
    for (const auto& m : mails->data["mails"])
      if (!m["attachment"].empty()) mailId = m["id"];
    ASSERT_EQ(c->request("RcMailAttachment", {{"mail_id", mailId}})->code, 0);
  }
  server->stop();
  server.reset();

  startServer(onFile());
  auto c = client();
  auto after = c->login("restart-rewards");
  ASSERT_EQ(after->code, 0);
  EXPECT_EQ(after->data["player"]["name"], "老兵");
  EXPECT_EQ(after->data["player"]["new_amount_flag"], 1);
  EXPECT_EQ(after->data["player"]["sign_total"], 1);
  EXPECT_EQ(c->request("OpenAd", {{"positionId", 98}})->code, 0);
  EXPECT_EQ(c->request("GetSignReward")->code, 510);
  EXPECT_EQ(c->request("GetAmountBoxReward")->code, 0);  // the video reported before the restart
  EXPECT_EQ(c->request("RcMailAttachment", {{"mail_id", mailId}})->code, 401);
  EXPECT_EQ(c->request("FetchWithdrawOrders")->data["orders"].size(), 1u);
  for (const auto& opt : listOf(*c, "FetchWithdrawData", "opts"))
    if (opt["opt_id"] == 99) EXPECT_EQ(opt["wd_total"], 1);
}

TEST(StoreTest, SchemaIsMigratedOnceAndLedgerMatchesBalance) {
  fs::path file = fs::temp_directory_path() / ("junqi-devserver-store-" + std::to_string(::getpid()) + ".sqlite");
  fs::remove(file);
  std::string error;
  int64_t pid = 0;
  {
    auto store = devserver::Store::open(file.string(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->schemaVersion(), devserver::Store::kSchemaVersion);
    devserver::Account a;
    a.name = "p";
    a.regTp = 100;
    pid = *store->createAccount("udid:x", a);
    EXPECT_FALSE(store->createAccount("udid:x", a));  // one account per login key
    ASSERT_TRUE(store->credit(pid, 250, "test", 100));
    ASSERT_TRUE(store->credit(pid, -50, "test", 101));
    auto m = store->createMatch(pid, 1, 100);
    devserver::Settlement s{1, 1, 30, 20, 20, 1};
    EXPECT_TRUE(store->settleMatch(*m, s, 102));
    EXPECT_FALSE(store->settleMatch(*m, s, 103));
  }
  auto store = devserver::Store::open(file.string(), &error);
  ASSERT_TRUE(store) << error;
  auto a = store->account(pid);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->amount, 230);
  EXPECT_EQ(a->addAmountTotal, 280);
  EXPECT_EQ(store->ledgerSum(pid), a->amount);
  EXPECT_EQ(a->name, "p" + std::to_string(pid));
  EXPECT_EQ(store->totals(pid).win, 1);
  fs::remove(file);
}

TEST(StoreTest, TextFromRequestsIsStoredAsDataNeverRunAsSql) {
  std::string error;
  auto store = devserver::Store::open(":memory:", &error);
  ASSERT_TRUE(store);
  devserver::Account a;
  std::string key = "udid:x'); DROP TABLE accounts; --";
  auto pid = store->createAccount(key, a);
  ASSERT_TRUE(pid);
  EXPECT_EQ(store->findAccountByKey(key), pid);
  EXPECT_TRUE(store->setIdentity(*pid, "a' OR '1'='1", "x"));
  EXPECT_TRUE(store->account(*pid));
}

TEST(StoreTest, NestedTransactionRollsBackWholeWhenTheOuterOneIsLeft) {
  std::string error;
  auto store = devserver::Store::open(":memory:", &error);
  ASSERT_TRUE(store);
  auto pid = store->createAccount("udid:nested", devserver::Account{});
  ASSERT_TRUE(pid);
  ASSERT_TRUE(store->putVideo(*pid, 101, 1));
  {
    devserver::Transaction outer = store->transaction();
    EXPECT_TRUE(store->takeVideo(*pid, 101));
    EXPECT_TRUE(store->credit(*pid, 50, "test", 1));  // commits its own inner transaction
  }
  EXPECT_EQ(store->account(*pid)->amount, 0);
  EXPECT_TRUE(store->takeVideo(*pid, 101));
  EXPECT_FALSE(store->takeVideo(*pid, 101));
}

TEST(OptionsTest, ParsesEveryOptionAndRefusesBadValues) {
  auto ok = devserver::parseOptions({"--http-port", "0", "--ws-port", "9001", "--data", "/tmp/x.sqlite",
                                     "--drop-after", "3", "--delay-ms", "250", "--force-code", "Auth=40",
                                     "--force-code", "RtOpenMatch=2001", "--regeng-dir", "/r", "--keys", "/k"});
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_EQ(ok.options->wsPort, 9001);
  EXPECT_FALSE(ok.options->memory);
  EXPECT_EQ(ok.options->dataFile, "/tmp/x.sqlite");
  EXPECT_EQ(ok.options->dropAfterFrames, 3);
  EXPECT_EQ(ok.options->delayMs, 250);
  EXPECT_EQ(ok.options->forcedCodes.at("Auth"), 40);
  EXPECT_EQ(ok.options->forcedCodes.at("RtOpenMatch"), 2001);
  EXPECT_TRUE(devserver::parseOptions({}).options->memory);

  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--http-port", "70000"}, {"--ws-port"}, {"--ws-port", "x"}, {"--force-code", "Auth"},
           {"--force-code", "=3"}, {"--force-code", "Auth=x"}, {"--memory", "--data", "f"}, {"--what"},
           {"--delay-ms", "-1"}}) {
    auto r = devserver::parseOptions(bad);
    EXPECT_FALSE(r.options) << bad[0];
    EXPECT_FALSE(r.error.empty()) << bad[0];
  }
}

}  // namespace
}  // namespace dstest
