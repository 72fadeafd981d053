// The rule-based finders, one table per priority, on crafted positions (blue to move).
#include <gtest/gtest.h>

#include "AiTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using GameAi::ActionRecord;
using GameAi::Sight;
using testing::AiFixture;
using testing::Placed;
namespace op = GameOperator;

// Calls the rule-based finders directly on laid boards and compares the record each one returns,
// so a failure points to one finder and not to the order between them. A record is cut down to
// piece and target key by move_of, and an empty Move stands for nothing found. Where a table
// covers both modes, the sight follows the mode. Some expected cells depend on the order of the
// search as well as on safety, because ties go to the first cell found. Keys are row * 100 +
// column: 205 is column 5, row 2.
struct Move {
  int id = 0, pos = 0;
};
Move move_of(const ActionRecord& a) { return {a.chess_id, a.pos}; }
// EXPECT_EQ needs this for Move; pos counts too, so the right piece going to the wrong cell fails.
bool operator==(const Move& a, const Move& b) { return a.id == b.id && a.pos == b.pos; }
// Lets GoogleTest print a failed comparison as piece->key instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Move& m) { return os << m.id << "->" << m.pos; }

class FinderTest : public AiFixture {};

// Distance to the flag is columns plus rows: from (1,1), the cell (3,4) is 2 + 3 = 5 away and
// (5,4) is 4 + 3 = 7. With (3,4) and (4,3) equal at 5, key 403 is expected because a later equal
// cell does not replace the first.
TEST_F(FinderTest, FlagCapture) {
  struct Case {
    const char* what;
    std::string_view mode;
    std::vector<Placed> pieces;
    Move expected;
  } cases[] = {
      {"takes the flag in reach", FANFAN_MODE, {{2, 2, SHIZHANG2_1}, {2, 1, JUNQI1_1}}, {SHIZHANG2_1, 102}},
      {"a face-down mine anywhere protects it", FANFAN_MODE,
       {{2, 2, SHIZHANG2_1}, {2, 1, JUNQI1_1}, {5, 12, DILEI1_1, 0}}, {}},
      {"a face-down flag is not hunted in the flip mode", FANFAN_MODE,
       {{2, 2, SHIZHANG2_1}, {2, 1, JUNQI1_1, 0}}, {}},
      {"the hidden-piece opponent hunts a face-down flag", ANQI_MODE,
       {{2, 2, SHIZHANG2_1, 0}, {2, 1, JUNQI1_1, 0}}, {SHIZHANG2_1, 102}},
      // From (3,2) the railway reaches (1,2), a cell next to the flag at (1,1).
      {"closes in on a safe cell next to the flag", FANFAN_MODE,
       {{3, 2, LVZHANG2_1}, {1, 1, JUNQI1_1}}, {LVZHANG2_1, 201}},
      // (1,2) is seen from (1,3) down the railway; (3,1) and (2,2) are both 2 from the flag.
      {"a shared cell that is unsafe is passed over for the nearest safe cell, first found", FANFAN_MODE,
       {{3, 2, LVZHANG2_1}, {1, 1, JUNQI1_1}, {1, 3, SILING1_1}}, {LVZHANG2_1, 103}},
      // From (4,4): (5,4) is 7 away, the camps (3,4) and (4,3) 5; the first found stays.
      {"otherwise the safe reachable cell nearest the flag", FANFAN_MODE,
       {{4, 4, LVZHANG2_1}, {1, 1, JUNQI1_1}}, {LVZHANG2_1, 403}},
      {"no flag on the board", FANFAN_MODE, {{2, 2, SHIZHANG2_1}}, {}},
  };
  for (const auto& c : cases) {
    lay(c.pieces, c.mode);
    // The two modes differ in what the opponent may know. With AllKinds the face-down flag at
    // (2,1) is found, with FaceUp the same flag gives no move.
    const Sight sight = c.mode == FANFAN_MODE ? Sight::FaceUp : Sight::AllKinds;
    const ActionRecord a = GameAi::find_flag_capture(board, BLUE_COLOR, sight);
    EXPECT_EQ(move_of(a), c.expected) << c.what;
    // A move record also carries the cell the piece starts from, which must still be where the
    // piece stands after the search. An empty record has no piece to look up, hence the guard.
    if (a.is_move()) {
      EXPECT_EQ(a.check_col, piece(a.chess_id).get_col()) << c.what;
      EXPECT_EQ(a.check_row, piece(a.chess_id).get_row()) << c.what;
    }
  }
}

