#pragma once
// What the computer opponents see around one piece: its five move lists and whether a cell
// would be safe for it. Both read the live board and allocate nothing.
#include <array>
#include <cstdint>

#include "src/app/models/game/GameCell.h"
#include "src/app/models/game/GameChessBoard.h"

namespace game::GameAi {

// How an opponent looks at the board. The flip-mode opponent counts face-up pieces only (a
// face-down piece blocks); the hidden-piece opponent judges every piece by its kind.
enum class Sight : std::uint8_t { FaceUp, AllKinds };

// A short list of cell keys (row x 100 + col) in the order it was built. A cell enters one
// piece's lists at most once, so the board's 60 cells bound it.
class CellList {
 public:
  void push(int key) { keys_[n_++] = static_cast<std::int16_t>(key); }
  int size() const { return n_; }
  bool empty() const { return n_ == 0; }
  int operator[](int i) const { return keys_[static_cast<size_t>(i)]; }
  int front() const { return keys_[0]; }
  bool contains(int key) const {
    for (int i = 0; i < n_; ++i)
      if (keys_[static_cast<size_t>(i)] == key) return true;
    return false;
  }
  const std::int16_t* begin() const { return keys_.data(); }
  const std::int16_t* end() const { return keys_.data() + n_; }
  void clear() { n_ = 0; }

 private:
  std::array<std::int16_t, kCellCount> keys_;
  int n_ = 0;
};

struct MoveLists {
  CellList free;    // empty cells it can step or run to
  CellList kill;    // cells whose piece it beats and removes alone
  CellList threat;  // cells whose piece beats it
  CellList trade;   // cells whose piece dies together with it
  CellList camp;    // empty camps next to it
  CellSet seen = 0;  // every cell looked at: the lists change only when one of these does
};

// Whether a piece of the kind can attack at all (mines and flags never move).
constexpr bool is_mobile_kind(int kind) { return kind >= 1 && kind <= 10; }

// What a caller needs of the lists.
struct ListNeeds {
  // Keep only cells the rules let the piece move to, so a chosen move is never refused. Skipped
  // where the lists only judge a position (a reply that is never played).
  bool legalOnly = true;
  // Build the threat list (the search never reads it).
  bool threats = true;
};

// The piece's move lists. An occupied camp is never a kill or trade cell (nothing attacks into a
// camp), and only pieces that can move count as threats.
MoveLists classify_moves(const GameChessBoard& board, const GameChess& chess, Sight sight, ListNeeds needs = {});

// Whether the piece would be safe on the cell: a camp always is; otherwise the strongest enemy
// kind around it must be below the strongest own kind (the piece's own included). Kinds compare
// as plain numbers, so a bomb ranks between 7 and 9.
bool is_safe_grid(const GameChessBoard& board, int col, int row, const GameChess& chess, Sight sight);

// The entries of `a` that also occur in `b`, in the order of `a`.
CellList intersect_lists(const CellList& a, const CellList& b);

}  // namespace game::GameAi
