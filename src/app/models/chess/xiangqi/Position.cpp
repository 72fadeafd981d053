/*
 * Holds a board whose scores are updated piece by piece, so evaluation needs no scan. MakeMove
 * tries the move on the board itself, takes it back if the mover's king is attacked, and otherwise
 * stacks the captured code. UndoMakeMove pops that stack, so moves must be undone latest first.
 */
#include "src/app/models/chess/xiangqi/Position.h"

#include <cassert>

namespace xiangqi {

// Both sides share one table written from red's view: codes 12 and 20 both read row 4, black on
// the turned square.
int pieceSquareValue(int sq, int pc) {
  if (pc < 16) return cucvlPiecePos[pc - 8][sq];
  return cucvlPiecePos[pc - 16][SQUARE_FLIP(sq)];
}

void Position::Startup() {
  sdPlayer = 0;
  ucpcSquares.fill(0);
  winSd = -1;
  status = 1;
  vlWhite = vlBlack = 0;
  round = 0;
  nDistance = 0;
  captured_.clear();
  // Runs after the scores are zeroed, because AddPiece adds to them.
  for (int sq = 1; sq <= 256; ++sq) {
    if (cucpcStartup[sq] != 0) AddPiece(sq, cucpcStartup[sq]);
  }
}

void Position::AddPiece(int sq, int pc) {
  ucpcSquares[sq] = static_cast<std::uint8_t>(pc);
  (pc < 16 ? vlWhite : vlBlack) += pieceSquareValue(sq, pc);
}

void Position::DelPiece(int sq, int pc) {
  ucpcSquares[sq] = 0;
  (pc < 16 ? vlWhite : vlBlack) -= pieceSquareValue(sq, pc);
}

int Position::MovePiece(int mv) {
  const int src = SRC(mv), dst = DST(mv);
  const int captured = ucpcSquares[dst];
  if (captured != 0) DelPiece(dst, captured);
  const int pc = ucpcSquares[src];
  DelPiece(src, pc);
  AddPiece(dst, pc);
  return captured;
}

void Position::UndoMovePiece(int mv, int captured) {
  const int src = SRC(mv), dst = DST(mv);
  const int pc = ucpcSquares[dst];
  DelPiece(dst, pc);
  AddPiece(src, pc);
  if (captured != 0) AddPiece(dst, captured);
}

bool Position::MakeMove(int mv) {
  if (mv < 0 || mv >= kMaxMove || !IN_BOARD(SRC(mv)) || !IN_BOARD(DST(mv))) return false;
  if ((ucpcSquares[SRC(mv)] & SIDE_TAG(sdPlayer)) == 0) return false;
  const int captured = MovePiece(mv);
  // Must come before ChangeSide, as Checked tests the side to move.
  if (Checked()) {
    UndoMovePiece(mv, captured);
    return false;
  }
  ChangeSide();
  ++nDistance;
  captured_.push_back(captured);
  return true;
}

void Position::UndoMakeMove(int mv) {
  assert(!captured_.empty());
  if (captured_.empty()) return;
  --nDistance;
  ChangeSide();
  // The captured piece returns after the mover has left the square; a wrong mv would move some
  // other piece back.
  UndoMovePiece(mv, captured_.back());
  captured_.pop_back();
}

std::optional<std::vector<int>> Position::getCanMoveData(const Squares& squares, int sq, int side) {
  // The range test guards the array read. A piece that cannot move gives an empty list, not
  // nullopt.
  if (sq < 1 || sq > 256 || (squares[sq] & SIDE_TAG(side)) == 0) return std::nullopt;
  MoveList list;
  generatePieceMoves(squares, sq, side, false, list);
  return std::vector<int>(list.begin(), list.end());
}

bool Position::IsMate() {
  MoveList list;
  GenerateMoves(list);
  for (int mv : list) {
    const int captured = MovePiece(mv);
    const bool safe = !Checked();
    UndoMovePiece(mv, captured);
    if (safe) return false;
  }
  return true;
}

}  // namespace xiangqi