// The finder weighs the number of engineers against the number of mines, and face-down pieces
// count on both sides. With one engineer and two mines, the mine at (1,8) is left because
// SILING1_1 at (1,9) makes it unsafe; a second engineer, face down at (5,1), evens the count and
// the same mine is taken.
TEST_F(FinderTest, EngineerToMine) {
  struct Case {
    const char* what;
    std::vector<Placed> pieces;
    Move expected;
  } cases[] = {
      {"runs down the railway onto a face-up mine", {{1, 4, GONGBING2_1}, {1, 8, DILEI1_1}}, {GONGBING2_1, 801}},
      {"a face-down mine is no destination", {{1, 4, GONGBING2_1}, {1, 8, DILEI1_1, 0}}, {}},
      {"fewer engineers than mines: an unsafe mine is left",
       {{1, 4, GONGBING2_1}, {1, 8, DILEI1_1}, {1, 9, SILING1_1}, {5, 12, DILEI1_2, 0}}, {}},
      {"as many engineers (one face down) as mines: taken whatever the danger",
       {{1, 4, GONGBING2_1}, {1, 8, DILEI1_1}, {1, 9, SILING1_1}, {5, 12, DILEI1_2, 0}, {5, 1, GONGBING2_2, 0}},
       {GONGBING2_1, 801}},
      {"a face-down engineer does not move", {{1, 4, GONGBING2_1, 0}, {1, 8, DILEI1_1}}, {}},
  };
  for (const auto& c : cases) {
    lay(c.pieces);
    EXPECT_EQ(move_of(GameAi::find_engineer_to_mine(board, BLUE_COLOR, Sight::FaceUp)), c.expected) << c.what;
  }
}

TEST_F(FinderTest, Escape) {
  // A lieutenant on the railway at (3,2); its camps are (2,3) and (4,3) diagonally below.
  struct Case {
    // For a threatened piece the rows run through the ways out in order: camp, trade, safe free
    // cell, nothing. Without a threat a safe kill comes first and a camp after it.
    const char* what;
    std::vector<Placed> pieces;
    // The same key can stand for different reasons: 303 is a trade while LVZHANG1_1 stands on
    // (3,3), and a free cell in the next row where (3,3) is empty.
    Move expected;
  } cases[] = {
      {"threatened: the first empty camp", {{3, 2, LVZHANG2_1}, {3, 1, SHIZHANG1_1}}, {LVZHANG2_1, 302}},
      {"threatened, camps held: a trade",
       {{3, 2, LVZHANG2_1}, {3, 1, SHIZHANG1_1}, {2, 3, DILEI2_1}, {4, 3, DILEI2_2}, {3, 3, LVZHANG1_1}},
       {LVZHANG2_1, 303}},
      {"threatened, no camp or trade: the first safe free cell",
       {{3, 2, LVZHANG2_1}, {3, 1, SHIZHANG1_1}, {2, 3, DILEI2_1}, {4, 3, DILEI2_2}, {2, 2, DILEI2_3}}, {LVZHANG2_1, 303}},
      {"threatened with no way out: nothing, even with another piece free to move",
       {{3, 2, LVZHANG2_1}, {3, 1, SHIZHANG1_1}, {2, 3, DILEI2_1}, {4, 3, DILEI2_2}, {2, 2, DILEI2_3},
        {4, 2, PAIZHANG2_1, 0}, {3, 3, SHIZHANG1_2, 0}, {1, 11, GONGBING2_1}},
       {}},
      {"the highest id is looked at first",
       {{3, 2, LVZHANG2_1}, {3, 1, SHIZHANG1_1}, {3, 10, TUANZHANG2_1}, {3, 11, SILING1_1}}, {LVZHANG2_1, 302}},
      {"nothing threatened: a safe kill, before camps and free cells",
       {{3, 2, LVZHANG2_1}, {3, 1, PAIZHANG1_1}}, {LVZHANG2_1, 103}},
      {"nothing threatened, the kill unsafe: a camp",
       {{3, 2, LVZHANG2_1}, {2, 2, PAIZHANG1_1}, {1, 2, SHIZHANG1_1}}, {LVZHANG2_1, 302}},
  };
  for (const auto& c : cases) {
    lay(c.pieces);
    EXPECT_EQ(move_of(GameAi::find_escape_move(board, BLUE_COLOR, Sight::FaceUp)), c.expected) << c.what;
  }
}

