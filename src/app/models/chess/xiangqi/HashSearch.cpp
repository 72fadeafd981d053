/*
 * Chooses the computer's move by iterative deepening: the root search hands each move to the full
 * node search, and nodes that run out of depth go on to the quiescence search. Scores are seen
 * from the side to move, so a child's score is negated on return. The nodes share the
 * transposition table, history counts and killers, which put likely good moves first. Once the
 * clock has stopped, nodes return a meaningless 0, which callers drop after taking their own move
 * back.
 */
#include "src/app/models/chess/xiangqi/HashSearch.h"

#include <algorithm>

namespace xiangqi {
namespace {
// Piece values for capture ordering, by kind (king first), the same for both sides.
constexpr int kMvvLvaValue[7] = {5, 1, 1, 3, 4, 3, 2};
int orderValue(int pc) { return pc == 0 ? 0 : kMvvLvaValue[KIND_OF(pc)]; }
}  // namespace

void MovePicker::Init(const HashSearch& search, const HashedPosition& pos, int mvFirst) {
  mvHash = mvFirst;
  const auto* killers = search.killersAt(pos.nDistance);
  mvKiller1 = killers != nullptr ? (*killers)[0] : 0;
  mvKiller2 = killers != nullptr ? (*killers)[1] : 0;
  nPhase = 0;
  mvs.size = 0;
  nIndex = nGenMoves = 0;
}

// Each call resumes at nPhase, which is advanced before a move is returned. Moves are generated
// only after the hash move and killers have failed to cut, which saves the work at many nodes. A
// returned move may still leave the king attacked, so callers must skip those that MakeMove
// refuses.
int MovePicker::Next(const HashSearch& search, const HashedPosition& pos) {
  switch (nPhase) {
    case 0:
      nPhase = 1;
      if (mvHash != 0) return mvHash;
      [[fallthrough]];
    case 1:
      nPhase = 2;
      // A killer comes from another position at the same distance, so its piece may be gone or its
      // path blocked here.
      if (mvKiller1 != 0 && mvKiller1 != mvHash && pos.LegalMove(mvKiller1)) return mvKiller1;
      [[fallthrough]];
    case 2:
      nPhase = 3;
      if (mvKiller2 != 0 && mvKiller2 != mvHash && pos.LegalMove(mvKiller2)) return mvKiller2;
      [[fallthrough]];
    case 3:
      nPhase = 4;
      // GenerateMoves appends, so the list must start empty.
      mvs.size = 0;
      pos.GenerateMoves(mvs);
      std::stable_sort(mvs.begin(), mvs.end(),
                       [&](int a, int b) { return search.nHistoryTable[a] > search.nHistoryTable[b]; });
      nGenMoves = mvs.size;
      nIndex = 0;
      [[fallthrough]];
    default:
      while (nIndex < nGenMoves) {
        const int mv = mvs.mvs[nIndex++];
        // These were handed out in the earlier phases; without the test they would be searched
        // twice.
        if (mv != mvHash && mv != mvKiller1 && mv != mvKiller2) return mv;
      }
      return 0;
  }
}

HashSearch::HashSearch(MillisecondClock clock, RandomRange random, SearchLog log)
    : clock_(std::move(clock)), random_(std::move(random)), log_(std::move(log)) {}

void HashSearch::sortByHistory(MoveList& list) const {
  std::stable_sort(list.begin(), list.end(), [this](int a, int b) { return nHistoryTable[a] > nHistoryTable[b]; });
}

// The victim weighs eight times, more than the highest attacker value of 5, so the victim decides
// first and the cheaper attacker breaks ties. A value 4 piece taken by a value 1 piece gives 8*4-1
// = 31, by a value 5 piece 27; a value 3 victim reaches 23 at best.
int HashSearch::MvvLva(const HashedPosition& pos, int mv) {
  return 8 * orderValue(pos.ucpcSquares[DST(mv)]) - orderValue(pos.ucpcSquares[SRC(mv)]);
}

void HashSearch::SetBestMove(const HashedPosition& pos, int mv, int depth) {
  // The square lets cuts far from the leaves outweigh many shallow ones: depth 4 adds 16, depth 1
  // adds 1.
  nHistoryTable[mv] += depth * depth;
  if (pos.nDistance < 0 || pos.nDistance >= kKillerRows) return;
  auto& row = mvKillers[pos.nDistance];
  // Shifting only for a new move keeps the two killers different.
  if (row[0] != mv) {
    row[1] = row[0];
    row[0] = mv;
  }
}

// A miss is reported as -MATE_VALUE, yet mv may still hold a move worth trying first.
int HashSearch::ProbeHash(const HashedPosition& pos, int alpha, int beta, int depth, int& mv) const {
  const HashItem& item = HashTable[pos.zobr.dwKey & (kHashSize - 1)];
  if (item.dwLock0 != pos.zobr.dwLock0 || item.dwLock1 != pos.zobr.dwLock1) {
    mv = 0;
    return -MATE_VALUE;
  }
  mv = item.wmv;
  bool mate = false;
  int vl = item.svl;
  if (vl > WIN_VALUE) {
    // Scores between the win and ban bounds come from repetitions, which depend on the path
    // played, so only the move is reused.
    if (vl < BAN_VALUE) return -MATE_VALUE;
    // Mate scores are stored as counted from the entry's own node and turned back into distance
    // from the root here. MATE_VALUE-5 recorded at distance 2 is stored as MATE_VALUE-3 and read
    // at distance 4 as MATE_VALUE-7.
    vl -= pos.nDistance;
    mate = true;
  } else if (vl < -WIN_VALUE) {
    if (vl > -BAN_VALUE) return -MATE_VALUE;
    vl += pos.nDistance;
    mate = true;
  }
  // A mate score holds whatever depth found it. A stored bound counts only if it settles the
  // current window; an unwritten item has flag 0 and ends as a miss.
  if (item.ucDepth >= depth || mate) {
    if (item.ucFlag == HASH_BETA) return vl >= beta ? vl : -MATE_VALUE;
    if (item.ucFlag == HASH_ALPHA) return vl <= alpha ? vl : -MATE_VALUE;
    if (item.ucFlag == HASH_PV) return vl;
  }
  return -MATE_VALUE;
}

void HashSearch::RecordHash(const HashedPosition& pos, int flag, int vl, int depth, int mv) {
  HashItem& item = HashTable[pos.zobr.dwKey & (kHashSize - 1)];
  // A deeper result keeps the slot, even when it belongs to another position.
  if (item.ucDepth > depth) return;
  int stored = vl;
  if (vl > WIN_VALUE) {
    if (mv == 0 && vl <= BAN_VALUE) return;
    stored = vl + pos.nDistance;
  } else if (vl < -WIN_VALUE) {
    if (mv == 0 && vl >= -BAN_VALUE) return;
    stored = vl - pos.nDistance;
  }
  item.ucFlag = static_cast<std::uint8_t>(flag);
  item.ucDepth = static_cast<std::uint8_t>(std::max(depth, 0));
  item.svl = static_cast<std::int16_t>(stored);
  item.wmv = static_cast<std::uint16_t>(mv);
  item.dwLock0 = pos.zobr.dwLock0;
  item.dwLock1 = pos.zobr.dwLock1;
}

int HashSearch::SearchQuiesc(HashedPosition& pos, int alpha, int beta) {
  ++nodes;
  if (clock_.stopAt(nodes)) return 0;
  const int rep = pos.RepStatus();
  if (rep != 0) return pos.RepValue(rep);
  if (pos.nDistance >= limitDepth) return pos.Evaluate();
  int best = -MATE_VALUE;
  MoveList list;
  // In check there is no standing pat: all replies are tried, and best stays at -MATE_VALUE if
  // none is legal, which the last line turns into a mate score.
  if (pos.InCheck()) {
    pos.GenerateMoves(list);
    sortByHistory(list);
  } else {
    const int vl = pos.Evaluate();
    best = vl;
    if (vl >= beta) return vl;
    if (vl > alpha) alpha = vl;
    pos.GenerateMoves(list, true);
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return MvvLva(pos, a) > MvvLva(pos, b); });
  }
  for (int mv : list) {
    if (!pos.MakeMove(mv)) continue;
    const int vl = -SearchQuiesc(pos, -beta, -alpha);
    pos.UndoMakeMove();
    if (clock_.stopped()) return 0;
    if (vl > best) {
      best = vl;
      if (vl >= beta) return vl;
      if (vl > alpha) alpha = vl;
    }
  }
  return best == -MATE_VALUE ? pos.nDistance - MATE_VALUE : best;
}

