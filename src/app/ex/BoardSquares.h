#pragma once
// The square and move helpers of a 16 x 16 board (squares 1 to 256, row by row).
#include <array>

namespace app::ex {

namespace board {
constexpr int RANK_Y(int sq) { return (sq - 1) / 16 + 1; }
constexpr int FILE_X(int sq) { return (sq - 1) % 16 + 1; }
constexpr int COORD_XY(int file, int rank) { return file + (rank - 1) * 16; }
// 1-based like the squares: the half turn and the mirror map the board onto itself
// (256 - square swaps the kings' squares 56 and 200; 16 - file swaps files 4 and 12).
constexpr int SQUARE_FLIP(int sq) { return 256 - sq; }
constexpr int FILE_FLIP(int file) { return 16 - file; }
constexpr int RANK_FLIP(int rank) { return 17 - rank; }
constexpr int SIDE_TAG(int side) { return 8 + 8 * side; }
constexpr int OPP_SIDE_TAG(int side) { return 16 - 8 * side; }
constexpr int SRC(int mv) { return mv % 256; }
constexpr int DST(int mv) { return (mv - mv % 256) / 256; }
constexpr int MOVE(int src, int dst) { return src + dst * 256; }
constexpr int CMV2LMV(int mv) { return MOVE(SRC(mv) + 1, DST(mv) + 1); }
constexpr int LMV2CMV(int mv) { return MOVE(SRC(mv) - 1, DST(mv) - 1); }
constexpr int MIRROR_SQUARE(int sq) { return COORD_XY(FILE_FLIP(FILE_X(sq)), RANK_Y(sq)); }
constexpr int MIRROR_MOVE(int mv) { return MOVE(MIRROR_SQUARE(SRC(mv)), MIRROR_SQUARE(DST(mv))); }
constexpr int SQUARE_FORWARD(int sq, int side) { return sq - 16 + 32 * side; }
constexpr int BISHOP_PIN(int a, int b) { return (a - 1 + b - 1) / 2 + 1; }
constexpr bool HOME_HALF(int sq, int side) { return side == 0 ? RANK_Y(sq) > 8 : RANK_Y(sq) < 9; }
constexpr bool AWAY_HALF(int sq, int side) { return side == 0 ? RANK_Y(sq) < 9 : RANK_Y(sq) > 8; }
constexpr bool SAME_HALF(int a, int b) {
  return (RANK_Y(a) <= 8 && RANK_Y(b) <= 8) || (RANK_Y(a) >= 9 && RANK_Y(b) >= 9);
}
constexpr bool SAME_RANK(int a, int b) { return RANK_Y(a) == RANK_Y(b); }
constexpr bool SAME_FILE(int a, int b) { return FILE_X(a) == FILE_X(b); }

// The tables belong to the board engine that uses them: 256 squares (index square - 1) and
// 512 spans around the offset 257 (index b - a + 257 - 1).
struct Tables {
  const std::array<int, 256>* inBoard = nullptr;
  const std::array<int, 256>* inFort = nullptr;
  const std::array<int, 512>* legalSpan = nullptr;
  const std::array<int, 512>* knightPin = nullptr;
};
bool IN_BOARD(const Tables& t, int sq);
bool IN_FORT(const Tables& t, int sq);
bool KING_SPAN(const Tables& t, int a, int b);
bool ADVISOR_SPAN(const Tables& t, int a, int b);
bool BISHOP_SPAN(const Tables& t, int a, int b);
int KNIGHT_PIN(const Tables& t, int a, int b);
}  // namespace board

}  // namespace app::ex