TEST_F(FinderTest, TargetedKill) {
  struct Case {
    const char* what;
    std::string_view mode;
    // A pointer to the function that builds the target set, so a row names its set and the loop
    // calls it when the finder runs.
    GameConst::TargetKillSet (*set)();
    // Whether a capture that costs both pieces may be chosen. The same pair of SILING gives
    // nothing without it and key 103 with it.
    bool trades;
    std::vector<Placed> pieces;
    Move expected;
    // The kind of the chosen prey, also where the flip mode compares by price, and also when the
    // move only approaches: going to the camp (2,3) reports JUNZHANG although nothing is captured
    // yet. It stays 0 when nothing is found.
    int bestValue;
  } cases[] = {
      // A commander on the railway at (3,2) reaches (3,1) and, along row 2, (5,2).
      {"the most valuable safe target", FANFAN_MODE, CHESS_TOP_SET, false,
       {{3, 2, SILING2_1}, {3, 1, LVZHANG1_1}, {5, 2, JUNZHANG1_1}}, {SILING2_1, 205}, JUNZHANG},
      {"flip mode weighs by price: an engineer is worth more than a captain", FANFAN_MODE, CHESS_TOP_SET, false,
       {{3, 2, YINGZHANG2_1}, {3, 1, LIANZHANG1_1}, {5, 2, GONGBING1_1}}, {YINGZHANG2_1, 205}, GONGBING},
      {"hidden mode weighs by kind number", ANQI_MODE, CHESS_TOP_SET, false,
       {{3, 2, YINGZHANG2_1, 0}, {3, 1, LIANZHANG1_1}, {5, 2, GONGBING1_1}}, {YINGZHANG2_1, 103}, LIANZHANG},
      {"an unsafe target is skipped", FANFAN_MODE, CHESS_TOP_SET, false,
       {{3, 2, YINGZHANG2_1}, {3, 1, LIANZHANG1_1}, {5, 2, GONGBING1_1}, {5, 1, TUANZHANG1_1}},
       {YINGZHANG2_1, 103}, LIANZHANG},
      {"a trade counts only with trades", FANFAN_MODE, CHESS_SECOND_SET, false,
       {{3, 2, SILING2_1}, {3, 1, SILING1_1}}, {}, 0},
      {"with trades", FANFAN_MODE, CHESS_SECOND_SET, true,
       {{3, 2, SILING2_1}, {3, 1, SILING1_1}}, {SILING2_1, 103}, SILING},
      {"a bomb is met at once, over a dearer choice", FANFAN_MODE, CHESS_SECOND_SET, true,
       {{1, 4, SILING2_1}, {1, 2, SILING1_1}, {3, 2, LIANZHANG2_1}, {3, 1, ZHADAN1_1},},
       {LIANZHANG2_1, 103}, ZHADAN},
      {"a bomb is met even when unsafe", FANFAN_MODE, CHESS_SECOND_SET, true,
       {{3, 2, LIANZHANG2_1}, {3, 1, ZHADAN1_1}, {4, 1, JUNZHANG1_1}}, {LIANZHANG2_1, 103}, ZHADAN},
      // A junior general at (1,4) shares the camp (2,3) with the commander at (3,2).
      {"no kill: the camp shared with the prey", FANFAN_MODE, CHESS_TOP_SET, false,
       {{3, 2, SILING2_1}, {1, 4, JUNZHANG1_1}}, {SILING2_1, 302}, JUNZHANG},
      {"prey in a camp is not approached", FANFAN_MODE, CHESS_TOP_SET, false,
       {{3, 2, SILING2_1}, {2, 5, JUNZHANG1_1}}, {}, 0},
      {"face-down prey is not approached in the flip mode", FANFAN_MODE, CHESS_TOP_SET, false,
       {{3, 2, SILING2_1}, {1, 4, JUNZHANG1_1, 0}}, {}, 0},
      {"engineers dig mines", FANFAN_MODE, CHESS_THIRD_SET, true,
       {{3, 2, GONGBING2_1}, {3, 1, DILEI1_1}}, {GONGBING2_1, 103}, DILEI},
  };
  for (const auto& c : cases) {
    lay(c.pieces, c.mode);
    const Sight sight = c.mode == FANFAN_MODE ? Sight::FaceUp : Sight::AllKinds;
    // Safety filters before value: with TUANZHANG1_1 at (5,1) covering (5,2), the dearer
    // GONGBING1_1 is dropped and LIANZHANG1_1 at (3,1) is taken. A bomb skips both tests and is
    // met even when JUNZHANG1_1 covers its cell.
    const ActionRecord a = GameAi::find_target_kill(board, BLUE_COLOR, c.set(), c.trades, sight);
    EXPECT_EQ(move_of(a), c.expected) << c.what;
    EXPECT_EQ(a.best_value, c.bestValue) << c.what;
  }
}