int HashSearch::SearchFull_lv6(HashedPosition& pos, int alpha, int beta, int depth, bool noNull) {
  if (depth <= 0) return SearchQuiesc(pos, alpha, beta);
  ++nodes;
  if (clock_.stopAt(nodes)) return 0;
  // Tested before the table, whose entries know nothing of the moves that led here.
  const int rep = pos.RepStatus();
  if (rep != 0) return pos.RepValue(rep);
  if (pos.nDistance >= limitDepth) return pos.Evaluate();
  int mvHash = 0;
  int vl = ProbeHash(pos, alpha, beta, depth, mvHash);
  if (vl > -MATE_VALUE) return vl;
  // NullMove comes last because it changes the position. If passing still reaches beta at reduced
  // depth, a real move is taken to do so too. The flag bars a second pass in a row, and a side in
  // check may not pass.
  if (!noNull && !pos.InCheck() && pos.NullOkay() && pos.NullMove()) {
    vl = -SearchFull_lv6(pos, -beta, 1 - beta, depth - 3, true);
    pos.UndoNullMove();
    if (clock_.stopped()) return 0;
    if (vl >= beta) return vl;
  }
  int flag = HASH_ALPHA, best = -MATE_VALUE, bestMove = 0;
  MovePicker picker;
  picker.Init(*this, pos, mvHash);
  for (int mv = picker.Next(*this, pos); mv != 0; mv = picker.Next(*this, pos)) {
    if (!pos.MakeMove(mv)) continue;
    // A checking move costs no depth; the distance limit still ends such lines.
    const int newDepth = pos.InCheck() ? depth : depth - 1;
    if (best == -MATE_VALUE) {
      vl = -SearchFull_lv6(pos, -beta, -alpha, newDepth);
    } else {
      // Later moves get a window one point wide, which only asks whether they beat alpha. One that
      // lands inside the real window is searched again for its exact score.
      vl = -SearchFull_lv6(pos, -alpha - 1, -alpha, newDepth);
      if (vl > alpha && vl < beta && !clock_.stopped()) vl = -SearchFull_lv6(pos, -beta, -alpha, newDepth);
    }
    pos.UndoMakeMove();
    if (clock_.stopped()) return 0;
    if (vl > best) {
      best = vl;
      if (vl >= beta) {
        flag = HASH_BETA;
        bestMove = mv;
        break;
      }
      if (vl > alpha) {
        flag = HASH_PV;
        bestMove = mv;
        alpha = vl;
      }
    }
  }
  // Having no legal move loses, in check or not. Adding the distance makes a later loss score
  // better than an early one.
  if (best == -MATE_VALUE) return pos.nDistance - MATE_VALUE;
  RecordHash(pos, flag, best, depth, bestMove);
  if (bestMove != 0) SetBestMove(pos, bestMove, depth);
  return best;
}

