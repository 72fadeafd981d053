// What the opponents see around a piece: its move lists and the safety of a cell.
#include <gtest/gtest.h>

#include "AiTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using GameAi::Sight;
using testing::AiFixture;
using testing::keys;
using testing::Placed;
using Keys = std::vector<int>;
namespace op = GameOperator;

// Checks what the opponents know about one piece: the lists classify_moves sorts its surroundings
// into, and the verdict of is_safe_grid on a cell it might enter. Tables on crafted boards fix the
// exact lists and verdicts for both modes, since sight decides which pieces count and where a walk
// or a run ends. A last test compares the lists with the move search of the rules on random
// boards, because the capture search relies on them without asking the rules. Keys are row * 100 +
// column: 304 is column 4, row 3.
class MoveListsTest : public AiFixture {};

TEST_F(MoveListsTest, SortsEveryNeighbourAndRailwayCell) {
  struct Case {
    const char* what;
    std::string_view mode;
    Sight sight;
    std::vector<Placed> pieces;
    int id;
    // Compared as vectors, so the order in which cells are found matters too. From (1,4) the road
    // cell (2,4) comes first as 402, then the railway cells upwards, 301, and downwards, 501 and
    // 601. The threat list holds where an enemy stands, not a place to go.
    Keys free, kill, threat, trade, camp;
  } cases[] = {
      // (3,3) has road links left (2,3) camp, right (4,3) camp, up (3,2), down (3,4) camp.
      {"road cell: kill above, threat from a camp, an occupied camp is no target",
       FANFAN_MODE, Sight::FaceUp,
       {{3, 3, LVZHANG2_1}, {4, 3, SHIZHANG1_1}, {3, 2, TUANZHANG1_1}, {3, 4, YINGZHANG1_1}},
       LVZHANG2_1, {}, {203}, {304}, {}, {302}},
      {"equal rank is a trade, a stronger piece a threat",
       FANFAN_MODE, Sight::FaceUp,
       {{3, 3, LVZHANG2_1}, {3, 2, LVZHANG1_1}, {2, 3, SILING1_1}},
       LVZHANG2_1, {}, {}, {302}, {203}, {304, 403}},
      {"a face-down neighbour adds nothing in the flip mode",
       FANFAN_MODE, Sight::FaceUp,
       {{3, 3, LVZHANG2_1}, {3, 2, PAIZHANG1_1, 0}, {2, 3, SILING1_1, 0}},
       LVZHANG2_1, {}, {}, {}, {}, {304, 403}},
      {"the hidden-piece opponent judges face-down pieces by kind",
       ANQI_MODE, Sight::AllKinds,
       {{3, 3, LVZHANG2_1, 0}, {3, 2, PAIZHANG1_1, 0}, {2, 3, SILING1_1}},
       LVZHANG2_1, {}, {203}, {302}, {}, {304, 403}},
      {"a piece in a camp is never threatened, and never attacks into a camp",
       FANFAN_MODE, Sight::FaceUp,
       {{3, 4, LVZHANG2_1}, {3, 3, SILING1_1}, {4, 3, PAIZHANG1_1}, {2, 4, PAIZHANG1_2}},
       LVZHANG2_1, {404, 503}, {402}, {}, {}, {302, 502, 504}},
      {"mines and flags never threaten; a bomb trades with a mine and is threatened by any attacker",
       FANFAN_MODE, Sight::FaceUp,
       {{3, 3, ZHADAN2_1}, {4, 3, JUNQI1_1}, {3, 2, DILEI1_1}, {3, 4, LIANZHANG1_1}},
       ZHADAN2_1, {}, {}, {403}, {203}, {302}},
      // (1,4): road links right (2,4), up-right (2,3) camp, down-right (2,5) camp; railway up and down.
      {"railway runs end at the first piece",
       FANFAN_MODE, Sight::FaceUp,
       {{1, 4, SHIZHANG2_1}, {1, 2, PAIZHANG1_1}, {2, 5, JUNZHANG1_1}, {1, 7, LIANZHANG1_1, 0}},
       SHIZHANG2_1, {402, 301, 501, 601}, {201}, {502}, {}, {302}},
      {"the hidden-piece opponent attacks down a run onto a face-down piece",
       ANQI_MODE, Sight::AllKinds,
       {{1, 4, SHIZHANG2_1, 0}, {1, 2, PAIZHANG1_1}, {1, 7, LIANZHANG1_1, 0}, {1, 9, PAIZHANG1_2}},
       SHIZHANG2_1, {402, 301, 501, 601}, {201, 701}, {}, {}, {302, 502}},
  };
  for (const auto& c : cases) {
    lay(c.pieces, c.mode);
    // For a run, compare the last two rows: the face-down piece at (1,7) ends the run in both, but
    // only with AllKinds does its key 701 appear as a kill. PAIZHANG1_2 at (1,9) lies behind it
    // and is not listed.
    const GameAi::MoveLists l = lists(c.id, c.sight);
    EXPECT_EQ(keys(l.free), c.free) << c.what;
    EXPECT_EQ(keys(l.kill), c.kill) << c.what;
    EXPECT_EQ(keys(l.threat), c.threat) << c.what;
    EXPECT_EQ(keys(l.trade), c.trade) << c.what;
    EXPECT_EQ(keys(l.camp), c.camp) << c.what;
  }
}

