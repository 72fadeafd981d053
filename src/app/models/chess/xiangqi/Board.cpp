#include "src/app/models/chess/xiangqi/Board.h"

#include <cstdlib>

namespace xiangqi {
namespace {

// Value of a kind on a square from red's view: the piece's worth plus a little for its place.
// `ahead` is how many ranks the square lies before red's back rank (0 to 9); `off` how many
// files from the middle file (0 to 4).
int pieceValue(int kind, int sq) {
  const int ahead = kRankBottom - RANK_Y(sq);
  const int off = std::abs(FILE_X(sq) - 8);
  switch (kind) {
    case KING: return off == 0 && ahead == 0 ? 5 : 0;
    case ADVISOR: return off == 0 && ahead == 1 ? 23 : 20;
    case BISHOP: return off == 0 && ahead == 2 ? 23 : 20;
    case KNIGHT: return 90 + 2 * (4 - off) + (ahead >= 3 && ahead <= 7 ? 8 : ahead * 2 > 8 ? 4 : ahead * 2);
    case ROOK: return 200 + (4 - off) + (ahead >= 5 ? 6 : 0);
    case CANNON: return 100 + (off == 0 ? 4 : 0) + (ahead <= 2 ? 2 : 0);
    case PAWN:
      if (ahead < 5) return 10;  // still on its own side of the river
      return 20 + 2 * (4 - off) + (ahead == 9 ? -8 : 2 * (ahead - 5));
    default: return 0;
  }
}

PieceSquareTable makePieceSquares() {
  PieceSquareTable t{};
  for (int kind = 0; kind < 7; ++kind) {
    for (int sq = 1; sq <= 256; ++sq) t[kind][sq] = static_cast<std::int16_t>(IN_BOARD(sq) ? pieceValue(kind, sq) : 0);
  }
  return t;
}

Squares makeStartup() {
  Squares s{};
  const int back[9] = {ROOK, KNIGHT, BISHOP, ADVISOR, KING, ADVISOR, BISHOP, KNIGHT, ROOK};
  for (int i = 0; i < 9; ++i) {
    s[COORD_XY(4 + i, 4)] = static_cast<std::uint8_t>(16 + back[i]);
    s[COORD_XY(4 + i, 13)] = static_cast<std::uint8_t>(8 + back[i]);
  }
  for (int f : {5, 11}) {
    s[COORD_XY(f, 6)] = 16 + CANNON;
    s[COORD_XY(f, 11)] = 8 + CANNON;
  }
  for (int f = 4; f <= 12; f += 2) {
    s[COORD_XY(f, 7)] = 16 + PAWN;
    s[COORD_XY(f, 10)] = 8 + PAWN;
  }
  return s;
}

}  // namespace

const PieceSquareTable cucvlPiecePos = makePieceSquares();
const Squares cucpcStartup = makeStartup();
const std::array<const char*, 7> kKindNames = {"将", "仕", "相", "马", "车", "炮", "兵"};

}  // namespace xiangqi
