/*
 * Answers square and move questions about the board by table lookup. A missing table or an index
 * outside it reads as 0, so the tests give false and KNIGHT_PIN gives back its first square.
 */
#include "src/app/ex/BoardSquares.h"

namespace app::ex {

namespace board {
namespace {
int span(const std::array<int, 512>* table, int a, int b) {
  // From square 56 to 72 the index is 72 - 56 + 256 = 272.
  int i = b - a + 257 - 1;
  if (!table || i < 0 || i >= 512) return 0;
  return (*table)[static_cast<std::size_t>(i)];
}
bool square(const std::array<int, 256>* table, int sq) {
  return table && sq >= 1 && sq <= 256 && (*table)[static_cast<std::size_t>(sq - 1)] != 0;
}
}  // namespace

bool IN_BOARD(const Tables& t, int sq) { return square(t.inBoard, sq); }
bool IN_FORT(const Tables& t, int sq) { return square(t.inFort, sq); }
bool KING_SPAN(const Tables& t, int a, int b) { return span(t.legalSpan, a, b) == 1; }
bool ADVISOR_SPAN(const Tables& t, int a, int b) { return span(t.legalSpan, a, b) == 2; }
bool BISHOP_SPAN(const Tables& t, int a, int b) { return span(t.legalSpan, a, b) == 3; }
int KNIGHT_PIN(const Tables& t, int a, int b) { return a + span(t.knightPin, a, b); }
}  // namespace board

}  // namespace app::ex