TEST_F(MoveListsTest, AHiddenPieceInACampIsNoTarget) {
  // The rules refuse any attack into a camp, so the hidden-piece opponent must not plan one.
  lay({{3, 3, SILING2_1, 0}, {3, 4, PAIZHANG1_1}, {2, 3, GONGBING1_1}}, ANQI_MODE);
  // The camps (3,4) and (2,3) hold weaker enemies that would be kills on ordinary cells. Only the
  // empty camp (4,3) remains, as key 304.
  const GameAi::MoveLists l = lists(SILING2_1, Sight::AllKinds);
  EXPECT_EQ(keys(l.kill), Keys{});
  EXPECT_EQ(keys(l.camp), Keys{304});
}

class SafeGridTest : public AiFixture {};

TEST_F(SafeGridTest, StrongestEnemyAroundMustBeBelowStrongestOwn) {
  struct Case {
    const char* what;
    std::string_view mode;
    // Sight also sets where the look around a cell stops. Around (3,3), the camp (2,3) is visited
    // before (4,3): with FaceUp a face-up PAIZHANG1_1 there is passed and SILING1_1 behind it
    // makes the cell unsafe, while with AllKinds the walk ends at PAIZHANG1_1 and the cell counts
    // as safe.
    Sight sight;
    std::vector<Placed> pieces;
    // The piece that would enter the cell, and its own rank counts among the defenders. LVZHANG2_1
    // alone against LVZHANG1_1 is unsafe because equal is not below; with JUNZHANG2_1 beside the
    // cell, even SHIZHANG1_1 is outranked.
    int id;
    // The cell being judged, not the one the piece stands on. A camp is safe whatever surrounds
    // it, and (0,0) tests a cell that does not exist.
    int col, row;
    bool safe;
  } cases[] = {
      {"a camp is always safe", FANFAN_MODE, Sight::FaceUp,
       {{2, 2, PAIZHANG2_1}, {3, 3, SILING1_1}, {1, 3, JUNZHANG1_1}}, PAIZHANG2_1, 2, 3, true},
      {"a stronger enemy neighbour", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, LVZHANG2_1}, {2, 3, SHIZHANG1_1}}, LVZHANG2_1, 3, 3, false},
      {"a stronger own neighbour covers", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, LVZHANG2_1}, {3, 2, SHIZHANG1_1}, {2, 3, JUNZHANG2_1}}, LVZHANG2_1, 3, 3, true},
      {"equal enemy is not below", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, LVZHANG2_1}, {3, 2, LVZHANG1_1}}, LVZHANG2_1, 3, 3, false},
      {"the road walk stops at the first face-down piece", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, LVZHANG2_1}, {2, 3, PAIZHANG1_1, 0}, {4, 3, SILING1_1}}, LVZHANG2_1, 3, 3, true},
      {"face-up pieces do not stop the road walk", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, LVZHANG2_1}, {2, 3, PAIZHANG1_1}, {4, 3, SILING1_1}}, LVZHANG2_1, 3, 3, false},
      {"the hidden-piece walk stops at the first piece, counted", ANQI_MODE, Sight::AllKinds,
       {{3, 1, LVZHANG2_1, 0}, {2, 3, PAIZHANG1_1}, {4, 3, SILING1_1}}, LVZHANG2_1, 3, 3, true},
      {"the hidden-piece walk counts a face-down enemy", ANQI_MODE, Sight::AllKinds,
       {{3, 1, LVZHANG2_1, 0}, {2, 3, SILING1_1, 0}}, LVZHANG2_1, 3, 3, false},
      {"far down a railway", FANFAN_MODE, Sight::FaceUp,
       {{2, 4, LVZHANG2_1}, {1, 8, SILING1_1}}, LVZHANG2_1, 1, 4, false},
      {"a face-down piece ends the run", FANFAN_MODE, Sight::FaceUp,
       {{2, 4, LVZHANG2_1}, {1, 6, PAIZHANG1_1, 0}, {1, 8, SILING1_1}}, LVZHANG2_1, 1, 4, true},
      {"face-up pieces do not end the run", FANFAN_MODE, Sight::FaceUp,
       {{2, 4, LVZHANG2_1}, {1, 6, PAIZHANG1_1}, {1, 8, SILING1_1}}, LVZHANG2_1, 1, 4, false},
      {"the hidden-piece run ends at its first piece", ANQI_MODE, Sight::AllKinds,
       {{2, 4, LVZHANG2_1, 0}, {1, 6, PAIZHANG1_1}, {1, 8, SILING1_1}}, LVZHANG2_1, 1, 4, true},
      {"a bomb ranks above 7", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, ZHADAN2_1}, {3, 2, SHIZHANG1_1}}, ZHADAN2_1, 3, 3, true},
      {"and below 9", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, ZHADAN2_1}, {3, 2, JUNZHANG1_1}}, ZHADAN2_1, 3, 3, false},
      {"mines and flags do not count", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, PAIZHANG2_1}, {3, 2, DILEI1_1}, {2, 3, JUNQI1_1}}, PAIZHANG2_1, 3, 3, true},
      {"a cell off the board is unsafe", FANFAN_MODE, Sight::FaceUp,
       {{3, 1, SILING2_1}}, SILING2_1, 0, 0, false},
  };
  for (const auto& c : cases) {
    lay(c.pieces, c.mode);
    // The piece stays on its own cell during the question, so the board must be laid with it there
    // and the target cell empty.
    EXPECT_EQ(GameAi::is_safe_grid(board, c.col, c.row, piece(c.id), c.sight), c.safe) << c.what;
  }
}

