#pragma once
// The plain Chinese-chess position: the 256 squares with running scores, made and undone in
// place. A made move keeps the code it captured until it is undone.
#include <optional>
#include <vector>

#include "src/app/models/chess/xiangqi/Rules.h"

namespace xiangqi {

class Position {
 public:
  int sdPlayer = 0;
  Squares ucpcSquares{};
  int vlWhite = 0;
  int vlBlack = 0;
  int nDistance = 0;
  int status = 1;
  int winSd = -1;
  int round = 0;

  void Startup();
  void ChangeSide() { sdPlayer = 1 - sdPlayer; }
  void AddPiece(int sq, int pc);
  void DelPiece(int sq, int pc);
  int MovePiece(int mv);
  void UndoMovePiece(int mv, int captured);
  // Refuses (false, nothing changed) a move whose source holds no piece of the side to move,
  // and a move that leaves the mover's king attacked.
  bool MakeMove(int mv);
  // Takes back the latest made move, which must be `mv`.
  void UndoMakeMove(int mv);

  // The pseudo-legal moves of the piece on `sq` of `squares` for `side`; nothing when the
  // square holds no piece of that side.
  static std::optional<std::vector<int>> getCanMoveData(const Squares& squares, int sq, int side);
  void GenerateMoves(MoveList& out) const { generateAllMoves(ucpcSquares, sdPlayer, false, out); }
  bool LegalMove(int mv) const { return legalMove(ucpcSquares, sdPlayer, mv); }
  bool Checked() const { return checked(ucpcSquares, sdPlayer); }
  bool IsMate();
  int Evaluate() const { return (sdPlayer == 0 ? vlWhite - vlBlack : vlBlack - vlWhite) + 3; }
  // Moves made and not yet undone.
  int madeMoves() const { return static_cast<int>(captured_.size()); }

 private:
  std::vector<int> captured_;  // the code each made move captured, latest last
};

// The value a code adds to its side's running score on a square (black reads the half turn).
int pieceSquareValue(int sq, int pc);

}  // namespace xiangqi
