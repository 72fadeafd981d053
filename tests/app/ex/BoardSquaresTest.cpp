/*
 * Checks the arithmetic on a 16 by 16 grid whose squares are numbered 1 to 256 row by row, and on
 * moves packed from two squares. The playing board is a smaller block inside that grid. The last
 * part fills lookup tables by hand and tests the helpers that read them.
 */
#include "src/app/ex/BoardSquares.h"

#include <gtest/gtest.h>

namespace app::ex {
namespace {

TEST(BoardHelpers, SquaresAndMoves) {
  using namespace board;
  // Numbers start at 1, so 16 ends rank 1 and 17 begins rank 2.
  static_assert(RANK_Y(1) == 1 && FILE_X(1) == 1 && RANK_Y(256) == 16 && FILE_X(256) == 16);
  static_assert(RANK_Y(17) == 2 && FILE_X(17) == 1 && FILE_X(16) == 16);
  for (int sq = 1; sq <= 256; ++sq) ASSERT_EQ(COORD_XY(FILE_X(sq), RANK_Y(sq)), sq);
  // The destination is the high part: 20 + 52 * 256 = 13332, which divides by 256 into 52,
  // remainder 20.
  EXPECT_EQ(MOVE(20, 52), 20 + 52 * 256);
  EXPECT_EQ(SRC(MOVE(20, 52)), 20);
  EXPECT_EQ(DST(MOVE(20, 52)), 52);
  EXPECT_EQ(LMV2CMV(CMV2LMV(MOVE(3, 200))), MOVE(3, 200));
  EXPECT_EQ(SIDE_TAG(0), 8);
  EXPECT_EQ(SIDE_TAG(1), 16);
  EXPECT_EQ(OPP_SIDE_TAG(0), 16);
  // One rank is 16 squares; side 0 advances towards lower ranks, side 1 towards higher ones.
  EXPECT_EQ(SQUARE_FORWARD(100, 0), 84);
  EXPECT_EQ(SQUARE_FORWARD(100, 1), 116);
  EXPECT_EQ(BISHOP_PIN(1, 35), 18);
  EXPECT_TRUE(HOME_HALF(COORD_XY(1, 9), 0));
  EXPECT_TRUE(AWAY_HALF(COORD_XY(1, 8), 0));
  EXPECT_TRUE(SAME_HALF(COORD_XY(1, 1), COORD_XY(5, 8)));
  EXPECT_FALSE(SAME_HALF(COORD_XY(1, 8), COORD_XY(1, 9)));

  // The half turn and the mirror keep the board (ranks 4 to 13, files 4 to 12) on the board.
  EXPECT_EQ(SQUARE_FLIP(56), 200);
  // The flip is 256 - sq: 52 is rank 4, file 4, and 204 is the opposite corner, rank 13, file 12.
  EXPECT_EQ(SQUARE_FLIP(52), 204);
  EXPECT_EQ(FILE_X(MIRROR_SQUARE(COORD_XY(4, 7))), 12);
  EXPECT_EQ(FILE_X(MIRROR_SQUARE(COORD_XY(8, 7))), 8);
  EXPECT_EQ(MIRROR_MOVE(MOVE(COORD_XY(4, 13), COORD_XY(12, 4))), MOVE(COORD_XY(12, 13), COORD_XY(4, 4)));
  for (int rank = 4; rank <= 13; ++rank) {
    for (int file = 4; file <= 12; ++file) {
      const int sq = COORD_XY(file, rank);
      EXPECT_EQ(SQUARE_FLIP(SQUARE_FLIP(sq)), sq);
      EXPECT_EQ(SQUARE_FLIP(sq), COORD_XY(FILE_FLIP(file), RANK_FLIP(rank)));
      EXPECT_EQ(MIRROR_SQUARE(MIRROR_SQUARE(sq)), sq);
      const int flipped = SQUARE_FLIP(sq), mirrored = MIRROR_SQUARE(sq);
      EXPECT_TRUE(RANK_Y(flipped) >= 4 && RANK_Y(flipped) <= 13 && FILE_X(flipped) >= 4 && FILE_X(flipped) <= 12) << sq;
      EXPECT_TRUE(FILE_X(mirrored) >= 4 && FILE_X(mirrored) <= 12 && RANK_Y(mirrored) == rank) << sq;
    }
  }

  std::array<int, 512> spans{};
  // Spans are indexed by destination minus source plus 256, so negative differences fit too: 66 -
  // 50 = 16 reads entry 272.
  spans[16 + 257 - 1] = 1;
  std::array<int, 512> pins{};
  pins[33 + 257 - 1] = 16;
  std::array<int, 256> inBoard{};
  inBoard[4] = 1;
  Tables t{&inBoard, nullptr, &spans, &pins};
  EXPECT_TRUE(IN_BOARD(t, 5));
  EXPECT_FALSE(IN_BOARD(t, 6));
  EXPECT_FALSE(IN_FORT(t, 5)) << "no table: never";
  // Square 0 would be index -1, so it has to be refused before the table is read.
  EXPECT_FALSE(IN_BOARD(t, 0));
  EXPECT_TRUE(KING_SPAN(t, 50, 66));
  EXPECT_FALSE(ADVISOR_SPAN(t, 50, 66));
  // The difference 83 - 50 = 33 finds 16, which is added to the source: 50 + 16 = 66.
  EXPECT_EQ(KNIGHT_PIN(t, 50, 83), 66);
}

}  // namespace
}  // namespace app::ex
