/*
 * Checks two xiangqi searches, AlphaBetaSearch over Position and HashSearch over HashedPosition,
 * against slow unpruned searches written here and against positions whose answer is known. Each
 * test sets up a position, builds a search with an injected clock (and, for HashSearch, an
 * injected jitter), runs it, and compares the move, score, log lines or node count. Several tests
 * also check that the position comes back with its squares, distance and move count as they were.
 * Time is simulated throughout, so results do not depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include "src/app/models/chess/xiangqi/AlphaBetaSearch.h"
#include "src/app/models/chess/xiangqi/HashSearch.h"
#include "tests/app/models/chess/XiangqiTestSupport.h"

namespace xiangqi {
namespace {

using test::mv;

// Time stands still, so a search using this clock ends by depth, by mate or for want of moves, not
// by the time limit.
std::int64_t stoppedClock() { return 0; }
// Picks the low end of the range on every call, which makes a HashSearch repeatable.
int noJitter(int lo, int) { return lo; }

// Mates in one for red and, turned round, for black.
const char* const kMateInOne[] = {
    "3k5/R8/9/9/9/9/9/9/9/1R2K4 w",
    "5k3/R8/9/9/9/9/9/9/9/4K3R w",
    "4k2r1/9/9/9/9/9/9/9/8r/5K3 b",
};

// Plays m, asks whether the side now to move is mated, and takes m back, so p is unchanged on
// return. A move that MakeMove refuses counts as no mate.
template <class P>
bool mates(P& p, int m) {
  if (!p.MakeMove(m)) return false;
  const bool mate = p.IsMate();
  undoMove(p, m);
  return mate;
}

TEST(AlphaBetaSearch, FindsTheMateInOneAndStopsDeepening) {
  // In the first position the rook goes b0-b9 and checks the king on d9: the rook on a8 holds d8,
  // and e9 would face the red king along the open e file.
  for (const char* fen : kMateInOne) {
    Position p = test::positionFromFen(fen);
    std::vector<std::string> lines;
    AlphaBetaSearch<Position> search(stoppedClock, [&](const std::string& l) { lines.push_back(l); });
    const int m = search.SearchMain(p, 5, 1000, BAN_VALUE);
    EXPECT_TRUE(mates(p, m)) << fen;
    // Depth 1 scores the leaves without looking for moves; depth 2 sees the mate and stops.
    EXPECT_EQ(lines, (std::vector<std::string>{"第1层搜索", "第2层搜索", "搜索到杀棋，就终止搜索"})) << fen;
    EXPECT_EQ(p.nDistance, 0);
  }
}

TEST(HashSearch, FindsTheMateInOne) {
  for (const char* fen : kMateInOne) {
    HashedPosition p;
    test::loadFen(p, fen);
    bool high = false;
    // The flag flips on each call, so answers alternate between hi and lo, starting with hi. That
    // gives a jitter that is not constant, which a mate score must ignore.
    HashSearch search(stoppedClock, [&](int lo, int hi) { return (high = !high) ? hi : lo; });  // +6 a time
    const int m = search.SearchMain_lv6(p);
    EXPECT_TRUE(mates(p, m)) << fen;
    // The mate stands one move below the root, at distance 1, hence MATE_VALUE - 1.
    EXPECT_EQ(search.SearchRoot(p, 1), MATE_VALUE - 1) << "a mate score is never jittered";
  }
}

// Reference score from the side to move's view. It visits every legal line to the given depth and
// undoes each move, so p is unchanged on return.
int negamax(Position& p, int depth) {
  if (depth == 0) return p.Evaluate();
  int best = -MATE_VALUE;
  MoveList list;
  p.GenerateMoves(list);
  for (int m : list) {
    if (!p.MakeMove(m)) continue;
    best = std::max(best, -negamax(p, depth - 1));
    p.UndoMakeMove(m);
  }
  // An untouched best means no legal move, which loses whether or not the king is in check. Adding
  // nDistance makes a later loss score higher, so the longer defence is preferred.
  return best == -MATE_VALUE ? p.nDistance - MATE_VALUE : best;
}

const char* const kSearchFens[] = {
    test::kStartFen,
    "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN3NC1/9/R1BAKAB1R w",
    "3akab2/9/4b4/p3p3p/2p3n2/2P1c1P2/P3P3P/4C4/4A4/2BAK1B2 b",
    "4k4/4a4/3a5/9/2n1R4/9/9/4c4/4p4/3K5 w",
    "3k5/R8/9/9/9/9/9/9/9/1R2K4 w",
    "3k5/R8/9/9/9/9/9/9/9/4K4 b",
};

TEST(AlphaBetaSearch, EqualsPlainNegamaxAtSmallDepths) {
  for (const char* fen : kSearchFens) {
    for (int depth = 1; depth <= 3; ++depth) {
      Position p = test::positionFromFen(fen);
      // Mate scores are counted from nDistance, so both searches must start from zero to agree.
      p.nDistance = 0;
      const int expected = negamax(p, depth);
      AlphaBetaSearch<Position> search(stoppedClock);
      // The window spans the whole score range, so pruning may save work but must not change the
      // score.
      EXPECT_EQ(search.SearchFull(p, -MATE_VALUE, MATE_VALUE, depth), expected) << fen << " depth " << depth;
    }
  }
}

// The quiescence and the first iteration of the hashed search, without pruning.
int plainQuiesc(HashedPosition& p, int limit) {
  // Repetition is tested before the distance limit; at a node where both hold, the other order
  // would give the evaluation instead.
  if (const int rep = p.RepStatus(); rep != 0) return p.RepValue(rep);
  if (p.nDistance >= limit) return p.Evaluate();
  int best = -MATE_VALUE;
  MoveList list;
  // Out of check, the side may decline every listed move and keep the evaluation as its floor. In
  // check there is no such floor: all moves are tried, and having no legal one scores as mate.
  if (!p.InCheck()) {
    best = p.Evaluate();
    p.GenerateMoves(list, true);
  } else {
    p.GenerateMoves(list);
  }
  for (int m : list) {
    if (!p.MakeMove(m)) continue;
    best = std::max(best, -plainQuiesc(p, limit));
    p.UndoMakeMove();
  }
  return best == -MATE_VALUE ? p.nDistance - MATE_VALUE : best;
}

int plainFull(HashedPosition& p, int depth, int limit) {
  if (depth <= 0) return plainQuiesc(p, limit);
  if (const int rep = p.RepStatus(); rep != 0) return p.RepValue(rep);
  // Checking moves do not use up depth, so this limit is what ends a long run of checks.
  if (p.nDistance >= limit) return p.Evaluate();
  int best = -MATE_VALUE;
  MoveList list;
  p.GenerateMoves(list);
  for (int m : list) {
    if (!p.MakeMove(m)) continue;
    // InCheck is asked after the move, so it concerns the opponent. At depth 1 a quiet move leads
    // to depth 0 and the quiescence, while a checking move keeps depth 1 and gets a full look at
    // the replies.
    best = std::max(best, -plainFull(p, p.InCheck() ? depth : depth - 1, limit));
    p.UndoMakeMove();
  }
  return best == -MATE_VALUE ? p.nDistance - MATE_VALUE : best;
}

TEST(HashSearch, QuiescenceAndFirstIterationEqualThePlainSearch) {
  for (const char* fen : kSearchFens) {
    // Small limits keep the unpruned reference affordable while still letting checks and captures
    // run past depth 1.
    for (int limit : {2, 3}) {
      HashedPosition p;
      test::loadFen(p, fen);
      HashSearch search(stoppedClock, noJitter);
      search.limitDepth = limit;
      EXPECT_EQ(search.SearchQuiesc(p, -MATE_VALUE, MATE_VALUE), plainQuiesc(p, limit)) << fen;
      EXPECT_EQ(search.SearchRoot(p, 1), plainFull(p, 1, limit)) << fen << " limit " << limit;
      // Back at the value for a freshly loaded position: every move made in the search has been
      // undone.
      EXPECT_EQ(p.nMoveNum, 1);
      EXPECT_EQ(p.nDistance, 0);
    }
  }
}

TEST(XiangqiSearches, NoLegalMoveGivesNoMove) {
  const char* stalemate = "3k5/R8/9/9/9/9/9/9/9/4K4 b";
  const char* mated = "R2k5/R8/9/9/9/9/9/9/9/4K4 b";
  for (const char* fen : {stalemate, mated}) {
    Position p = test::positionFromFen(fen);
    AlphaBetaSearch<Position> basic(stoppedClock);
    // It must be cleared, not returned: d8 is covered by the rook on a8 in both positions.
    basic.mvResult = mv("d9", "d8");  // a stale result of an earlier search
    EXPECT_EQ(basic.SearchMain(p, 5, 1000, BAN_VALUE), 0) << fen;
    EXPECT_EQ(basic.mvResult, 0);
    HashedPosition h;
    test::loadFen(h, fen);
    HashSearch tt(stoppedClock, noJitter);
    tt.mvResult = mv("d9", "d8");
    EXPECT_EQ(tt.SearchMain_lv6(h), 0) << fen;
  }
}

TEST(HashSearch, OneLegalMoveIsPlayedWithoutSearching) {
  // Black's king in check from a rook on rank 9 can only step down.
  HashedPosition p;
  test::loadFen(p, "R2k5/9/9/9/9/9/9/9/9/4K4 b");
  HashSearch search(stoppedClock, noJitter);
  // Staying on rank 9 with e9 would keep the king in the rook's line and also face the red king on
  // e0.
  EXPECT_EQ(search.SearchMain_lv6(p), mv("d9", "d8"));
  EXPECT_EQ(search.nodes, 0);
}

TEST(HashSearch, TranspositionTableCases) {
  HashedPosition p;
  p.Startup();
  HashSearch search(stoppedClock, noJitter);
  const int move = mv("b2", "e2");
  // Mate scores are stored relative to the position and not to the root: 9997 at distance 1 goes
  // in as 9998, and read back at distance 3 it comes out as 9998 - 3 = 9995.
  p.nDistance = 1;
  search.RecordHash(p, HASH_PV, 9997, 2, move);
  // A reference into the table, so later writes to this slot show through it; the copy taken below
  // preserves the earlier state for comparison.
  const HashItem& item = search.HashTable[p.zobr.dwKey & (kHashSize - 1)];
  EXPECT_EQ(item.svl, 9998);
  p.nDistance = 3;
  int got = 0;
  EXPECT_EQ(search.ProbeHash(p, -MATE_VALUE, MATE_VALUE, 9, got), 9995) << "a mate score whatever the depth";
  EXPECT_EQ(got, move);

  const HashItem kept = item;
  search.RecordHash(p, HASH_PV, 50, 1, mv("h2", "e2"));
  EXPECT_EQ(item.svl, kept.svl) << "a shallower result keeps the entry";
  EXPECT_EQ(item.wmv, kept.wmv);
  HashSearch fresh(stoppedClock, noJitter);
  p.nDistance = 0;
  fresh.RecordHash(p, HASH_BETA, 9850, 3, 0);
  // -MATE_VALUE is the answer for a miss. The variable still held a move from the earlier probe,
  // so the zero below shows that the probe overwrites it.
  EXPECT_EQ(fresh.ProbeHash(p, -MATE_VALUE, MATE_VALUE, 0, got), -MATE_VALUE) << "9850 without a move is not stored";
  EXPECT_EQ(got, 0);

  // Bounds: a lower bound answers only at or above beta, an upper bound at or below alpha.
  fresh.RecordHash(p, HASH_BETA, 100, 3, move);
  // The stored lower bound 100 reaches beta 90 and is returned; against beta 200 it settles
  // nothing.
  EXPECT_EQ(fresh.ProbeHash(p, 0, 90, 3, got), 100);
  EXPECT_EQ(fresh.ProbeHash(p, 0, 200, 3, got), -MATE_VALUE);
  EXPECT_EQ(got, move) << "a miss still gives the entry's move";
  EXPECT_EQ(fresh.ProbeHash(p, 0, 90, 4, got), -MATE_VALUE) << "searched less deep than asked";
  // Depth 5 replaces the entry of depth 3. As an upper bound, 100 answers for alpha 150 but not
  // for alpha 50.
  fresh.RecordHash(p, HASH_ALPHA, 100, 5, move);
  EXPECT_EQ(fresh.ProbeHash(p, 150, 300, 3, got), 100);
  EXPECT_EQ(fresh.ProbeHash(p, 50, 300, 3, got), -MATE_VALUE);

  HashedPosition other;
  test::loadFen(other, "3k5/R8/9/9/9/9/9/9/9/4K4 b");
  EXPECT_EQ(fresh.ProbeHash(other, -MATE_VALUE, MATE_VALUE, 0, got), -MATE_VALUE);
  EXPECT_EQ(got, 0) << "other lock words: no move";
}

TEST(HashSearch, CaptureOrderAndMovePicker) {
  HashedPosition p;
  test::loadFen(p, "3k5/9/9/9/1r1n5/1P1R5/9/9/3a5/4K4 w");
  EXPECT_EQ(HashSearch::MvvLva(p, mv("b4", "b5")), 30) << "pawn takes rook";
  EXPECT_EQ(HashSearch::MvvLva(p, mv("d4", "d5")), 20) << "rook takes knight";
  // The score comes from the pieces on the two squares, without asking whether the move is
  // possible: e0-d1 is a diagonal step that a king cannot make.
  EXPECT_EQ(HashSearch::MvvLva(p, mv("e0", "d1")), 3) << "king takes advisor";

  HashSearch search(stoppedClock, noJitter);
  const int hashMove = mv("d4", "d5");
  // The first killer repeats the hash move on purpose; the second is a quiet rook move.
  search.mvKillers[0] = {hashMove, mv("d4", "c4")};
  MovePicker picker;
  picker.Init(search, p, hashMove);
  EXPECT_EQ(picker.Next(search, p), hashMove);
  EXPECT_EQ(picker.Next(search, p), mv("d4", "c4")) << "the first killer equals the hash move and is skipped";
  std::set<int> rest;
  // Zero marks the end of the moves, so the loop drains whatever follows the hash move and the
  // killer.
  for (int m = picker.Next(search, p); m != 0; m = picker.Next(search, p)) rest.insert(m);
  EXPECT_FALSE(rest.contains(hashMove));
  EXPECT_FALSE(rest.contains(mv("d4", "c4")));
  MoveList all;
  p.GenerateMoves(all);
  // The two moves already given plus the rest must add up to the full generated list, so nothing
  // is lost when duplicates are skipped.
  EXPECT_EQ(rest.size() + 2, static_cast<std::size_t>(all.size));

  // An illegal killer is never answered.
  search.mvKillers[0] = {mv("d4", "f6"), 0};
  picker.Init(search, p, 0);
  EXPECT_NE(picker.Next(search, p), mv("d4", "f6"));
}

TEST(XiangqiSearches, AreDeterministic) {
  Position a = test::positionFromFen(kSearchFens[1]), b = test::positionFromFen(kSearchFens[1]);
  AlphaBetaSearch<Position> s1(stoppedClock), s2(stoppedClock);
  EXPECT_EQ(s1.SearchMain(a, 4, 1000, BAN_VALUE), s2.SearchMain(b, 4, 1000, BAN_VALUE));
  HashedPosition h1, h2;
  test::loadFen(h1, kSearchFens[2]);
  test::loadFen(h2, kSearchFens[2]);
  HashSearch t1(stoppedClock, noJitter), t2(stoppedClock, noJitter);
  EXPECT_EQ(t1.SearchMain_lv6(h1), t2.SearchMain_lv6(h2));
  EXPECT_EQ(h1.nMoveNum, 1);
}

TEST(XiangqiSearches, TheClockStopsTheDeepeningBetweenIterations) {
  std::int64_t now = 0;
  // The second reading is already 2000 ms after the first, beyond the 1000 ms limit, so deepening
  // ends after one iteration.
  auto clock = [&] { return now += 2000; };  // every reading is two seconds later
  Position p;
  p.Startup();
  std::vector<std::string> lines;
  AlphaBetaSearch<Position> basic(clock, [&](const std::string& l) { lines.push_back(l); });
  EXPECT_NE(basic.SearchMain(p, 5, 1000, BAN_VALUE), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"第1层搜索", "超过一秒，就终止搜索"}));
  HashedPosition h;
  h.Startup();
  HashSearch tt(clock, noJitter);
  tt.limitDepth = 4;
  tt.SearchMain_lv6(h);
  const long long oneIteration = tt.nodes;
  now = 0;
  HashSearch deep(stoppedClock, noJitter);
  deep.limitDepth = 4;
  deep.SearchMain_lv6(h);
  EXPECT_LT(oneIteration, deep.nodes);
}

// A clock moved on by the search's own work: each position visited costs limitMs / budget
// milliseconds, so the time limit falls after `budget` positions, wherever the search stands.
struct WorkClock {
  // Null until the search exists: the search needs the clock to be built, and the clock needs the
  // search's counter. Until then the time is 0.
  const long long* nodes = nullptr;
  long long budget = 1;
  std::int64_t limitMs = 1000;
  // Integer division rounds down, so the reading passes the limit only once it shows limitMs + 1.
  std::int64_t now() const { return nodes == nullptr ? 0 : *nodes * limitMs / budget; }
  // The first count of positions at which the clock shows more than the limit.
  long long overAt() const { return ((limitMs + 1) * budget + limitMs - 1) / limitMs; }
};

TEST(XiangqiSearches, TheClockStopsASearchInsideItsIteration) {
  const char* fen = kSearchFens[1];
  {
    // 30000 positions in 500 ms is 60 a millisecond, so the clock first shows 501 at 501 * 60 =
    // 30060 positions.
    WorkClock clock{nullptr, 30000, 500};
    std::vector<std::string> lines;
    // The clock is captured by reference; a copy would miss the counter attached on the next line.
    AlphaBetaSearch<Position> search([&] { return clock.now(); }, [&](const std::string& l) { lines.push_back(l); });
    clock.nodes = &search.nodes;
    Position p = test::positionFromFen(fen);
    const Position before = p;
    const int m = search.SearchMain(p, 7, 500, BAN_VALUE);
    // Stopped at the first look at the clock after the limit, within one interval of it.
    EXPECT_GE(search.nodes, clock.overAt());
    EXPECT_LE(search.nodes, clock.overAt() + kClockCheckNodes);
    EXPECT_EQ(lines.back(), "超过一秒，就终止搜索");
    // The log holds one line for each iteration started, then the stop line. With five lines, four
    // iterations started, the fourth was cut, and the move must be that of depth 3.
    const int started = static_cast<int>(lines.size()) - 1;
    ASSERT_GE(started, 2);
    ASSERT_LT(started, 7) << "the search was cut before its deepest iteration";
    // A cut search still has to undo its moves on the way out, or the caller would be left with a
    // position from deep in the tree.
    EXPECT_EQ(p.ucpcSquares, before.ucpcSquares);
    EXPECT_EQ(p.nDistance, 0);
    // The move is the one of the last iteration that finished.
    Position q = test::positionFromFen(fen);
    AlphaBetaSearch<Position> finished(stoppedClock);
    EXPECT_EQ(m, finished.SearchMain(q, started - 1, 1 << 30, BAN_VALUE));
  }
  {
    // Here the division is not even: the clock shows 3000 at 20006 positions and 3001 at 20007,
    // which is what overAt gives by rounding up.
    WorkClock clock{nullptr, 20000, 3000};
    HashSearch search([&] { return clock.now(); }, noJitter);
    clock.nodes = &search.nodes;
    search.limitDepth = 6;
    search.timeLimitMs = 3000;
    HashedPosition p;
    test::loadFen(p, fen);
    const Squares before = p.ucpcSquares;
    const int m = search.SearchMain_lv6(p);
    EXPECT_GE(search.nodes, clock.overAt());
    EXPECT_LE(search.nodes, clock.overAt() + kClockCheckNodes);
    EXPECT_EQ(p.ucpcSquares, before);
    EXPECT_EQ(p.nMoveNum, 1);
    EXPECT_EQ(p.nDistance, 0);
    ASSERT_TRUE(p.LegalMove(m));
    ASSERT_TRUE(p.MakeMove(m)) << "a move found by a finished search of it";
    p.UndoMakeMove();
  }
}

// The first iteration is never cut, so a clock already far past the limit still gives a move.
TEST(XiangqiSearches, AClockPastTheLimitStillGivesTheFirstIterationsMove) {
  std::int64_t now = 0;
  auto late = [&] { return now += 1'000'000; };
  for (const char* fen : {kSearchFens[0], kSearchFens[1], kSearchFens[2]}) {
    Position p = test::positionFromFen(fen);
    AlphaBetaSearch<Position> basic(late);
    // Copied before the first search runs, so both start from the same state.
    Position q = p;
    AlphaBetaSearch<Position> one(stoppedClock);
    EXPECT_EQ(basic.SearchMain(p, 7, 500, BAN_VALUE), one.SearchMain(q, 1, 500, BAN_VALUE)) << fen;
    HashedPosition h;
    test::loadFen(h, fen);
    HashSearch tt(late, noJitter);
    tt.limitDepth = 4;
    const int m = tt.SearchMain_lv6(h);
    EXPECT_TRUE(h.LegalMove(m) && h.MakeMove(m)) << fen;
  }
}

}  // namespace
}  // namespace xiangqi
