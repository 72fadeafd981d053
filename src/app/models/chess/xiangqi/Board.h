#pragma once
// The Chinese-chess board on a 16 x 16 array: squares 1 to 256 row by row (square = file +
// 16 x (rank - 1)), the 90 board points on ranks 4 to 13 and files 4 to 12, file 1 at red's left.
// Red (side 0) sits at the bottom and moves first. A piece code is the side tag (8 red, 16 black)
// plus the kind; 0 is an empty square. A move is source + 256 x destination.
//
// The helpers are 1-based throughout: the half turn is 256 - square and the left-right mirror
// 16 - file, so both map the board onto itself (kings 56 <-> 200, files 4 <-> 12).
#include <array>
#include <cstdint>

namespace xiangqi {

enum Kind : int { KING = 0, ADVISOR = 1, BISHOP = 2, KNIGHT = 3, ROOK = 4, CANNON = 5, PAWN = 6 };

inline constexpr int kRankTop = 4, kRankBottom = 13, kFileLeft = 4, kFileRight = 12;
inline constexpr int kMaxMove = 65536;  // every move number of the board lies below it

constexpr int RANK_Y(int sq) { return ((sq - 1) >> 4) + 1; }
constexpr int FILE_X(int sq) { return ((sq - 1) & 15) + 1; }
constexpr int COORD_XY(int file, int rank) { return file + (rank - 1) * 16; }
constexpr int FILE_FLIP(int file) { return 16 - file; }
constexpr int RANK_FLIP(int rank) { return 17 - rank; }
constexpr int SQUARE_FLIP(int sq) { return 256 - sq; }
constexpr int MIRROR_SQUARE(int sq) { return COORD_XY(FILE_FLIP(FILE_X(sq)), RANK_Y(sq)); }
constexpr int SQUARE_FORWARD(int sq, int side) { return sq - 16 + 32 * side; }
constexpr int SIDE_TAG(int side) { return 8 + 8 * side; }
constexpr int OPP_SIDE_TAG(int side) { return 16 - 8 * side; }
constexpr int SRC(int mv) { return mv % 256; }
constexpr int DST(int mv) { return (mv - mv % 256) / 256; }
constexpr int MOVE(int src, int dst) { return src + dst * 256; }
constexpr int MIRROR_MOVE(int mv) { return MOVE(MIRROR_SQUARE(SRC(mv)), MIRROR_SQUARE(DST(mv))); }
constexpr bool HOME_HALF(int sq, int side) { return side == 0 ? RANK_Y(sq) >= 9 : RANK_Y(sq) <= 8; }
constexpr bool AWAY_HALF(int sq, int side) { return !HOME_HALF(sq, side); }
constexpr bool SAME_HALF(int a, int b) { return (RANK_Y(a) <= 8) == (RANK_Y(b) <= 8); }
constexpr bool SAME_RANK(int a, int b) { return RANK_Y(a) == RANK_Y(b); }
constexpr bool SAME_FILE(int a, int b) { return FILE_X(a) == FILE_X(b); }
constexpr int BISHOP_PIN(int a, int b) { return ((a - 1 + b - 1) >> 1) + 1; }
// The side whose tag the code carries (0 or 1); -1 for an empty square.
constexpr int SIDE_OF(int pc) { return (pc & 8) != 0 ? 0 : (pc & 16) != 0 ? 1 : -1; }
constexpr int KIND_OF(int pc) { return pc & 7; }

// ---- Rule tables, built from the geometry ----
// Square tables are indexed by the square itself (entry 0 unused); span tables by
// destination - source + 257, which lies in 2..512 for any two squares.
namespace detail {
constexpr bool onBoard(int sq) {
  return sq >= 1 && sq <= 256 && RANK_Y(sq) >= kRankTop && RANK_Y(sq) <= kRankBottom &&
         FILE_X(sq) >= kFileLeft && FILE_X(sq) <= kFileRight;
}
constexpr bool inFort(int sq) {
  const int r = RANK_Y(sq), f = FILE_X(sq);
  return sq >= 1 && sq <= 256 && f >= 7 && f <= 9 && ((r >= 4 && r <= 6) || (r >= 11 && r <= 13));
}
constexpr std::array<std::int8_t, 257> makeInBoard() {
  std::array<std::int8_t, 257> t{};
  for (int sq = 1; sq <= 256; ++sq) t[sq] = onBoard(sq) ? 1 : 0;
  return t;
}
constexpr std::array<std::int8_t, 257> makeInFort() {
  std::array<std::int8_t, 257> t{};
  for (int sq = 1; sq <= 256; ++sq) t[sq] = inFort(sq) ? 1 : 0;
  return t;
}
constexpr std::array<std::int8_t, 513> makeLegalSpan() {
  std::array<std::int8_t, 513> t{};
  for (int d : {-16, -1, 1, 16}) t[d + 257] = 1;
  for (int d : {-17, -15, 15, 17}) t[d + 257] = 2;
  for (int d : {-34, -30, 30, 34}) t[d + 257] = 3;
  return t;
}
constexpr std::array<std::int8_t, 513> makeKnightPin() {
  std::array<std::int8_t, 513> t{};
  // Each knight step is two squares along one line and one across; the leg is the first
  // square along the long line.
  for (int df = -2; df <= 2; ++df) {
    for (int dr = -2; dr <= 2; ++dr) {
      const bool knight = (df * df == 4 && dr * dr == 1) || (df * df == 1 && dr * dr == 4);
      if (!knight) continue;
      const int leg = df * df == 4 ? df / 2 : 16 * (dr / 2);
      t[df + 16 * dr + 257] = static_cast<std::int8_t>(leg);
    }
  }
  return t;
}
}  // namespace detail

inline constexpr std::array<std::int8_t, 257> ccInBoard = detail::makeInBoard();
inline constexpr std::array<std::int8_t, 257> ccInFort = detail::makeInFort();
inline constexpr std::array<std::int8_t, 513> ccLegalSpan = detail::makeLegalSpan();
inline constexpr std::array<std::int8_t, 513> ccKnightPin = detail::makeKnightPin();
inline constexpr std::array<int, 4> ccKingDelta = {-16, -1, 1, 16};
inline constexpr std::array<int, 4> ccAdvisorDelta = {-17, -15, 15, 17};
// Pair i: the two knight steps whose leg is orthogonal step i.
inline constexpr std::array<std::array<int, 2>, 4> ccKnightDelta = {{{-33, -31}, {-18, 14}, {-14, 18}, {31, 33}}};
// Pair i: where an enemy knight stands to attack the king with its leg on diagonal step i.
inline constexpr std::array<std::array<int, 2>, 4> ccKnightCheckDelta = {{{-33, -18}, {-31, -14}, {14, 31}, {18, 33}}};

// Square tests; anything outside 1..256 is off the board.
constexpr bool IN_BOARD(int sq) { return sq >= 1 && sq <= 256 && ccInBoard[sq] != 0; }
constexpr bool IN_FORT(int sq) { return sq >= 1 && sq <= 256 && ccInFort[sq] != 0; }
constexpr bool KING_SPAN(int a, int b) { return ccLegalSpan[b - a + 257] == 1; }
constexpr bool ADVISOR_SPAN(int a, int b) { return ccLegalSpan[b - a + 257] == 2; }
constexpr bool BISHOP_SPAN(int a, int b) { return ccLegalSpan[b - a + 257] == 3; }
constexpr int KNIGHT_PIN(int a, int b) { return a + ccKnightPin[b - a + 257]; }

// Position values of each kind (king first) on each square, as seen from red; black reads them
// at the half-turned square. Left-right symmetric, so a mirrored position scores the same.
using PieceSquareTable = std::array<std::array<std::int16_t, 257>, 7>;
extern const PieceSquareTable cucvlPiecePos;

// The start position, one code per square (entry 0 unused).
using Squares = std::array<std::uint8_t, 257>;
extern const Squares cucpcStartup;

// The names the module keeps for the kinds ("将", "仕", ...), king first.
extern const std::array<const char*, 7> kKindNames;

}  // namespace xiangqi
