// The table-game manager on the game's services: the Chinese-chess game played and taken back
// through it on the bus, and the card table against the development server, from the opening of
// a match to its settlement, with the balance following the server's ledger and the state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "devserver/ResultCodes.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/chess/xiangqi/Board.h"
#include "tests/app/models/chess/XiangqiTestSupport.h"
#include "tests/devserver/client/PlayerServerFixture.h"

namespace app::testing {
namespace {

using rummy::GameStatus;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ChessManagerServerTest : public PlayerServerFixture {
 protected:
  void TearDown() override {
    managers.clear();
    PlayerServerFixture::TearDown();
  }

  ChessManager& make(std::uint32_t seed = 1) {
    ChessManagerServices s;
    fill(s);
    s.searchClock = [] { return static_cast<std::int64_t>(engine::Director::getInstance().getTotalTime() * 1000); };
    auto random = std::make_shared<std::mt19937>(seed);
    s.uniform = [random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*random); };
    managers.push_back(std::make_unique<ChessManager>(s));
    managers.back()->init();
    return *managers.back();
  }

  // A move of the test's square names, made in grid cells as the table sends it.
  static bool move(ChessManager& m, int mv) {
    const xiangqi::GridCell from = xiangqi::cellOfSquare(xiangqi::SRC(mv));
    const xiangqi::GridCell to = xiangqi::cellOfSquare(xiangqi::DST(mv));
    return m.moveChess(from.row, from.col, to.row, to.col);
  }

  std::vector<Value> heard(const std::string& name) const {
    std::vector<Value> out;
    // The bus hands names on in upper case.
    for (const auto& [n, payload] : bus)
      if (MsgManager::upperName(n) == MsgManager::upperName(name)) out.push_back(payload);
    return out;
  }

  // Seats a table of three computer players, opens its match on the server and plays the deal
  // through to the settlement reply.
  void playDeal(ChessManager& m, int betType) {
    rummy::TableData& t = m.getTableData();
    t.base = 1;
    t.betType = betType;
    t.pCount = 3;
    t.rentRate = 0;
    m.startTable(0);
    bus.clear();
    m.requestOpenMatch();
    ASSERT_TRUE(engine::net::runUntil([&] { return !heard("responseRummyOpenMatch").empty(); }, kWait));
    ASSERT_EQ(heard("responseRummyOpenMatch").back()["code"], 200);
    ASSERT_EQ(t.gameStatus, GameStatus::playing);
    // The deal sets the player's seat as it starts; the table then plays it too.
    m.table().setAutoPlay(m.table().myUserId(), true);
    for (int steps = 0; steps < 5000 && t.gameStatus != GameStatus::over && m.table().stepAutoPlayers();) ++steps;
    ASSERT_EQ(t.gameStatus, GameStatus::over);
    ASSERT_TRUE(engine::net::runUntil([&] { return !heard("responseRummyCompleteMatch").empty(); }, kWait));
  }

  std::vector<std::unique_ptr<ChessManager>> managers;
};

TEST_F(ChessManagerServerTest, AChessGameToMateThroughTheManager) {
  ChessManager& m = make();
  listen({"event_move_chess", "event_revote_chess"});
  EXPECT_EQ(m.getGameData().status, 1);
  EXPECT_EQ(m.getChessDatas().size(), 32u);
  using xiangqi::test::mv;
  // Black shuts its own king in; red's computer finds the cannon's mate.
  for (int played : {mv("b2", "b4"), mv("a9", "a8"), mv("b4", "c4"), mv("f9", "e8")}) ASSERT_TRUE(move(m, played));
  ASSERT_EQ(heard("event_move_chess").size(), 4u);
  // A move off the rules is refused and says nothing.
  bus.clear();
  EXPECT_FALSE(move(m, mv("c4", "d5")));
  EXPECT_TRUE(bus.empty());
  engine::Director::getInstance().runFor(1);
  ASSERT_TRUE(m.startAiDoing());
  const std::vector<Value> moves = heard("event_move_chess");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0]["code"], 200);
  EXPECT_EQ(moves[0]["data"]["gOver"], true);
  EXPECT_EQ(m.getGameData().status, -1);
  EXPECT_EQ(m.getGameData().winQi, xiangqi::QI_HONGZI);
  // Nothing moves after the mate; a new game starts from the start position.
  EXPECT_FALSE(m.startAiDoing());
  m.resetGameData();
  EXPECT_EQ(m.getGameData().status, 1);
  EXPECT_TRUE(move(m, mv("h2", "e2")));
}

