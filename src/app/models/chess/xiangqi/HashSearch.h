#pragma once
// The second computer opponent, on the hashed position: iterative deepening over a root
// principal-variation search, a full node search with a transposition table, null moves and a
// move picker (hash move, two killers, then the rest by history), and a quiescence search of
// captures ordered by most valuable victim, least valuable attacker. New best root scores get a
// small random jitter so the computer does not always answer alike.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "src/app/models/chess/xiangqi/AlphaBetaSearch.h"
#include "src/app/models/chess/xiangqi/HashedPosition.h"

namespace xiangqi {

struct HashItem {
  std::uint32_t dwLock0 = 0, dwLock1 = 0;
  std::int16_t svl = 0;
  std::uint8_t ucDepth = 0, ucFlag = 0;
  std::uint16_t wmv = 0;
};
inline constexpr int HASH_ALPHA = 1, HASH_BETA = 2, HASH_PV = 3;
inline constexpr int kHashSize = 1 << 20;

// A whole number from lo to hi, both included.
using RandomRange = std::function<int(int lo, int hi)>;

class HashSearch;

class MovePicker {
 public:
  int mvHash = 0, mvKiller1 = 0, mvKiller2 = 0;
  int nPhase = 0;
  MoveList mvs;
  int nIndex = 0, nGenMoves = 0;
  void Init(const HashSearch& search, const HashedPosition& pos, int mvFirst);
  int Next(const HashSearch& search, const HashedPosition& pos);
};

class HashSearch {
 public:
  HashSearch(MillisecondClock clock, RandomRange random, SearchLog log = {});

  // The depth of the deepest iteration, which is also the distance from the root at which the
  // searches stand and evaluate; and the time after which no new iteration starts.
  int limitDepth = 2;
  int timeLimitMs = 3000;

  int mvResult = 0;
  std::vector<int> nHistoryTable = std::vector<int>(kMaxMove, 0);
  static constexpr int kKillerRows = 16;  // distances from the root that keep killers
  std::array<std::array<int, 2>, kKillerRows> mvKillers{};
  std::vector<HashItem> HashTable = std::vector<HashItem>(kHashSize);
  long long nodes = 0;

  // Clears the tables and searches; the move to play, 0 when the side to move has none. The
  // time limit is looked at inside the iterations too, from the second on; a cut iteration
  // keeps the best root move it had finished.
  int SearchMain_lv6(HashedPosition& pos);
  int SearchRoot(HashedPosition& pos, int depth);
  int SearchFull_lv6(HashedPosition& pos, int alpha, int beta, int depth, bool noNull = false);
  int SearchQuiesc(HashedPosition& pos, int alpha, int beta);
  void SetBestMove(const HashedPosition& pos, int mv, int depth);
  static int MvvLva(const HashedPosition& pos, int mv);
  // A score above -MATE_VALUE on a hit; `mv` gets the entry's move whenever the locks match.
  int ProbeHash(const HashedPosition& pos, int alpha, int beta, int depth, int& mv) const;
  void RecordHash(const HashedPosition& pos, int flag, int vl, int depth, int mv);
  int SearchBook() const { return 0; }

  const std::array<int, 2>* killersAt(int distance) const {
    return distance >= 0 && distance < kKillerRows ? &mvKillers[distance] : nullptr;
  }

 private:
  void sortByHistory(MoveList& list) const;
  SearchClock clock_;
  RandomRange random_;
  SearchLog log_;
};

}  // namespace xiangqi
