#pragma once
// The move rules on a square array, shared by both position classes: generation of the
// pseudo-legal moves (a move may still leave the mover's king attacked), the rule of one
// proposed move, and the attack test.
#include <array>
#include <cassert>

#include "src/app/models/chess/xiangqi/Board.h"

namespace xiangqi {

// More than any position can generate (two rooks and two cannons 17 each, the rest far fewer).
inline constexpr int kMaxGenMoves = 128;

// A fixed list, filled by the generator without allocating.
struct MoveList {
  std::array<int, kMaxGenMoves> mvs{};
  int size = 0;
  void push(int mv) {
    assert(size < kMaxGenMoves);
    mvs[size++] = mv;
  }
  const int* begin() const { return mvs.data(); }
  const int* end() const { return mvs.data() + size; }
  int* begin() { return mvs.data(); }
  int* end() { return mvs.data() + size; }
};

// Appends the moves of the piece on `sq` when it belongs to `side`, in the order of the step
// tables; with `capturesOnly` only moves onto an opponent's piece.
void generatePieceMoves(const Squares& squares, int sq, int side, bool capturesOnly, MoveList& out);
// Every square from 1 to 256 in order.
void generateAllMoves(const Squares& squares, int side, bool capturesOnly, MoveList& out);
// The move obeys its piece's rule for `side` to move; the squares must be on the board (a move
// number out of range, or into the margin, is refused). Does not test the mover's king.
bool legalMove(const Squares& squares, int side, int mv);
// The king of `side` is attacked (facing kings on an open file count); false without a king.
bool checked(const Squares& squares, int side);

}  // namespace xiangqi
