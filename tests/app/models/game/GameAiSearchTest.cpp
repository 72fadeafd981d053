// The capture search: which line each piece keeps, and a board left exactly as it was.
#include <gtest/gtest.h>

#include "AiTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using GameAi::Sight;
using testing::AiFixture;
using testing::BoardSnapshot;
using testing::Placed;

// Adds nothing to AiFixture, which supplies board, bus and lay(); it only gives the search tests a
// suite name of their own.
class CaptureSearchTest : public AiFixture {};

// Each board is searched for blue. Step 0 of a kept line is blue's own move and step 1 is red's
// reply, priced from blue's side, so the total is the plain sum: a capture worth 20 answered by a
// recapture of -80 gives -60.
TEST_F(CaptureSearchTest, KeepsOneLinePerPieceScoredByTheWorstReply) {
  struct Case {
    const char* what;
    std::vector<Placed> pieces;
    size_t lines;
    // Cells are written as row * 100 + column, so the piece at column 3, row 2 is target 203.
    int piece, target, total, replyPrice;
  } cases[] = {
      {"a free capture: the reply takes nothing",
       {{3, 3, SHIZHANG2_1}, {3, 2, LIANZHANG1_1}, {1, 12, PAIZHANG1_1}}, 1, SHIZHANG2_1, 203, 20, 0},
      {"a guarded capture keeps the recapture, and the quiet steps do not displace it (lower own price)",
       {{3, 3, SHIZHANG2_1}, {3, 2, LIANZHANG1_1}, {2, 2, JUNZHANG1_1}, {1, 12, PAIZHANG1_1}},
       1, SHIZHANG2_1, 203, -60, -80},
      {"a worse reply found after a harmless one still counts",
       {{3, 3, SHIZHANG2_1}, {3, 2, LIANZHANG1_1}, {1, 1, PAIZHANG1_1}, {2, 2, JUNZHANG1_1}},
       1, SHIZHANG2_1, 203, -60, -80},
      {"a trade is never kept; equal quiet lines replace each other, the last stays",
       {{3, 3, LVZHANG2_1}, {3, 2, LVZHANG1_1}, {1, 12, PAIZHANG1_1}}, 1, LVZHANG2_1, 403, 0, 0},
      {"no face-up enemy that can move: no reply, no line",
       {{3, 3, SILING2_1}, {3, 2, PAIZHANG1_1, 0}, {1, 12, DILEI1_1}, {2, 12, JUNQI1_1}}, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    lay(c.pieces);
    const auto lines = GameAi::search_steps(board, BLUE_COLOR, Sight::FaceUp);
    ASSERT_EQ(lines.size(), c.lines) << c.what;
    // The last case expects no line at all, and front() on an empty list is undefined, so the step
    // checks are skipped.
    if (lines.empty()) continue;
    const GameAi::KeptLine& best = lines.front();
    EXPECT_EQ(best.best_step_list[0].source_chess_id, c.piece) << c.what;
    EXPECT_EQ(best.best_step_list[0].target_pos, c.target) << c.what;
    EXPECT_EQ(best.best_step_list[1].step_price, c.replyPrice) << c.what;
    EXPECT_EQ(best.best_total_point, c.total) << c.what;
    EXPECT_EQ(best.best_step_list[0].member_color, BLUE_COLOR);
    EXPECT_EQ(best.best_step_list[1].member_color, RED_COLOR);
  }
}

// Both blue pieces keep a line of their own, so the order of the result is what is under test: 20
// before 0.
TEST_F(CaptureSearchTest, LinesAreSortedHighestTotalFirst) {
  // Two pieces: one that captures for free (+20), one whose only moves are quiet (0).
  lay({{3, 3, SHIZHANG2_1}, {3, 2, LIANZHANG1_1}, {1, 1, LVZHANG2_1}, {5, 12, PAIZHANG1_1}});
  const auto lines = GameAi::search_steps(board, BLUE_COLOR, Sight::FaceUp);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].best_step_list[0].source_chess_id, SHIZHANG2_1);
  EXPECT_EQ(lines[0].best_total_point, 20);
  EXPECT_EQ(lines[1].best_step_list[0].source_chess_id, LVZHANG2_1);
  EXPECT_EQ(lines[1].best_total_point, 0);
}

