#pragma once
// The plain computer opponent: iterative deepening over a fail-soft alpha-beta search in negamax
// form, moves ordered by a history table alone, no quiescence and no transposition table. It runs
// on either position class (the plain one, and the hashed one for its simple driver).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "src/app/models/chess/xiangqi/HashedPosition.h"
#include "src/app/models/chess/xiangqi/Position.h"

namespace xiangqi {

inline constexpr int MATE_VALUE = 10000;
inline constexpr int BAN_VALUE = MATE_VALUE - 100;  // 9900
inline constexpr int WIN_VALUE = MATE_VALUE - 200;  // 9800

// Milliseconds of a wall clock; tests give a stepped one.
using MillisecondClock = std::function<std::int64_t()>;
// Inside an iteration the searches look at the clock once every so many positions: often
// enough to stop within a few milliseconds of the limit, seldom enough to cost nothing.
inline constexpr long long kClockCheckNodes = 4096;

// The time limit of one search, looked at inside its iterations. The first iteration is never
// cut, so a search always has a move; a cut iteration leaves the move of the one before.
class SearchClock {
 public:
  explicit SearchClock(MillisecondClock clock) : clock_(std::move(clock)) {}
  std::int64_t now() const { return clock_(); }
  void start(int limitMs) {
    start_ = clock_();
    limitMs_ = limitMs;
    armed_ = false;
    stopped_ = false;
  }
  // From the second iteration on.
  void arm() { armed_ = true; }
  // After the search, so that its parts called alone are never cut.
  void disarm() {
    armed_ = false;
    stopped_ = false;
  }
  bool over() const { return clock_() - start_ > limitMs_; }
  // Called once per position with the count so far; true once the search must unwind.
  bool stopAt(long long nodes) {
    if (!stopped_ && armed_ && nodes % kClockCheckNodes == 0 && over()) stopped_ = true;
    return stopped_;
  }
  bool stopped() const { return stopped_; }

 private:
  MillisecondClock clock_;
  std::int64_t start_ = 0;
  int limitMs_ = 0;
  bool armed_ = false;
  bool stopped_ = false;
};
using SearchLog = std::function<void(const std::string&)>;

template <class P>
void undoMove(P& p, int mv) {
  if constexpr (std::is_same_v<P, Position>) {
    p.UndoMakeMove(mv);
  } else {
    p.UndoMakeMove();
  }
}

template <class P>
class AlphaBetaSearch {
 public:
  explicit AlphaBetaSearch(MillisecondClock clock, SearchLog log = {}) : clock_(std::move(clock)), log_(std::move(log)) {}

  int mvResult = 0;
  std::vector<int> nHistoryTable = std::vector<int>(kMaxMove, 0);
  long long nodes = 0;  // positions visited by the last search

  // Deepens from 1 to `maxDepth` plies, stopping on a score beyond `winBound` (a forced mate)
  // or once more than `timeMs` have passed, after an iteration or inside one from the second
  // on. The best root move of the last finished iteration, 0 when the side to move has none.
  int SearchMain(P& pos, int maxDepth, int timeMs, int winBound) {
    std::fill(nHistoryTable.begin(), nHistoryTable.end(), 0);
    mvResult = 0;
    nodes = 0;
    clock_.start(timeMs);
    pos.nDistance = 0;
    for (int depth = 1; depth <= maxDepth; ++depth) {
      say("第" + std::to_string(depth) + "层搜索");
      if (depth > 1) clock_.arm();
      const int vl = SearchFull(pos, -MATE_VALUE, MATE_VALUE, depth);
      if (clock_.stopped()) {
        say("超过一秒，就终止搜索");
        break;
      }
      if (vl > winBound || vl < -winBound) {
        say("搜索到杀棋，就终止搜索");
        break;
      }
      if (clock_.over()) {
        say("超过一秒，就终止搜索");
        break;
      }
    }
    clock_.disarm();
    return mvResult;
  }

  // A cut search answers 0 from every node it was in and changes neither the history nor the
  // result.
  int SearchFull(P& pos, int alpha, int beta, int depth) {
    ++nodes;
    if (clock_.stopAt(nodes)) return 0;
    if (depth == 0) return pos.Evaluate();
    int best = -MATE_VALUE, bestMove = 0;
    MoveList list;
    pos.GenerateMoves(list);
    std::stable_sort(list.begin(), list.end(), [this](int a, int b) { return nHistoryTable[a] > nHistoryTable[b]; });
    for (int mv : list) {
      if (!pos.MakeMove(mv)) continue;
      const int vl = -SearchFull(pos, -beta, -alpha, depth - 1);
      undoMove(pos, mv);
      if (clock_.stopped()) return 0;
      if (vl > best) {
        best = vl;
        if (vl >= beta) {
          bestMove = mv;
          break;
        }
        if (vl > alpha) {
          bestMove = mv;
          alpha = vl;
        }
      }
    }
    if (best == -MATE_VALUE) return pos.nDistance - MATE_VALUE;
    if (bestMove != 0) {
      nHistoryTable[bestMove] += depth * depth;
      if (pos.nDistance == 0) mvResult = bestMove;
    }
    return best;
  }

 private:
  void say(const std::string& line) {
    if (log_) log_(line);
  }
  SearchClock clock_;
  SearchLog log_;
};

}  // namespace xiangqi
