/*
 * Runs both chess managers, the plain and the hashed, through the same games and checks that the
 * rows and columns seen by callers never drift from the squares the rules work on. Tests make
 * moves as cells or as move numbers, then compare the reports caught by a recording listener with
 * the manager's state. One helper cross-checks grid against squares after most scenarios. Clocks
 * and choice functions are passed in and fixed, so a search repeats exactly. Positions carry over
 * within a test, so the order of its calls matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "src/app/models/chess/xiangqi/ChessPlay.h"
#include "tests/app/models/chess/XiangqiTestSupport.h"

namespace xiangqi {
namespace {

using test::mv;
using test::sq;

// Keeps its own copy of each report in arrival order, so a test can look at earlier events after
// later moves. Tests that read `back()` rely on a preceding call having sent something.
struct Recorder : ChessListener {
  std::vector<MoveReport> moves;
  std::vector<RevoteReport> revotes;
  std::vector<std::string> lines;
  void onMoveChess(const MoveReport& r) override { moves.push_back(r); }
  void onRevoteChess(const RevoteReport& r) override { revotes.push_back(r); }
  void log(const std::string& line) override { lines.push_back(line); }
};

// Time never moves here, so any elapsed time worked out from it is zero and the outcome cannot
// depend on how fast the machine is.
std::int64_t stoppedClock() { return 0; }

// The hashed manager also takes a function choosing between two bounds. The midpoint makes that
// choice repeatable: bounds 0 and 5 give 2.
std::unique_ptr<ChessPlay> makeManager(bool hashed) {
  if (hashed) return std::make_unique<ChessManagerTT>(stoppedClock, [](int lo, int hi) { return (lo + hi) / 2; });
  return std::make_unique<ChessManagerBasic>(stoppedClock);
}

// Runs each TEST_P twice, with false for the plain manager and true for the hashed one. SetUp
// builds a fresh manager and an empty recorder each time, so no state passes between tests.
class BothManagers : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    manager = makeManager(GetParam());
    manager->setListener(&events);
  }
  std::unique_ptr<ChessPlay> manager;
  Recorder events;
};
INSTANTIATE_TEST_SUITE_P(Managers, BothManagers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Hashed" : "Plain"; });

// The grid agrees with the squares: each id stands on the square of the code of its kind and side.
void expectGridMatchesSquares(const ChessPlay& m) {
  // Rows are looked up by id because the grid stores ids. An ASSERT failing in here leaves only
  // this helper; the calling test carries on.
  std::map<int, ChessConfigRow> byId;
  for (const auto& r : m.getChessDatas()) byId[r.id] = r;
  int pieces = 0;
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= kGridCols; ++c) {
      const int id = m.getGameData().vis[r][c];
      const int code = m.squares()[squareOfCell(r, c)];
      if (id == 0) {
        ASSERT_EQ(code, 0) << r << "," << c;
        continue;
      }
      ++pieces;
      const ChessConfigRow& row = byId.at(id);
      // Red pieces are tagged as side 0 and black as side 1. The kind comes from the piece table,
      // so a right id with a wrong code on its square is caught as well.
      ASSERT_EQ(code, SIDE_TAG(row.owner == QI_HEIZI ? 1 : 0) + kindOfEnname(row.enname)) << r << "," << c;
    }
  }
  // The loop above visits only the 90 cells. Counting codes over the whole array finds a stray one
  // outside them: 32 pieces against 33 codes would fail.
  int codes = 0;
  for (int s = 1; s <= 256; ++s) codes += m.squares()[s] != 0 ? 1 : 0;
  ASSERT_EQ(pieces, codes);
  ASSERT_EQ(m.getGameData().curQi, m.sideToMove() == 0 ? QI_HONGZI : QI_HEIZI);
}

TEST(GridAdapter, CellsAndSquares) {
  int cells = 0;
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= kGridCols; ++c) {
      const int s = squareOfCell(r, c);
      ASSERT_TRUE(IN_BOARD(s));
      ASSERT_EQ(cellOfSquare(s), (GridCell{r, c}));
      ++cells;
    }
  }
  EXPECT_EQ(cells, 90);
  // Columns run against the file letters: column 1 is file i and column 9 is file a. Rows count
  // down from black's side, so rank 0 is row 10.
  EXPECT_EQ(squareOfCell(1, 1), COORD_XY(12, 4)) << "black's back rank, on red's right";
  EXPECT_EQ(squareOfCell(10, 5), sq("e0"));
  // A cell outside the ten rows and nine columns gives square 0 instead of an index that would
  // read elsewhere in the board.
  for (auto [r, c] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 10}, {-3, 4}}) EXPECT_EQ(squareOfCell(r, c), 0);
  EXPECT_EQ(cellOfSquare(1), (GridCell{}));
}

TEST(GridAdapter, PieceTable) {
  const auto& rows = defaultChessConfig();
  ASSERT_TRUE(validChessConfig(rows));
  EXPECT_EQ(rows[4].id, 5);
  EXPECT_EQ(rows[4].enname, "shuai");
  EXPECT_EQ(rows[4].owner, QI_HEIZI);
  EXPECT_EQ(rows[20].id, 21);
  EXPECT_EQ(rows[20].owner, QI_HONGZI);
  EXPECT_EQ(rows[20].name, "帅");

  // Each change is made to a new copy of the good table, so one fault is tried at a time. The
  // result is true when validation refuses the copy.
  auto broken = [&](auto change) {
    auto copy = rows;
    change(copy);
    return !validChessConfig(copy);
  };
  EXPECT_TRUE(broken([](auto& r) { r.pop_back(); }));
  EXPECT_TRUE(broken([](auto& r) { r[1].id = 1; }));
  EXPECT_TRUE(broken([](auto& r) { r[0].row = 2; }));
  EXPECT_TRUE(broken([](auto& r) { r[0].enname = "ma"; }));
  EXPECT_TRUE(broken([](auto& r) { r[0].enname = "queen"; }));
  EXPECT_TRUE(broken([](auto& r) { r[0].owner = 0; }));
  EXPECT_TRUE(broken([](auto& r) { r[0].owner = QI_HONGZI; }));
  // Swapping keeps all ids distinct, so the uniqueness rule cannot refuse this table; only the
  // fixed ids of the kings can.
  EXPECT_TRUE(broken([](auto& r) { std::swap(r[4].id, r[0].id); })) << "the kings carry 5 and 21";

  ChessManagerBasic m(stoppedClock);
  Recorder events;
  m.setListener(&events);
  auto bad = rows;
  bad[3].col = 42;
  // A refused table must leave a usable one in place. The manager still holds 32 valid rows
  // afterwards and logs a single line.
  m.setChessConfig(bad);
  EXPECT_EQ(m.getChessDatas().size(), 32u);
  EXPECT_TRUE(validChessConfig(m.getChessDatas()));
  EXPECT_EQ(events.lines.size(), 1u);
  // The packaged rows are found by id and by cell.
  for (const ChessConfigRow& r : m.getChessDatas()) {
    ASSERT_NE(m.chessById(r.id), nullptr);
    EXPECT_EQ(m.chessAt(r.row, r.col)->id, r.id);
  }
  EXPECT_EQ(m.chessAt(5, 5), nullptr);
  EXPECT_EQ(m.chessById(99), nullptr);
}

TEST_P(BothManagers, StartsWithTheStartPosition) {
  const GameRecord& g = manager->getGameData();
  EXPECT_EQ(g.curQi, QI_HONGZI);
  EXPECT_EQ(g.status, 1);
  EXPECT_EQ(g.winQi, 0);
  EXPECT_EQ(g.mode, 1);
  EXPECT_EQ(g.aiLevel, 2);
  EXPECT_EQ(g.vis[1][5], 5);
  EXPECT_EQ(g.vis[10][5], 21);
  EXPECT_EQ(manager->getMyQi(), QI_HONGZI);
  EXPECT_EQ(manager->squares(), cucpcStartup);
  expectGridMatchesSquares(*manager);
}

TEST_P(BothManagers, PlayerMovesInCells) {
  // Red's right cannon (row 8, column 2) to the middle file.
  const GridCell from = cellOfSquare(sq("h2")), to = cellOfSquare(sq("e2"));
  // h is the eighth file, so its column is 10 - 8 = 2, and rank 2 gives row 10 - 2 = 8.
  ASSERT_EQ(from, (GridCell{8, 2}));
  ASSERT_TRUE(manager->moveChess(from.row, from.col, to.row, to.col));
  ASSERT_EQ(events.moves.size(), 1u);
  const MoveReport& r = events.moves[0];
  EXPECT_EQ(r.code, 200);
  // In a report x carries the row and y the column, so this move arrives as lstx 8, lsty 2, x 8, y
  // 5.
  EXPECT_EQ((GridCell{r.lstx, r.lsty}), from);
  EXPECT_EQ((GridCell{r.x, r.y}), to);
  EXPECT_EQ(r.mv, mv("h2", "e2"));
  EXPECT_FALSE(r.gOver);
  EXPECT_EQ(manager->mvLast(), mv("h2", "e2"));
  EXPECT_EQ(manager->getGameData().vis[8][5], 26);
  EXPECT_EQ(manager->getGameData().vis[8][2], 0);
  EXPECT_EQ(manager->getGameData().curQi, QI_HEIZI);
  ASSERT_EQ(manager->history().size(), 1u);
  // The fields are the start row and column, the moving piece's id, the end row and column, and
  // the id of the captured piece, with 0 for no capture.
  EXPECT_EQ(manager->history()[0], (GridMove{8, 2, 26, 8, 5, 0}));
  expectGridMatchesSquares(*manager);
}

TEST_P(BothManagers, RefusedMovesSendNothingAndChangeNothing) {
  // A copy, not a reference, or the later comparison would set the board against itself.
  const Squares before = manager->squares();
  struct Bad {
    int r1, c1, r2, c2;
    const char* why;
  };
  const Bad bad[] = {
      {10, 1, 6, 1, "a rook through its own pawn"},
      {1, 1, 2, 1, "black's piece on red's turn"},
      {5, 5, 6, 5, "an empty cell"},
      {10, 2, 8, 2, "a knight onto its own cannon"},
      {0, 0, 8, 1, "off the grid"},
      {10, 1, 11, 1, "onto no cell"},
      {10, 5, 10, 4, "the king onto its own advisor"},
  };
  for (const Bad& b : bad) EXPECT_FALSE(manager->moveChess(b.r1, b.c1, b.r2, b.c2)) << b.why;
  // The last two moves leave the board sideways: one step left from a0, and from b0 a knight's
  // jump two files left and one rank up. Raw move numbers need this check as much as cells do.
  for (int m : {-1, 0, kMaxMove, MOVE(sq("a0"), sq("a0") - 1), MOVE(sq("b0"), sq("b0") - 18)}) {
    EXPECT_FALSE(manager->moveChess(m)) << m;
  }
  EXPECT_TRUE(events.moves.empty());
  EXPECT_EQ(manager->squares(), before);
  EXPECT_TRUE(manager->history().empty());
  expectGridMatchesSquares(*manager);
}

TEST_P(BothManagers, CanMoveListsTheSafeDestinations) {
  const Grid& grid = manager->getGameData().vis;
  // Red's left cannon: four cells up the file, the capture over the black cannon, one down and
  // six sideways, as the rules give them.
  const auto cells = manager->getCanMove(grid, 8, 8, false);
  // The same question put straight to the rules gives an independent count to compare with the
  // manager's list.
  const auto expected = Position::getCanMoveData(manager->squares(), squareOfCell(8, 8), 0);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells.size(), expected->size());
  EXPECT_TRUE(manager->getCanMove(grid, 5, 5, false).empty());
  EXPECT_TRUE(manager->getCanMove(grid, 0, 5, false).empty());

  // A piece between the kings may not leave the file.
  Grid pinned{};
  pinned[1][5] = 5;
  pinned[10][5] = 21;
  pinned[6][5] = 17;  // red's rook
  // The grid passed in is what gets judged; this position was never loaded into the manager.
  // Stepping sideways would leave the kings facing each other on column 5.
  const auto rook = manager->getCanMove(pinned, 6, 5, false);
  // Without this check an empty list would let the loop below pass without testing anything.
  EXPECT_FALSE(rook.empty());
  for (const GridCell& c : rook) EXPECT_EQ(c.col, 5) << c.row << "," << c.col;
}

// Plays moves for both sides by move number.
void play(ChessPlay& m, std::initializer_list<int> moves) {
  // Either side's moves go through the same call, so the list must alternate from the side to
  // move. A refused move stops the list but not the test that called it.
  for (int x : moves) ASSERT_TRUE(m.moveChess(x)) << x;
}

TEST_P(BothManagers, TakeBack) {
  EXPECT_FALSE(manager->revoteChess());
  play(*manager, {mv("h2", "e2")});
  // A take-back removes a whole round of two plies, so a single ply in the history is not enough.
  EXPECT_FALSE(manager->revoteChess()) << "the computer has not answered";
  play(*manager, {mv("h9", "g7")});
  ASSERT_TRUE(manager->revoteChess());
  ASSERT_EQ(events.revotes.size(), 1u);
  const RevoteReport& r = events.revotes[0];
  EXPECT_EQ(r.code, 200);
  ASSERT_EQ(r.hisDatas.size(), 2u);
  EXPECT_EQ(r.hisDatas[0], (GridMove{1, 2, 2, 3, 3, 0})) << "the last ply first";
  EXPECT_EQ(r.hisDatas[1], (GridMove{8, 2, 26, 8, 5, 0}));
  // Both plies are gone, so there is no earlier one to name as the last move.
  EXPECT_FALSE(r.lstData.has_value());
  EXPECT_EQ(manager->squares(), cucpcStartup);
  EXPECT_EQ(manager->getGameData().curQi, QI_HONGZI);
  EXPECT_EQ(manager->mvLast(), 0);
  expectGridMatchesSquares(*manager);
  EXPECT_FALSE(manager->revoteChess());

  // Two rounds: the report names the ply before them; a capture comes back.
  play(*manager, {mv("h2", "e2"), mv("h9", "g7"), mv("e2", "e6"), mv("g7", "e6")});
  ASSERT_TRUE(manager->revoteChess());
  const RevoteReport& second = events.revotes.back();
  // Records come newest first: index 0 is the knight taking on e6, index 1 the cannon's capture
  // before it.
  EXPECT_EQ(second.hisDatas[1].id2, 14) << "the pawn the cannon took";
  EXPECT_EQ(second.hisDatas[0].id2, 26) << "the cannon the knight took";
  ASSERT_TRUE(second.lstData.has_value());
  EXPECT_EQ(*second.lstData, (GridMove{1, 2, 2, 3, 3, 0}));
  EXPECT_EQ(manager->mvLast(), mv("h9", "g7"));
  expectGridMatchesSquares(*manager);

  // After a reset there is nothing to take back, and nothing else happens.
  manager->resetGameData();
  EXPECT_FALSE(manager->revoteChess());
  // The two reports are those of the successful take-backs above; a refused one sends none.
  EXPECT_EQ(events.revotes.size(), 2u);
  EXPECT_EQ(manager->squares(), cucpcStartup);
  EXPECT_TRUE(manager->history().empty());
}

TEST_P(BothManagers, MateEndsTheGameAndARestartIsAllowed) {
  // Black helps: its advisor shuts its own king in, and red's cannon mates over the other one.
  play(*manager, {mv("b2", "b4"), mv("a9", "a8"), mv("b4", "c4"), mv("f9", "e8")});
  EXPECT_EQ(manager->getGameData().status, 1);
  // The cannon captures on c9 by jumping the pawn on c6, then checks along the rank over the
  // advisor on d9. The king has no escape: e8 is filled by its own advisor and f9 stays on the
  // cannon's line.
  ASSERT_TRUE(manager->moveChess(mv("c4", "c9")));
  EXPECT_TRUE(events.moves.back().gOver);
  EXPECT_EQ(manager->getGameData().status, -1);
  EXPECT_EQ(manager->getGameData().winQi, QI_HONGZI);
  EXPECT_EQ(events.lines.back(), "祝贺你取得胜利！");
  expectGridMatchesSquares(*manager);
  // The count is taken after the mating move, so the refused calls that follow can be shown to add
  // no report.
  const std::size_t reports = events.moves.size();
  EXPECT_FALSE(manager->startAiDoing());
  EXPECT_FALSE(manager->revoteChess());
  EXPECT_FALSE(manager->moveChess(mv("e9", "f9")));
  EXPECT_EQ(events.moves.size(), reports);

  manager->resetGameData();
  EXPECT_EQ(manager->getGameData().status, 1);
  EXPECT_EQ(manager->getGameData().winQi, 0);
  EXPECT_EQ(manager->squares(), cucpcStartup);
  EXPECT_TRUE(manager->moveChess(mv("h2", "e2")));
}

TEST_P(BothManagers, TheComputerMatesInOne) {
  play(*manager, {mv("b2", "b4"), mv("a9", "a8"), mv("b4", "c4"), mv("f9", "e8")});
  // Stops one move short of the mate, with red to move. The computer plays for whichever side has
  // the turn, and the closing line differs from the one a player's win gives.
  ASSERT_TRUE(manager->startAiDoing());
  EXPECT_TRUE(events.moves.back().gOver);
  EXPECT_EQ(manager->getGameData().winQi, QI_HONGZI);
  EXPECT_EQ(events.lines.back(), "AI取得胜利！");
}

// A key of the position for spotting repetitions in the games below.
std::string positionKey(const ChessPlay& m) {
  // The side to move is part of the key, since the same pieces with the other side to move are a
  // different position.
  return std::string(m.squares().begin(), m.squares().end()) + static_cast<char>(m.sideToMove());
}

// Length also covers a computer that finds no move, which is reported as a failure at that point.
enum class GameEnd { Mate, Repetition, Length };

// Each side's computer moves in turn; every move it chooses is accepted by both managers.
GameEnd playOut(ChessPlay& red, ChessPlay& black, int maxPlies) {
  std::map<std::string, int> seen;
  for (int ply = 0; ply < maxPlies; ++ply) {
    ChessPlay& mover = ply % 2 == 0 ? red : black;
    ChessPlay& other = ply % 2 == 0 ? black : red;
    if (!mover.startAiDoing()) {
      ADD_FAILURE() << "no move at ply " << ply;
      return GameEnd::Length;
    }
    // When one manager plays both sides, red and black are the same object and the move is already
    // on its board. Sending it again would be refused.
    if (&other != &mover) {
      EXPECT_TRUE(other.moveChess(mover.mvLast())) << "refused at ply " << ply;
    }
    EXPECT_EQ(red.squares(), black.squares());
    if (mover.getGameData().status == -1) return GameEnd::Mate;
    // The count rises before the comparison, so the game stops on the third occurrence. Keys are
    // taken after each move, so the starting position is not counted until it comes back.
    if (++seen[positionKey(mover)] == 3) return GameEnd::Repetition;
  }
  return GameEnd::Length;
}

TEST(XiangqiGames, EachEngineAgainstItselfAndAgainstTheOther) {
  auto hashed = [] { return std::make_unique<ChessManagerTT>(stoppedClock, [](int lo, int hi) { return (lo + hi) / 2; }); };
  auto plain = [] {
    auto m = std::make_unique<ChessManagerBasic>(stoppedClock);
    // New managers start at level 2, so three changes pass through 3 and 4 and wrap to 1.
    for (int i = 0; i < 3; ++i) m->chgAiLevel();  // level 1: three plies, for the test's time
    return m;
  };
  struct Game {
    // An empty black means that red's manager plays both sides.
    std::unique_ptr<ChessPlay> red, black;
  };
  std::vector<Game> games;
  games.push_back({plain(), nullptr});
  games.push_back({hashed(), nullptr});
  games.push_back({plain(), hashed()});
  games.push_back({hashed(), plain()});
  for (Game& g : games) {
    ChessPlay& black = g.black ? *g.black : *g.red;
    const GameEnd end = playOut(*g.red, black, 400);
    EXPECT_NE(end, GameEnd::Length) << "the game reached its end";
    if (end == GameEnd::Mate) {
      EXPECT_NE(g.red->getGameData().winQi, 0);
      EXPECT_EQ(black.getGameData().status, -1);
    }
    expectGridMatchesSquares(*g.red);
  }
}

TEST_P(BothManagers, LevelsWrap) {
  EXPECT_EQ(manager->chgAiLevel(), 3);
  EXPECT_EQ(manager->chgAiLevel(), 4);
  EXPECT_EQ(manager->chgAiLevel(), 1);
  EXPECT_EQ(manager->chgAiLevel(), 2);
  manager->chgAiLevel();
  manager->resetGameData();
  EXPECT_EQ(manager->getGameData().aiLevel, 3) << "a new game keeps the level";
}

TEST(ChessManagers, TheLevelSetsTheDepthOfTheSearchUsed) {
  std::vector<std::string> lines;
  ChessManagerBasic basic(stoppedClock, [&](const std::string& l) { lines.push_back(l); });
  // Lines are cleared first, so the one returned is the last this search logged, which names the
  // deepest layer it reached.
  auto deepest = [&] {
    lines.clear();
    EXPECT_TRUE(basic.startAiDoing());
    return lines.back();
  };
  for (int i = 0; i < 3; ++i) basic.chgAiLevel();  // level 1
  EXPECT_EQ(deepest(), "第3层搜索");
  // The computer's move is taken off the board so that the next depth is measured from the start
  // position too. The level stays at 1, and one change then makes it 2.
  basic.resetGameData();
  basic.chgAiLevel();  // level 2: the five plies of the plain engine
  EXPECT_EQ(deepest(), "第5层搜索");

  ChessManagerTT hashed(stoppedClock, [](int lo, int) { return lo; });
  for (int level = 1; level <= 4; ++level) {
    while (hashed.getGameData().aiLevel != level) hashed.chgAiLevel();
    hashed.resetGameData();
    ASSERT_TRUE(hashed.startAiDoing());
    // Levels count from 1 and the table from 0, so level 1 reads row 0.
    EXPECT_EQ(hashed.search().limitDepth, ChessManagerTT::kLevels[level - 1].depth);
    EXPECT_EQ(hashed.search().timeLimitMs, ChessManagerTT::kLevels[level - 1].timeMs);
  }
}

// Each level of each engine keeps to its time. On a clock moved on by the search's own work,
// where the level's limit falls after `budget` positions, a search that is still going at the
// limit stops within one clock interval of it.
TEST(ChessManagers, EveryLevelKeepsToItsTime) {
  const int opening[] = {mv("h2", "e2"), mv("h9", "g7"), mv("h0", "g2"), mv("i9", "h9"), mv("i0", "h0"), mv("b9", "c7")};
  struct Case {
    bool hashed;
    int level;
    long long budget;
    bool cut;  // still going at the limit
  };
  const Case cases[] = {{false, 1, 30000, false}, {false, 2, 30000, true}, {false, 3, 30000, true},
                        {false, 4, 30000, true},  {true, 1, 2000, false},  {true, 2, 2000, false},
                        {true, 3, 2000, false},   {true, 4, 2000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hashed ? "hashed" : "plain") + " level " + std::to_string(c.level));
    // The clock must exist before the manager whose counter it reads. It holds this pointer by
    // reference and shows 0 until the pointer is set.
    const long long* nodes = nullptr;
    const std::int64_t limitMs =
        c.hashed ? ChessManagerTT::kLevels[c.level - 1].timeMs : ChessManagerBasic::kLevels[c.level - 1].timeMs;
    // Time follows the work done: with a budget of 2000, a search at 1000 positions sees half its
    // limit gone.
    MillisecondClock clock = [&]() -> std::int64_t { return nodes == nullptr ? 0 : *nodes * limitMs / c.budget; };
    std::unique_ptr<ChessPlay> m;
    if (c.hashed) {
      auto tt = std::make_unique<ChessManagerTT>(clock, [](int lo, int) { return lo; });
      // The counter lives inside the manager on the heap, so its address stays good when ownership
      // moves to `m`.
      nodes = &tt->search().nodes;
      m = std::move(tt);
    } else {
      auto basic = std::make_unique<ChessManagerBasic>(clock);
      nodes = &basic->search().nodes;
      m = std::move(basic);
    }
    for (int x : opening) ASSERT_TRUE(m->moveChess(x));
    while (m->getGameData().aiLevel != c.level) m->chgAiLevel();
    ASSERT_TRUE(m->startAiDoing());
    // The first count of positions at which the clock shows more than the limit.
    const long long overAt = ((limitMs + 1) * c.budget + limitMs - 1) / limitMs;
    // The bound is a division rounded up. For a limit of 1000 ms and a budget of 2000 it gives
    // 2002: that many positions show 1001 ms, while 2001 still show 1000.
    EXPECT_EQ(*nodes >= overAt, c.cut) << *nodes << " positions";
    if (c.cut) {
      EXPECT_LE(*nodes, overAt + kClockCheckNodes);
    }
  }
}

TEST(ChessManagers, ThePlainDriverOnTheHashedPosition) {
  ChessManagerTT m(stoppedClock, [](int lo, int) { return lo; });
  Recorder events;
  m.setListener(&events);
  play(m, {mv("b2", "b4"), mv("a9", "a8"), mv("b4", "c4"), mv("f9", "e8")});
  // The search only returns its choice; the board changes when that move is passed to `moveChess`.
  const int found = m.SearchMain();
  // The move count starts at 1, so four plies played make 5. A higher number would mean a tried
  // move was left on the board.
  EXPECT_EQ(m.position().nMoveNum, 5) << "the search takes back all it tried";
  ASSERT_TRUE(m.moveChess(found));
  EXPECT_TRUE(events.moves.back().gOver);
  EXPECT_EQ(m.position().status, -1);
  m.resetGameData();
  EXPECT_EQ(m.position().status, 1);
}

TEST(ChessManagers, ALongGameKeepsGoing) {
  // Knights out and back for more plies than the hashed move list holds.
  ChessManagerTT m(stoppedClock, [](int lo, int) { return lo; });
  // Four plies bring both knights home, so 300 plies are 75 full cycles and end on the start
  // position.
  const int cycle[4] = {mv("b0", "c2"), mv("b9", "c7"), mv("c2", "b0"), mv("c7", "b9")};
  for (int ply = 0; ply < 300; ++ply) ASSERT_TRUE(m.moveChess(cycle[ply % 4])) << ply;
  EXPECT_LE(m.position().nMoveNum, HashedPosition::kMaxMoves - ChessManagerTT::kSearchReserve + 1);
  EXPECT_EQ(m.squares(), cucpcStartup);
  EXPECT_TRUE(m.revoteChess()) << "the plies since the list started afresh can be taken back";
  // The history spans the whole game even though the position's own move list was restarted: 300
  // plies less the two taken back.
  EXPECT_EQ(m.history().size(), 298u);
  ASSERT_TRUE(m.startAiDoing());
  ASSERT_TRUE(m.startAiDoing());
  expectGridMatchesSquares(m);
}

TEST(GridAdapter, JudgeWin) {
  Grid g{};
  g[1][5] = 5;
  g[10][5] = 21;
  EXPECT_TRUE(ChessPlay::judgeWin(g));
  std::swap(g[1][5], g[10][5]);
  EXPECT_TRUE(ChessPlay::judgeWin(g)) << "whichever king is higher";
  // Any piece between the kings breaks the facing line, here id 13 on row 4.
  g[4][5] = 13;
  EXPECT_FALSE(ChessPlay::judgeWin(g));
  g[4][5] = 0;
  g[10][5] = 0;
  // After the swap king 21 is on row 1, so king 5 is the one set a column aside here and removed
  // below.
  g[10][4] = 5;
  EXPECT_FALSE(ChessPlay::judgeWin(g)) << "different columns";
  g[10][4] = 0;
  EXPECT_FALSE(ChessPlay::judgeWin(g)) << "a king missing";
}

}  // namespace
}  // namespace xiangqi