// The reply of the capture search is judged from the move lists without the rules' move search,
// so the lists must never hold a cell the rules would refuse.
TEST_F(MoveListsTest, ListsHoldOnlyLegalTargetsOnRandomBoards) {
  // A fixed seed for the layout and for face up or down, separate from the random source of the
  // board.
  SeededGameRandom rng(7);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<int> ids = CHESS_ID_LIST(RED_COLOR);
    ids.insert(ids.end(), CHESS_ID_LIST(BLUE_COLOR).begin(), CHESS_ID_LIST(BLUE_COLOR).end());
    board.random_table(ids);
    std::vector<Placed> pieces;
    size_t next = 0;
    // Cells are filled in index order with the next unused id, so no piece is placed twice, and
    // the loop ends early if the ids run out.
    for (int i = 0; i < kCellCount && next < ids.size(); ++i) {
      const bool camp = board.get_game_grid(cell_col(i), cell_row(i))->get_grid_style() == SAFE_GRID;
      // The roll decides whether the cell stays empty: 70 leaves a camp empty and 71 fills it, on
      // other cells the border lies between 45 and 46.
      if (rng.uniform(1, 100) <= (camp ? 70 : 45)) continue;  // sparse boards, some camps held
      pieces.push_back({cell_col(i), cell_row(i), ids[next++], rng.uniform(0, 1)});
    }
    // The same layout is laid again for each mode, because the rules and the sight differ while
    // the pieces do not.
    for (std::string_view mode : {FANFAN_MODE, ANQI_MODE}) {
      lay(pieces, mode);
      const Sight sight = mode == FANFAN_MODE ? Sight::FaceUp : Sight::AllKinds;
      for (const Placed& p : pieces) {
        const GameChess& c = piece(p.id);
        const int kind = op::check_chess_value(p.id);
        // Pieces that cannot move have no targets to check: kinds that never move, and in the flip
        // mode those still face down.
        if (!GameAi::is_mobile_kind(kind) || (sight == Sight::FaceUp && !c.is_visible())) continue;
        // With legalOnly off the lists come back as classify_moves builds them. Filtering them by
        // the rules first would make the comparison below prove nothing.
        const GameAi::MoveLists l = GameAi::classify_moves(board, c, sight, {.legalOnly = false});
        const MoveReach legal = op::allow_move_grid_dict(board, c);
        // The threat list is left out because it names attackers, and the piece need not be able
        // to reach them.
        for (const auto* list : {&l.free, &l.kill, &l.trade, &l.camp})
          for (int key : *list) {
            // Lists hold keys while the reach is asked by cell index, hence the conversion. The
            // first refused cell ends the whole test, with the mode, piece and key in the message.
            ASSERT_TRUE(legal.can_reach(cell_index_of_key(key)))
                << mode << " piece " << p.id << " at " << op::get_chess_pos(c) << " lists " << key;
            ++checked;
          }
      }
    }
  }
  // Guards against an empty success: if the boards or the filter left hardly any targets, the
  // loops would pass without having checked much.
  EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace game