TEST_F(ChessManagerServerTest, TakeBackReportsBothPliesAndIsHarmlessAfterAReset) {
  ChessManager& m = make();
  listen({"event_move_chess", "event_revote_chess"});
  const xiangqi::Grid start = m.getGameData().vis;
  using xiangqi::test::mv;
  ASSERT_TRUE(move(m, mv("h2", "e2")));
  ASSERT_TRUE(m.startAiDoing());
  ASSERT_TRUE(m.revoteChess());
  const std::vector<Value> revotes = heard("event_revote_chess");
  ASSERT_EQ(revotes.size(), 1u);
  EXPECT_EQ(revotes[0]["data"]["hisDatas"].size(), 2u);
  EXPECT_TRUE(revotes[0]["data"]["lstData"].is_null());
  EXPECT_EQ(m.getGameData().vis, start);

  ASSERT_TRUE(move(m, mv("h2", "e2")));
  ASSERT_TRUE(m.startAiDoing());
  m.resetGameData();
  bus.clear();
  EXPECT_FALSE(m.revoteChess());
  EXPECT_TRUE(bus.empty());
  EXPECT_EQ(m.getGameData().vis, start);
  EXPECT_TRUE(move(m, mv("h2", "e2")));
}

TEST_F(ChessManagerServerTest, ComputerDealsSettleWithTheServerAndTheBalanceFollowsItsLedger) {
  login();
  ChessManager& m = make(7);
  listen({"responseRummyOpenMatch", "responseRummyCompleteMatch"});
  int paidDeals = 0;
  for (int deal = 0; deal < 4; ++deal) {
    SCOPED_TRACE(deal);
    const std::int64_t before = clientBalance();
    playDeal(m, rummy::kBetCash);
    if (HasFatalFailure()) return;
    const Value reply = heard("responseRummyCompleteMatch").back();
    ASSERT_EQ(reply["code"], 200);
    ASSERT_EQ(m.getSettleHis().size(), static_cast<std::size_t>(deal + 1));
    const rummy::SettleEntry& settled = m.getSettleHis().back();
    // The server's table: a won deal pays a fen a point, at most 200; a lost one nothing.
    const std::int64_t expected =
        settled.isWin == 1 ? std::min<std::int64_t>(static_cast<std::int64_t>(settled.score), 200) : 0;
    EXPECT_EQ(reply["data"]["add_amount"], expected);
    EXPECT_EQ(clientBalance() - before, expected);
    EXPECT_EQ(clientBalance(), serverBalance());
    EXPECT_EQ(m.getTableData().matchStatus, 2);
    paidDeals += expected > 0;
    m.exitGame();
  }
  // The seed gives the player a won deal among them, so a payment is checked too.
  EXPECT_GT(paidDeals, 0);
  // The match ids count up on the server, and a settled match cannot be settled again.
  EXPECT_EQ(code("RummyRtCompleteMatch", {{"is_win", 1}, {"match_id", m.getTableData().matchId}, {"score", 80}}),
            devserver::code::kMatchSettled);
  EXPECT_EQ(clientBalance(), serverBalance());
}