// The only blue piece lies face down. Sight::FaceUp finds nothing to move, while Sight::AllKinds
// moves it and prices its capture like that of a face-up piece.
TEST_F(CaptureSearchTest, TheHiddenPieceSearchMovesFaceDownPiecesAndTheirCaptures) {
  lay({{3, 3, SHIZHANG2_1, 0}, {3, 2, LIANZHANG1_1}, {1, 12, PAIZHANG1_1}}, ANQI_MODE);
  EXPECT_TRUE(GameAi::search_steps(board, BLUE_COLOR, Sight::FaceUp).empty());
  const auto lines = GameAi::search_steps(board, BLUE_COLOR, Sight::AllKinds);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].best_step_list[0].target_pos, 203);
  EXPECT_EQ(lines[0].best_total_point, 20);
}

// The prices are compared one by one, not as a sum. From 20/-30 to 30/-10 both the own price and
// the total improve, yet the kept line stays because the reply price rose. Equal prices do
// replace, which is why the last of several quiet lines survives.
TEST(KeptLineRule, ReplacesUnlessOwnPriceFallsOrReplyPriceRises) {
  auto line = [](int own, int reply) {
    GameAi::KeptLine l;
    l.best_step_list[0].step_price = own;
    l.best_step_list[1].step_price = reply;
    return l;
  };
  struct Case {
    int keptOwn, keptReply, own, reply;
    bool replaces;
  } cases[] = {
      {0, 0, 0, 0, true},  {20, 0, 0, 0, false},   {0, 0, 20, 0, true},
      {0, -30, 0, 0, false}, {0, 0, 0, -30, true}, {20, -30, 30, -10, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameAi::replaces_kept_line(line(c.keptOwn, c.keptReply), line(c.own, c.reply)), c.replaces)
        << c.keptOwn << "/" << c.keptReply << " vs " << c.own << "/" << c.reply;
}

// The search plays every step on the live board: afterwards nothing may differ, and no board
// event may have left.
TEST_F(CaptureSearchTest, LeavesTheBoardAsItFoundItOnDealtBoards) {
  // Sixty seeds, two modes, two colours and two sights make 480 searches. The seed goes into the
  // failure text so that a failing deal can be found again.
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SeededGameRandom rng(seed);
    for (std::string_view mode : {FANFAN_MODE, ANQI_MODE}) {
      std::vector<int> ids = CHESS_ID_LIST(RED_COLOR);
      ids.insert(ids.end(), CHESS_ID_LIST(BLUE_COLOR).begin(), CHESS_ID_LIST(BLUE_COLOR).end());
      board.random_table(ids);
      std::vector<Placed> pieces;
      size_t next = 0;
      for (int i = 0; i < kCellCount && next < ids.size(); ++i) {
        // A SAFE_GRID cell is left empty half the time before the common 35 percent chance of a
        // gap below applies to it as well.
        if (board.get_game_grid(cell_col(i), cell_row(i))->get_grid_style() == SAFE_GRID && rng.uniform(0, 1)) continue;
        if (rng.uniform(1, 100) <= 35) continue;
        // next moves on only when a piece is placed, so no id is used twice. One draw in four (a 0
        // out of 0 to 3) lays the piece face down.
        pieces.push_back({cell_col(i), cell_row(i), ids[next++], rng.uniform(0, 3) ? 1 : 0});
      }
      lay(pieces, mode);
      // Taken after lay(), so only changes made by the searches can show up as a difference.
      const BoardSnapshot before = BoardSnapshot::of(board);
      for (int color : {RED_COLOR, BLUE_COLOR})
        for (Sight sight : {Sight::FaceUp, Sight::AllKinds}) GameAi::search_steps(board, color, sight);
      ASSERT_EQ(BoardSnapshot::of(board), before) << mode << " seed " << seed;
      // The streamed text is evaluated only when the check fails, and then the list has a front
      // element to name.
      ASSERT_TRUE(bus.messages.empty()) << bus.messages.front().name;
    }
  }
}

}  // namespace
}  // namespace game
