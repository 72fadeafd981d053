/*
 * Tests what the development server keeps in its SQLite file, through client requests, through the
 * store's own calls and through plain database connections. Restart tests drop one server, start
 * another on the same file and log in with the same device name. Upgrade tests build a file with
 * only the first migrations, fill it by SQL and let the store bring it up to date. The fault test
 * plants a failing trigger from a second connection and compares table dumps taken around the
 * request. The option parser is tested last, apart from the store.
 */
#include <unistd.h>

#include <filesystem>

#include "DevServerFixture.h"
#include "devserver/Database.h"
#include "devserver/Options.h"
#include "devserver/Store.h"

namespace dstest {
namespace {

namespace fs = std::filesystem;

class RestartTest : public DevServerTest {
 protected:
  void SetUp() override {
    file = fs::temp_directory_path() / ("junqi-devserver-" + std::to_string(::getpid()) + ".sqlite");
    // SQLite may keep a write-ahead log and a shared memory file beside the database, so all three
    // go together. Removing a file that does not exist is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  }
  void TearDown() override {
    DevServerTest::TearDown();
    // The server object goes before its files do, so that it no longer has the database open when
    // they are removed.
    server.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  }
  // Each call within a test names the same file, which is how the second server finds what the
  // first one wrote.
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
    // The client lives in this inner scope so that it is gone before the server is stopped.
    auto c = client();
    c->login("restart-device");
    auto open = c->request("RtOpenMatch", {{"room_id", 1}});
    c->request("RtCompleteMatch", {{"result", 1}, {"match_id", open->data["match_id"]}, {"reason", 1}});
    c->request("OpenAd");
    openMatch = c->request("RtOpenMatch", {{"room_id", 3}})->data["match_id"];
    // Taken last, so the snapshot includes the settled match, the ad and the match still open.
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
  // Two matches were opened but only the first was settled, and the total counts settled ones:
  // hence 1, with the second reported as open.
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
    // Rewards in this test follow a video reported for their position: 92 before the new player's
    // packet, 98 before the sign reward, 101 before the amount box. The last is left unused on
    // purpose, to be spent after the restart.
    ASSERT_EQ(c->request("OpenAd", {{"positionId", 92}})->code, 0);
    ASSERT_EQ(c->request("RcNewPlayerAmount")->code, 0);
    ASSERT_EQ(c->request("OpenAd", {{"positionId", 98}})->code, 0);
    ASSERT_EQ(c->request("GetSignReward")->code, 0);
    ASSERT_EQ(c->request("OpenAd", {{"positionId", 101}})->code, 0);  // left pending
    ASSERT_EQ(c->request("WxWithdraw", {{"opt_id", 99}})->code, 0);
    auto mails = c->request("FetchMails");
    ASSERT_TRUE(mails);
    // Keeps the id of the last mail that has an attachment. Without one the id stays 0 and the
    // claim below is made for mail 0.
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
  // A new video is reported first, so the refusal that follows comes from the sign reward already
  // taken and not from a missing video.
  EXPECT_EQ(c->request("OpenAd", {{"positionId", 98}})->code, 0);
  EXPECT_EQ(c->request("GetSignReward")->code, 510);
  EXPECT_EQ(c->request("GetAmountBoxReward")->code, 0);  // the video reported before the restart
  EXPECT_EQ(c->request("RcMailAttachment", {{"mail_id", mailId}})->code, 401);
  EXPECT_EQ(c->request("FetchWithdrawOrders")->data["orders"].size(), 1u);
  for (const auto& opt : listOf(*c, "FetchWithdrawData", "opts")) {
    if (opt["opt_id"] == 99) {
      EXPECT_EQ(opt["wd_total"], 1);
    }
  }
}

// Every row of every table, read through a connection of its own. SQLite's own id counters
// (sqlite_sequence) are left out where asked.
std::string dumpTables(const fs::path& file, bool withSequence = true) {
  // A separate connection sees committed data only, so writes still inside the server's open
  // transaction would not show up in the dump.
  auto db = devserver::Database::open(file.string());
  if (!db) return "unreadable";
  std::vector<std::string> tables;
  auto names = db->prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  while (names.step()) tables.push_back(names.getText(0));
  std::string out;
  for (const std::string& table : tables) {
    if (!withSequence && table == "sqlite_sequence") continue;
    out += table + ":\n";
    // The names come from the schema, not from a request.
    auto rows = db->prepare("SELECT * FROM " + table + " ORDER BY rowid");
    while (rows.step()) {
      // NULL is spelled out to tell it from an empty text: a row of 1, NULL and 'a' reads
      // 1|NULL|a|, while an empty text in the middle gives 1||a|.
      for (int i = 0; i < rows.columnCount(); ++i) out += (rows.isNull(i) ? "NULL" : rows.getText(i)) + "|";
      out += "\n";
    }
  }
  return out;
}

// Makes every insert into a table fail, from a connection beside the server's.
bool failInserts(const fs::path& file, const std::string& table, bool on) {
  auto db = devserver::Database::open(file.string());
  // The trigger is part of the schema, so it acts on the server's connection too. ABORT undoes
  // only the failing statement and leaves earlier writes of the transaction standing, so taking
  // those back is up to the server. A trigger is not listed as a table, so dumps taken with and
  // without it can be equal.
  std::string sql = on ? "CREATE TRIGGER injected_fault BEFORE INSERT ON " + table +
                             " BEGIN SELECT RAISE(ABORT, 'injected fault'); END"
                       : std::string("DROP TRIGGER injected_fault");
  // There is one fixed trigger name, so one fault has to be switched off before the next is
  // switched on, and switching off fails when none is set.
  return db && db->exec(sql.c_str());
}

// A request that fails half-way, after some of its writes went through, leaves the database as
// it was before it; the same request succeeds once the fault is gone.
TEST_F(RestartTest, RequestFailingHalfWayLeavesTheDatabaseAsBefore) {
  struct Case {
    const char* label;
    const char* failingTable;
    const char* request;
    int failure;                   // the reply's code while the fault holds
    json (*prepare)(GameClient&);  // sets the player up; the request's data
  };
  // The failing table is one written late in its request, so there are earlier writes to take
  // back. A case on the first table written would pass without any rollback.
  const Case cases[] = {
      // The match, the account and the ledger row are written before the day's match counter.
      {"Settlement", "day_counters", "RtCompleteMatch", 2100,
       [](GameClient& c) {
         auto open = c.request("RtOpenMatch", {{"room_id", 1}});
         return json{{"result", 1}, {"match_id", open ? open->data["match_id"] : json()}, {"reason", 1}};
       }},
      // The video is consumed and the balance moved before the ledger row. The packet's store call
      // does not tell a failed write from a packet taken before, so the refusal is "taken".
      {"RegistrationPacket", "ledger", "RcNewPlayerAmount", 502,
       [](GameClient& c) {
         c.request("OpenAd", {{"positionId", 92}});
         return json::object();
       }},
      // The ad total and the day's video count move before the pending video is kept.
      {"FinishedVideo", "pending_videos", "OpenAd", 2100, [](GameClient&) { return json{{"positionId", 101}}; }},
  };
  startServer(onFile());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    auto c = client();
    ASSERT_EQ(c->login(std::string("half-way-") + k.label)->code, 0);
    // Runs before the dump and before the fault, because preparing writes as well: it opens a
    // match or reports a video.
    json data = k.prepare(*c);
    std::string before = dumpTables(file);
    ASSERT_TRUE(failInserts(file, k.failingTable, true));
    EXPECT_EQ(c->request(k.request, data)->code, k.failure);
    EXPECT_EQ(dumpTables(file), before);
    ASSERT_TRUE(failInserts(file, k.failingTable, false));
    // Sends the very same data again. It succeeds only if the failed try used up neither the match
    // nor the video it refers to.
    EXPECT_EQ(c->request(k.request, data)->code, 0);
    // Shows that the dump does notice this request, which gives the equality above its weight.
    EXPECT_NE(dumpTables(file), before);
  }
  // A new account whose welcome mail cannot be written is not made at all.
  std::string before = dumpTables(file);
  ASSERT_TRUE(failInserts(file, "mails", true));
  auto fresh = client();
  EXPECT_EQ(fresh->login("half-way-new")->code, 2100);
  EXPECT_EQ(dumpTables(file), before);
  ASSERT_TRUE(failInserts(file, "mails", false));
  // The same login succeeds now, so the failed one left no half-made account behind to get in its
  // way.
  EXPECT_EQ(fresh->login("half-way-new")->code, 0);
}

TEST(StoreTest, MatchTotalsOfAnOlderFileAreCountedFromItsHistory) {
  fs::path file = fs::temp_directory_path() / ("junqi-devserver-v2-" + std::to_string(::getpid()) + ".sqlite");
  fs::remove(file);
  {
    auto db = devserver::Database::open(file.string());
    ASSERT_TRUE(db);
    const auto& all = devserver::Store::migrations();
    // Applying only the first two migrations leaves a file at schema 2; opening it through the
    // store below runs the remaining ones.
    ASSERT_TRUE(db->migrate({all.begin(), all.begin() + 2}));
    // Two players: wins, a loss, a draw and an open match for one, nothing settled for the other.
    ASSERT_TRUE(db->exec(
        "INSERT INTO accounts (pid, login_key, name, reg_tp) VALUES (1, 'a', 'a', 0), (2, 'b', 'b', 0);"
        "INSERT INTO matches (pid, room_id, status, result, opened_tp, settled_tp) VALUES "
        "(1, 1, 2, 1, 0, 1), (1, 1, 2, 1, 0, 2), (1, 1, 2, -1, 0, 3), (1, 1, 2, 0, 0, 4), (1, 1, 1, 0, 0, 0),"
        "(2, 1, 1, 0, 0, 0)"));
  }
  std::string error;
  auto store = devserver::Store::open(file.string(), &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->schemaVersion(), devserver::Store::kSchemaVersion);
  devserver::MatchTotals one = store->account(1)->matches, two = store->account(2)->matches;
  // Player 1 has five rows, four of them settled (status 2) with results 1, 1, -1 and 0: total 4,
  // two wins, one loss, one tie. The open match also holds result 0 but must not count as a tie.
  // Player 2 has only an open match, so all four stay 0.
  EXPECT_EQ((std::vector<int>{one.total, one.win, one.lose, one.tie}), (std::vector<int>{4, 2, 1, 1}));
  EXPECT_EQ((std::vector<int>{two.total, two.win, two.lose, two.tie}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(store->lastSettledMatch(1)->settledTp, 4);
  store.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

// A file as the server of schema 3 wrote it: a row in every table, ids with gaps left by
// rolled-back inserts. The upgrade keeps every row and id, and new ids go on above the old ones.
TEST(StoreTest, AFileOfTheLastSchemaKeepsEveryRowAndIdAfterTheUpgrade) {
  fs::path file = fs::temp_directory_path() / ("junqi-devserver-v3-" + std::to_string(::getpid()) + ".sqlite");
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  {
    auto db = devserver::Database::open(file.string());
    ASSERT_TRUE(db);
    const auto& all = devserver::Store::migrations();
    // The first three migrations give the schema that the rows below are written for.
    ASSERT_TRUE(db->migrate({all.begin(), all.begin() + 3}));
    ASSERT_TRUE(db->exec(R"sql(
INSERT INTO accounts (pid, login_key, name, reg_tp, amount, add_amount_total, match_total, match_win)
  VALUES (10090001, 'udid:a', 'a10090001', 5, 130, 130, 1, 1), (10090002, 'udid:b', 'b10090002', 6, 0, 0, 0, 0);
INSERT INTO sessions (pid, session, issued_tp) VALUES (10090001, 's1', 7);
INSERT INTO matches (match_id, pid, room_id, status, result, reason, add_amount, add_exp, opened_tp, settled_tp,
                     reward_taken)
  VALUES (3, 10090001, 1, 2, 1, 1, 30, 20, 8, 9, 1), (7, 10090001, 2, 1, 0, 0, 0, 0, 10, 0, 0),
         (8, 10090002, 3, 1, 0, 0, 0, 0, 11, 0, 0);
INSERT INTO ledger (id, pid, delta, reason, tp) VALUES (1, 10090001, 100, 'new_player', 8), (4, 10090001, 30, 'match', 9);
INSERT INTO day_counters (pid, day, name, value) VALUES (10090001, 19700, 'task_3', 1);
INSERT INTO pending_videos (pid, position, tp) VALUES (10090001, 101, 9);
INSERT INTO marks (pid, kind, key, value, tp) VALUES (10090001, 'sign_act', 1, 1, 9);
INSERT INTO openings (pid, kind, day, rem_count, rec_time, recover_time) VALUES (10090001, 'box', 19700, 4, 0, 0);
INSERT INTO withdrawals (id, pid, opt_id, t, amount, code, method, status, tp)
  VALUES (2, 10090001, 99, 1, 30, 'C0DE', 'WxWithdraw', 1, 9);
INSERT INTO invites (child, parent, idx, invite_tp) VALUES (10090002, 10090001, 1, 10);
INSERT INTO mails (id, pid, t, status, tp, title, content, attachment)
  VALUES (5, 10090001, 1, 2, 5, '欢迎', 'text', '[{"id":1,"count":2}]');
INSERT INTO feedback (id, pid, content, tp) VALUES (6, 10090001, 'ok', 9);
INSERT INTO sdk_users (uuid, platform, ticket, svr_ticket, created_tp) VALUES ('u', 'p', 't', 'st', 4);
INSERT INTO stat_posts (id, uid, events, tp) VALUES (9, 10090001, 3, 9);
)sql"));
  }
  // Read after the scope above has closed its connection. The id counters are left out because the
  // upgraded tables no longer use AUTOINCREMENT, as checked below, so those rows need not stay the
  // same.
  const std::string before = dumpTables(file, false);
  std::string error;
  auto store = devserver::Store::open(file.string(), &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->schemaVersion(), devserver::Store::kSchemaVersion);
  store.reset();
  // The dump holds table names and every column, so an upgrade that adds a table or a column
  // changes it too, and this comparison then has to be adapted.
  EXPECT_EQ(dumpTables(file, false), before);

  {
    auto db = devserver::Database::open(file.string());
    ASSERT_TRUE(db);
    // SQLite stores no SQL text for the indexes it makes itself, so COALESCE turns that NULL into
    // an empty text. Ordering by name fixes the order of the index list compared below.
    auto schema = db->prepare("SELECT name, COALESCE(sql, '') FROM sqlite_master ORDER BY name");
    std::vector<std::string> indexes;
    while (schema.step()) {
      EXPECT_EQ(schema.getText(1).find("AUTOINCREMENT"), std::string::npos) << schema.getText(0);
      if (schema.getText(0).ends_with("_by_pid") || schema.getText(0).ends_with("_by_settled"))
        indexes.push_back(schema.getText(0));
    }
    EXPECT_EQ(indexes, (std::vector<std::string>{"mails_by_pid", "matches_by_settled", "withdrawals_by_pid"}));
    // The check returns one row for each broken reference, so no first row means that every
    // reference still finds its parent.
    auto fk = db->prepare("PRAGMA foreign_key_check");
    EXPECT_FALSE(fk.step());
  }

  store = devserver::Store::open(file.string(), &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->openMatchOf(10090001)->matchId, 7);
  EXPECT_EQ(store->lastSettledMatch(10090001)->matchId, 3);
  EXPECT_EQ(store->account(10090001)->matches.win, 1);
  // The two ledger rows, 100 and 30, add up to the 130 stored as the account's balance.
  EXPECT_EQ(store->ledgerSum(10090001), 130);
  EXPECT_EQ(store->mails(10090001).at(0).attachment, R"([{"id":1,"count":2}])");
  // New ids follow the highest one in each table: matches end at 8 and give 9, withdrawals at 2
  // and give 3, mails at 5 and give 6. The gaps below, such as match ids 4 to 6, are not filled.
  EXPECT_EQ(store->createMatch(10090002, 1, 12), 9);
  EXPECT_EQ(store->addWithdrawal({0, 10090001, 99, 1, 30, "C0DF", "WxWithdraw", 1, 12}), 3);
  EXPECT_EQ(store->addMail(10090002, devserver::Mail{}), 6);
  EXPECT_TRUE(store->credit(10090002, 10, "test", 12));
  EXPECT_EQ(store->ledgerSum(10090002), 10);
  store.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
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
    // Only the beginning of the stored name: the account gets its id appended, as checked after
    // reopening.
    a.name = "p";
    a.regTp = 100;
    pid = *store->createAccount("udid:x", a);
    EXPECT_FALSE(store->createAccount("udid:x", a));  // one account per login key
    ASSERT_TRUE(store->credit(pid, 250, "test", 100));
    ASSERT_TRUE(store->credit(pid, -50, "test", 101));
    auto m = store->createMatch(pid, 1, 100);
    devserver::Settlement s{1, 1, 30, 20, 20, 1};
    EXPECT_TRUE(store->settleMatch(*m, s, 102));
    // The second settlement of the same match is refused, so its amount enters the balance and the
    // ledger once.
    EXPECT_FALSE(store->settleMatch(*m, s, 103));
  }
  auto store = devserver::Store::open(file.string(), &error);
  ASSERT_TRUE(store) << error;
  auto a = store->account(pid);
  ASSERT_TRUE(a);
  // 250 - 50 from the credits plus 30 from the settlement gives 230. The running total of
  // additions leaves the debit out: 250 + 30 = 280.
  EXPECT_EQ(a->amount, 230);
  EXPECT_EQ(a->addAmountTotal, 280);
  EXPECT_EQ(store->ledgerSum(pid), a->amount);
  EXPECT_EQ(a->name, "p" + std::to_string(pid));
  EXPECT_EQ(store->totals(pid).win, 1);
  store.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

TEST(StoreTest, TextFromRequestsIsStoredAsDataNeverRunAsSql) {
  std::string error;
  auto store = devserver::Store::open(":memory:", &error);
  ASSERT_TRUE(store);
  devserver::Account a;
  // Pasted into the text of an INSERT, this key would close the string and the bracket and go on
  // to drop the table. Finding the account by the same key shows that it was kept as plain data.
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
  // Stored before the outer transaction begins, so the rollback has to bring the video back and
  // not remove it.
  ASSERT_TRUE(store->putVideo(*pid, 101, 1));
  {
    // Never committed: leaving the scope rolls it back, together with the inner transaction that
    // credit() commits inside it.
    devserver::Transaction outer = store->transaction();
    EXPECT_TRUE(store->takeVideo(*pid, 101, 1));
    EXPECT_TRUE(store->credit(*pid, 50, "test", 1));  // commits its own inner transaction
  }
  EXPECT_EQ(store->account(*pid)->amount, 0);
  // The video can be taken again because the first taking was undone. Right after that it is used
  // up, so the next call fails.
  EXPECT_TRUE(store->takeVideo(*pid, 101, 1));
  EXPECT_FALSE(store->takeVideo(*pid, 101, 1));
}

// The account a settlement leaves in memory is the one a fresh connection reads from the file,
// for every result and sign of amount; a settlement rolled back with its request leaves none.
TEST(StoreTest, SettledAccountHeldInMemoryIsTheOneInTheFile) {
  fs::path file = fs::temp_directory_path() / ("junqi-devserver-held-" + std::to_string(::getpid()) + ".sqlite");
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  auto fields = [](const devserver::Account& a) {
    // Flattens the account's numbers into one list so that a single comparison covers them. A
    // field missing from this list is not compared, so a new counter has to be added here.
    return std::vector<int64_t>{a.exp,           a.level,           a.amount,         a.addAmountTotal,
                                a.matches.total, a.matches.win,     a.matches.lose,   a.matches.tie,
                                a.signTotal,     a.adTotal,         a.loginDayTotal};
  };
  std::string error;
  auto store = devserver::Store::open(file.string(), &error);
  ASSERT_TRUE(store) << error;
  auto pid = store->createAccount("udid:held", devserver::Account{});
  ASSERT_TRUE(pid);
  // The first number is the result: win, tie, loss, and 2, which is none of these. The third is
  // the amount, which covers positive, zero and negative values.
  const devserver::Settlement settlements[] = {
      {1, 1, 30, 20, 20, 2}, {0, 1, 0, 0, 20, 2}, {-1, -1, -5, -10, 10, 1}, {2, 1, 7, 1, 11, 1}};
  for (const devserver::Settlement& s : settlements) {
    SCOPED_TRACE(s.result);
    // Reading the account first puts it in the store's memory, so the settlement has to bring that
    // copy up to date and cannot rely on a later load.
    ASSERT_TRUE(store->account(*pid));  // held before the settlement
    auto m = store->createMatch(*pid, 1, 10);
    ASSERT_TRUE(m);
    ASSERT_TRUE(store->settleMatch(*m, s, 11));
    auto held = store->account(*pid);
    // A second store starts without any held account and so reads what the settlement wrote to the
    // file.
    auto fresh = devserver::Store::open(file.string(), &error);
    ASSERT_TRUE(held && fresh);
    EXPECT_EQ(fields(*held), fields(*fresh->account(*pid)));
  }
  const std::vector<int64_t> before = fields(*store->account(*pid));
  {
    // Stands for a request that is given up: it is not committed, so the settlement shows inside
    // the scope and must be gone from memory as well as from the file after it.
    devserver::Transaction request = store->transaction();
    auto m = store->createMatch(*pid, 1, 12);
    ASSERT_TRUE(m && store->settleMatch(*m, settlements[0], 13));
    EXPECT_NE(fields(*store->account(*pid)), before);
  }
  EXPECT_EQ(fields(*store->account(*pid)), before);
  store.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

TEST(OptionsTest, ParsesEveryOptionAndRefusesBadValues) {
  auto ok = devserver::parseOptions({"--http-port", "0", "--ws-port", "9001", "--data", "/tmp/x.sqlite",
                                     "--drop-after", "3", "--delay-ms", "250", "--force-code", "Auth=40",
                                     "--force-code", "RtOpenMatch=2001", "--regeng-dir", "/r", "--keys", "/k"});
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_EQ(ok.options->wsPort, 9001);
  // Naming a data file is enough to turn memory mode off; with no options at all it is on.
  EXPECT_FALSE(ok.options->memory);
  EXPECT_EQ(ok.options->dataFile, "/tmp/x.sqlite");
  EXPECT_EQ(ok.options->dropAfterFrames, 3);
  EXPECT_EQ(ok.options->delayMs, 250);
  // The repeated option adds up: both forced codes are kept, each under its own request name.
  EXPECT_EQ(ok.options->forcedCodes.at("Auth"), 40);
  EXPECT_EQ(ok.options->forcedCodes.at("RtOpenMatch"), 2001);
  EXPECT_TRUE(devserver::parseOptions({}).options->memory);

  // Each list breaks one rule: 70000 is above the highest port 65535, --ws-port comes without a
  // value or with one that is no number, --force-code needs both a name and a number, and --memory
  // contradicts --data. The last two are an unknown option and a negative delay.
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