TEST_F(ChessManagerServerTest, TheServerRefusesSettlementsItCannotRead) {
  login();
  auto opened = ask("RummyRtOpenMatch", {{"room_type", 1}});
  ASSERT_TRUE(opened && opened->code == NetCode::OK);
  const Value id = opened->data["match_id"];
  const std::int64_t before = serverBalance();
  for (const Value& bad : {Value{{"is_win", 1}, {"match_id", id}, {"score", "80"}},
                           Value{{"is_win", 1}, {"match_id", id}, {"score", -5}},
                           Value{{"is_win", 1}, {"match_id", id}, {"score", 1e300}},
                           Value{{"is_win", 2}, {"match_id", id}, {"score", 8}},
                           Value{{"match_id", id}, {"score", 8}}}) {
    EXPECT_EQ(code("RummyRtCompleteMatch", bad), devserver::code::kBadParameter) << bad.dump();
  }
  EXPECT_EQ(serverBalance(), before);
  // A win above the cap pays the cap; the fraction of a point is not paid.
  auto done = ask("RummyRtCompleteMatch", {{"is_win", 1}, {"match_id", id}, {"score", 500.5}});
  ASSERT_TRUE(done && done->code == NetCode::OK);
  EXPECT_EQ(done->data["add_amount"], 200);
  EXPECT_EQ(serverBalance(), before + 200);
  EXPECT_EQ(done->data["amount"], serverBalance());
}

TEST_F(ChessManagerServerTest, TheStateFileIsWrittenAndReadBack) {
  login();
  ChessManager& first = make(3);
  EXPECT_EQ(std::filesystem::path(first.getGameStatePath()).filename().string(),
            "zq_gm" + launchGlobals().srvPath + ".data");
  listen({"responseRummyOpenMatch", "responseRummyCompleteMatch"});
  playDeal(first, 1);
  if (HasFatalFailure()) return;
  const Value saved = first.getValueForKey("kGameData");
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["gameStatus"], GameStatus::over);
  first.setValueForKey("uploadsuccesstp", now);
  engine::Director::getInstance().runFor(ChessManager::kSaveDelay * 2);
  ASSERT_TRUE(std::filesystem::exists(first.getGameStatePath()));

  ChessManager& second = make(4);
  EXPECT_EQ(second.getValueForKey("kGameData"), saved);
  EXPECT_EQ(second.getValueForKey("uploadsuccesstp"), now);
  EXPECT_EQ(second.getValueForKey("missing", 5), 5);
}

TEST_F(ChessManagerServerTest, AnUnreadableStateFileIsKeptAsideAndTheTableStartsClean) {
  const std::string path = make().getGameStatePath();
  managers.clear();
  std::filesystem::remove(path);
  { std::ofstream(path, std::ios::binary) << "not a state file"; }

  ChessManager& m = make();
  EXPECT_TRUE(m.table().stateTable().empty());
  EXPECT_EQ(readFile(path + ".bad"), "not a state file");
  // The clean table is saved back and reads as the next run's state.
  engine::Director::getInstance().runFor(ChessManager::kSaveDelay * 2);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_NE(readFile(path), "not a state file");
  m.setValueForKey("uploadsuccesstp", 42);
  ASSERT_TRUE(m.flushState());
  EXPECT_EQ(make().getValueForKey("uploadsuccesstp"), 42);
}

TEST_F(ChessManagerServerTest, TheRegistryHandsOutItsOwnTableManager) {
  ChessManager& m = getChessManager();
  EXPECT_EQ(&m, &getChessManager());
  EXPECT_EQ(gMgr().getManager<ChessManager>(ManagerPath::kChess), &m);
  // The match data of a login only marks its arrival and keeps the match id; no game follows.
  EXPECT_FALSE(m.getFirstFetchData());
  EXPECT_FALSE(m.setMatchData({{"match_id", 77}}));
  EXPECT_TRUE(m.getFirstFetchData());
  EXPECT_EQ(m.getGameData().matchId, 77);
  EXPECT_FALSE(m.getNextUserId());
  EXPECT_TRUE(m.getCardDatas().empty());
}

TEST(ChessManagerLiteral, ReadsDataLiteralsOnly) {
  EXPECT_EQ(ChessManager::getLuaTable(R"({ a = 1, b = { "x", 2 } })"),
            (nlohmann::ordered_json{{"a", 1}, {"b", {"x", 2}}}));
  EXPECT_FALSE(ChessManager::getLuaTable("os.execute('rm -rf /')"));
  EXPECT_FALSE(ChessManager::getLuaTable("{ a = f() }"));
}

}  // namespace
}  // namespace app::testing