// Own face-down pieces are tried before enemy ones, and a threat to an own face-up piece stops the
// search altogether. The finder judges by the real kind: at (3,1) next to a stronger enemy
// PAIZHANG2_1 is passed over, while SILING2_1 next to JUNZHANG1_1 is flipped.
TEST_F(FinderTest, SafeFlip) {
  struct Case {
    const char* what;
    std::vector<Placed> pieces;
    int col, row;  // 0: nothing
  } cases[] = {
      {"an own piece safe where it lies", {{1, 1, PAIZHANG2_1, 0}, {5, 12, LIANZHANG1_1, 0}}, 1, 1},
      {"own pieces unsafe: an enemy piece",
       {{3, 1, PAIZHANG2_1, 0}, {2, 1, SILING1_1}, {5, 12, LIANZHANG1_1, 0}}, 5, 12},
      {"judged by its real kind", {{3, 1, SILING2_1, 0}, {2, 1, JUNZHANG1_1}, {5, 12, LIANZHANG1_1, 0}}, 3, 1},
      {"an own face-up piece under threat: nothing",
       {{3, 3, PAIZHANG2_2}, {3, 2, LIANZHANG1_1}, {1, 1, PAIZHANG2_1, 0}}, 0, 0},
      {"no face-down piece", {{1, 1, PAIZHANG2_1}}, 0, 0},
  };
  for (const auto& c : cases) {
    lay(c.pieces);
    const ActionRecord a = GameAi::find_safe_flip(board, BLUE_COLOR);
    EXPECT_EQ(a.col, c.col) << c.what;
    EXPECT_EQ(a.row, c.row) << c.what;
    // A flip must not look like a move to the caller, and neither must an empty record.
    EXPECT_FALSE(a.is_move()) << c.what;
  }
}

TEST_F(FinderTest, RandomFlipKeepsToTheRiggedColourOnlyForTheComputer) {
  // A rigged deal fixes a colour for the computer at the highest level; none at level 1.
  struct Case {
    int level, side;
    // True where each of the 40 deals must yield the fixed colour; false where both colours must
    // turn up over the deals.
    bool onlyFixed;
  } cases[] = {{DIFFICULTY_LEVEL_HIGH, NPC_SIDE, true},
               {DIFFICULTY_LEVEL_HIGH, PLAYER_SIDE, false},
               {DIFFICULTY_LEVEL_NONE, NPC_SIDE, false}};
  for (const auto& c : cases) {
    std::map<int, int> colours;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      SeededGameRandom deal(seed);
      board.set_services({&bus, &deal, &dayStore, &rewards, &session});
      op::start_fanfanqi_game(board, c.level);
      // Checks the precondition of the table: a colour is fixed for the computer at the highest
      // level and at no other level tried here.
      ASSERT_EQ(board.get_npc_choose_color() != 0, c.level == DIFFICULTY_LEVEL_HIGH);
      const ActionRecord a = GameAi::find_random_flip(board, c.side);
      ASSERT_TRUE(a.is_flip());
      // The colour is read from the piece id in the chosen cell, so the piece does not have to be
      // face up.
      const int color = op::check_chess_color(board.chess_at(cell_index(a.col, a.row)));
      // The key has two meanings. With onlyFixed it is 1 for the fixed colour and 0 for the other,
      // otherwise it is the colour itself.
      ++colours[c.onlyFixed ? (color == board.get_npc_choose_color()) : color];
    }
    // One miss in 40 deals would put a count under key 0 and leave colours[1] at 39.
    if (c.onlyFixed) EXPECT_EQ(colours[1], 40) << c.level << "/" << c.side;
    else EXPECT_EQ(colours.size(), 2u) << c.level << "/" << c.side;
  }
  // The only piece is already face up, so there is nothing to flip and the record must be empty.
  lay({{1, 1, PAIZHANG2_1}});
  EXPECT_FALSE(GameAi::find_random_flip(board, NPC_SIDE).found());
}

}  // namespace
}  // namespace game