int HashSearch::SearchRoot(HashedPosition& pos, int depth) {
  ++nodes;
  int best = -MATE_VALUE;
  MovePicker picker;
  // The previous iteration's answer goes first, so a cut iteration can replace it only with a move
  // that beat it.
  picker.Init(*this, pos, mvResult);
  for (int mv = picker.Next(*this, pos); mv != 0; mv = picker.Next(*this, pos)) {
    if (!pos.MakeMove(mv)) continue;
    const int newDepth = pos.InCheck() ? depth : depth - 1;
    int vl;
    if (best == -MATE_VALUE) {
      vl = -SearchFull_lv6(pos, -MATE_VALUE, MATE_VALUE, newDepth, true);
    } else {
      vl = -SearchFull_lv6(pos, -best - 1, -best, newDepth);
      if (vl > best && !clock_.stopped()) vl = -SearchFull_lv6(pos, -MATE_VALUE, -best, newDepth, true);
    }
    pos.UndoMakeMove();
    if (clock_.stopped()) return best;
    if (vl > best) {
      best = vl;
      mvResult = mv;
      // Shifts the bar for later moves by -6 to 6: a score of 50 with draws 2 and 6 becomes 46, so
      // a move scoring 48 can still take over. Win and loss scores stay exact.
      if (best > -WIN_VALUE && best < WIN_VALUE) best += random_(1, 7) - random_(1, 7);
    }
  }
  RecordHash(pos, HASH_PV, best, depth, mvResult);
  SetBestMove(pos, mvResult, depth);
  return best;
}

int HashSearch::SearchMain_lv6(HashedPosition& pos) {
  std::fill(nHistoryTable.begin(), nHistoryTable.end(), 0);
  for (auto& row : mvKillers) row = {0, 0};
  std::fill(HashTable.begin(), HashTable.end(), HashItem{});
  nodes = 0;
  clock_.start(timeLimitMs);
  pos.nDistance = 0;
  mvResult = 0;
  int legal = 0;
  MoveList list;
  pos.GenerateMoves(list);
  // Counts the legal moves and leaves the last one as a fallback answer; with one or none there is
  // nothing to search.
  for (int mv : list) {
    if (pos.MakeMove(mv)) {
      pos.UndoMakeMove();
      mvResult = mv;
      ++legal;
    }
  }
  if (legal <= 1) return mvResult;
  for (int depth = 1; depth <= limitDepth; ++depth) {
    if (depth > 1) clock_.arm();
    const int best = SearchRoot(pos, depth);
    if (clock_.stopped()) break;
    if (best > WIN_VALUE || best < -WIN_VALUE) break;
    if (clock_.over()) break;
  }
  clock_.disarm();
  return mvResult;
}

}  // namespace xiangqi
