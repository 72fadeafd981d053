/*
 * Checks the board's own state handling and the ways a game is dealt onto it. Most tests lay
 * pieces with place() or build a Layout, call the board, then read cells, records and bus messages
 * back. Scripted draws in random.queue pin down exact results, while SeededGameRandom runs many
 * deals against rules that must hold for each of them. A generator or session has to be handed
 * over with set_services before the deal that draws on it. Layouts are indexed by row and then
 * column, both from zero, while the board's calls count columns and rows from 1.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "GameTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using testing::BoardFixture;
using testing::Placed;
namespace op = GameOperator;

class BoardStateTest : public BoardFixture {};

// Builds a flip record for one cell. The tests tell entries apart by col alone, so the remaining
// fields keep their defaults.
OperationEntry flip_entry(int col, int row) {
  OperationEntry e;
  e.type = OPEN_OPERATING;
  e.col = col;
  e.row = row;
  return e;
}

// The shuffle works from the end of the list, drawing a 1-based position among those still open
// and swapping it with the last open one. Draw 1 of 4 turns 1,2,3,4 into 4,2,3,1, draw 3 of 3
// changes nothing, and draw 1 of 2 gives 2,4,3,1. The list is changed in place.
TEST_F(BoardStateTest, ShuffleIsFisherYates) {
  std::vector<int> list = {1, 2, 3, 4};
  random.queue = {1, 3, 1};
  board.random_table(list);
  EXPECT_EQ(list, (std::vector<int>{2, 4, 3, 1}));
  EXPECT_EQ(random.calls, (std::vector<std::pair<int, int>>{{1, 4}, {1, 3}, {1, 2}}));
  // Every draw sequence gives another order: all 6 orders of 3, each once.
  std::set<std::vector<int>> orders;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 2; ++b) {
      std::vector<int> three = {1, 2, 3};
      random.queue = {a, b};
      orders.insert(board.random_table(three));
    }
  EXPECT_EQ(orders.size(), 6u);
  std::vector<int> cut = {1, 2, 3, 4, 5};
  // The second argument limits how many elements come back.
  EXPECT_EQ(board.random_table(cut, 2).size(), 2u);
}

// The drawn numbers are 1-based positions and become the keys of the result. Drawing 2, 2, 3
// therefore yields two entries, not three: a repeated draw is not made up for, and callers can
// receive fewer than they asked for.
TEST_F(BoardStateTest, DrawsWithRepetitionKeepEachIndexOnce) {
  const std::vector<int> table = {10, 20, 30};
  random.queue = {2, 2, 3};
  EXPECT_EQ(board.random_get_table_count(table, 3), (std::map<int, int>{{2, 20}, {3, 30}}));
  EXPECT_TRUE(board.random_get_table_count(table, 0).empty());
}

TEST_F(BoardStateTest, PiecesCellsAndRemovalMarks) {
  place({{1, 1, SILING1_1}, {2, 2, GONGBING2_1, 0}});
  EXPECT_EQ(board.get_remove_chess(SILING1_1), 0);
  // The mark answers whether a piece is out of play, so an id without a record counts as removed
  // too.
  EXPECT_EQ(board.get_remove_chess(JUNZHANG1_1), 1);  // never dealt
  EXPECT_EQ(board.get_game_chess_list().size(), 2u);
  const auto [down, up] = board.get_open_and_close_chess_list();
  EXPECT_EQ(down, std::vector<int>{GONGBING2_1});
  EXPECT_EQ(up, std::vector<int>{SILING1_1});

  // Setting a piece on a new cell also clears the cell it came from, so one id never stands in two
  // places.
  board.set_grid_chess(3, 3, SILING1_1);
  EXPECT_EQ(id_at(1, 1), 0);
  EXPECT_EQ(id_at(3, 3), SILING1_1);
  board.set_grid_chess(3, 4, 1999);  // no record: nothing happens
  EXPECT_EQ(id_at(3, 4), 0);

  board.remove_chess(SILING1_1);
  EXPECT_EQ(id_at(3, 3), 0);
  // Removal keeps the record and sets its column to 0, which is why the piece can be put back
  // below without being dealt again.
  EXPECT_EQ(board.get_game_chess(SILING1_1)->get_col(), 0);
  // Put back, it stands on the board but counts as removed until the mark is cleared.
  board.set_grid_chess(3, 3, SILING1_1);
  EXPECT_EQ(id_at(3, 3), SILING1_1);
  EXPECT_EQ(board.get_remove_chess(SILING1_1), 1);
  // The count goes by the removal mark, not by the cell: the piece stands at (3,3) and is still
  // not counted until the mark is cleared.
  EXPECT_EQ(board.get_side_chess_count(RED_COLOR, SILING), 0);
  board.clear_remove_chess(SILING1_1);
  EXPECT_EQ(board.get_side_chess_count(RED_COLOR, SILING), 1);
}

// Entries come back newest first and are taken off the record: after flips at columns 1 and 2, the
// one at column 2 is returned and one entry is left. An empty record gives an empty list.
TEST_F(BoardStateTest, RegretDataTakesTheNewestEntry) {
  EXPECT_TRUE(board.get_regret_data().empty());
  board.set_operating_data(flip_entry(1, 1));
  board.set_operating_data(flip_entry(2, 2));
  const auto taken = board.get_regret_data();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].col, 2);
  EXPECT_EQ(board.get_operating_data().size(), 1u);
}

TEST_F(BoardStateTest, LoadingALayoutResetsThePlayStateAndAnnounces) {
  // The steps up to the load move every value checked below away from its starting state;
  // otherwise a load that reset nothing would pass as well.
  place({{1, 1, SILING1_1}});
  board.set_player_color(BLUE_COLOR);
  board.next_side();
  board.set_operating_data(flip_entry(1, 1));
  board.increase_accumulate_remove_step();
  board.set_play_ended(true);
  Layout layout{};
  // An entry is visibility first, then id: 2101 face down at column 1, row 1.
  layout[0][0] = {0, 2101};
  board.load_game_chess(layout);
  EXPECT_EQ(board.get_player_color(), RED_COLOR);
  EXPECT_EQ(board.get_cur_side(), PLAYER_SIDE);
  EXPECT_TRUE(board.get_operating_data().empty());
  EXPECT_EQ(board.get_accumulate_remove_step(), 0);
  EXPECT_FALSE(board.is_play_ended());
  // Records of the former layout go as well, not just their cells.
  EXPECT_EQ(board.get_game_chess(SILING1_1), nullptr);
  // The face picture is set at load time even for a piece that lies face down.
  EXPECT_EQ(board.get_game_chess(2101)->get_image(), op::get_chess_big_image(2101));
  // The whole list is compared, so a further message from the load or from the setters above would
  // fail here.
  EXPECT_EQ(bus.names(), std::vector<std::string>{"load_game_chess"});
}

// ---------------------------------------------------------------------------------------------
// Flip-mode deal and rigging

TEST_F(BoardStateTest, FlipDealPutsAllFiftyPiecesFaceDownOutsideTheCamps) {
  for (int level : {DIFFICULTY_LEVEL_NONE, DIFFICULTY_LEVEL_HIGH}) {
    for (int seed = 0; seed < 30; ++seed) {
      SeededGameRandom rng(seed);
      // The generator lives for one pass of the loop, so it is bound anew before each deal.
      board.set_services({&bus, &rng});
      board.set_game_mode(std::string(FANFAN_MODE));
      board.set_game_level(level);
      const Layout layout = board.init_chess_table({CHESS_ID_LIST(1), CHESS_ID_LIST(2)});
      // A multiset keeps repeats. Its size shows that 50 cells are filled, and the set built from
      // it below shows that the 50 ids all differ.
      std::multiset<int> ids;
      for (int i = 0; i < kCellCount; ++i) {
        const LayoutEntry e = layout[cell_row(i) - 1][cell_col(i) - 1];
        EXPECT_EQ(e.visible, 0);
        // Tests both directions at once: a camp has to be empty, and a cell outside the camps has
        // to hold a piece.
        EXPECT_EQ(e.id == 0, board.is_camp_key(cell_key(i))) << cell_key(i);
        if (e.id) ids.insert(e.id);
      }
      EXPECT_EQ(ids.size(), 50u);
      EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 50u);
      // The high level always draws an entry.
      EXPECT_EQ(board.get_npc_choose_color() != 0, level == DIFFICULTY_LEVEL_HIGH);
    }
  }
}

// Rigging swaps pieces and never adds or drops one. With entry 1 and red drawn, SHIZHANG2_1 at
// (2,1) trades places with PAIZHANG2_1, and SILING2_1 at (1,2) with GONGBING2_1, so the strong
// blue pieces end up in row 12 where the weak ones stood.
TEST_F(BoardStateTest, RiggingPlacesWeakPiecesAroundTheRiggedColour) {
  Layout layout{};
  auto at = [&](int col, int row) -> LayoutEntry& { return layout[row - 1][col - 1]; };
  at(1, 1) = {0, SILING1_1};
  at(2, 1) = {0, SHIZHANG2_1};
  at(1, 2) = {0, SILING2_1};
  at(3, 12) = {0, ZHADAN2_1};
  at(4, 12) = {0, PAIZHANG2_1};
  at(5, 12) = {0, GONGBING2_1};
  board.set_game_level(DIFFICULTY_LEVEL_HIGH);
  random.queue = {1, /*entry*/ 1, /*colour*/ 1};
  const Layout rigged = board.set_level_layout(layout);
  EXPECT_EQ(board.get_npc_choose_color(), RED_COLOR);
  auto id = [&](int col, int row) { return rigged[row - 1][col - 1].id; };
  // The commander's road neighbours (2,1) and (1,2) take the weak blue pieces; the bomb stays.
  EXPECT_EQ(id(2, 1), PAIZHANG2_1);
  EXPECT_EQ(id(1, 2), GONGBING2_1);
  EXPECT_EQ(id(4, 12), SHIZHANG2_1);
  EXPECT_EQ(id(5, 12), SILING2_1);
  EXPECT_EQ(id(3, 12), ZHADAN2_1);

  // Without a level the layout comes back unchanged, and the colour chosen by the call before is
  // set back to 0 instead of lingering.
  board.set_game_level(DIFFICULTY_LEVEL_NONE);
  EXPECT_EQ(board.set_level_layout(layout), layout);
  EXPECT_EQ(board.get_npc_choose_color(), 0);
}

// ---------------------------------------------------------------------------------------------
// Hidden-piece deal

TEST_F(BoardStateTest, HiddenDealPlacementRulesHoldForEverySeed) {
  for (int seed = 0; seed < 200; ++seed) {
    SeededGameRandom rng(seed);
    board.set_services({&bus, &rng, nullptr, nullptr, &session});
    // Odd seeds play blue and even seeds red, so the computer's half is dealt in both colours.
    board.set_player_color(seed % 2 ? BLUE_COLOR : RED_COLOR);
    const int npc = board.get_npc_color();
    op::load_anqi_board(board, COMPLACE_DEFAULT_MAP_INDEX);
    ASSERT_EQ(board.get_game_chess_list().size(), 50u);
    for (int i = 0; i < kCellCount; ++i) {
      const GameChess* c = board.get_game_chess(board.chess_at(i));
      if (board.is_camp_key(cell_key(i))) {
        EXPECT_EQ(c, nullptr);
        continue;
      }
      ASSERT_NE(c, nullptr);
      const int row = cell_row(i), kind = op::check_chess_value(c->get_chess_id());
      const bool npcHalf = row <= 6;
      EXPECT_EQ(op::check_chess_color(c->get_chess_id()), npcHalf ? npc : board.get_player_color());
      EXPECT_EQ(c->is_visible(), npcHalf ? 0 : 1);
      if (!npcHalf) {
        const auto& line = COMPLACE_MAP_LIST()[0].default_map_data[row - 7];
        EXPECT_EQ(kind, line[cell_col(i) - 1]);
        continue;
      }
      if (kind == JUNQI) {
        EXPECT_TRUE(row == 1 && (cell_col(i) == 2 || cell_col(i) == 4)) << seed;
      }
      // Row 6 is the computer's front line. Its back rows are 1 and 2, where the mines belong,
      // with the flag in row 1 at column 2 or 4.
      if (kind == ZHADAN) {
        EXPECT_NE(row, 6) << seed;
      }
      if (kind == DILEI) {
        EXPECT_LE(row, 2) << seed;
      }
    }
  }
}

// The deployment is checked before the board is touched. With 24 ids instead of 25 the earlier
// piece keeps its cell and no load message goes out.
TEST_F(BoardStateTest, HiddenDealRefusesAnIncompleteDeployment) {
  place({{3, 3, SILING1_1}});
  auto ids = testing::pack_layout(COMPLACE_MAP_LIST()[0].default_map_data, RED_COLOR);
  ids.pop_back();
  session.overrides[7] = ids;
  op::load_anqi_board(board, 7);
  EXPECT_EQ(id_at(3, 3), SILING1_1);
  EXPECT_EQ(bus.count("load_game_chess"), 0);
  op::load_anqi_board(board, 99);  // names no deployment
  EXPECT_EQ(id_at(3, 3), SILING1_1);
}

// ---------------------------------------------------------------------------------------------
// Red-packet pieces

TEST_F(BoardStateTest, RedPacketChoice) {
  // A weight key is not a kind code: key 8 picks SILING, although kind 8 in an id is ZHADAN. In
  // the first case two pieces are wanted but only GONGBING2_1 qualifies, because GONGBING2_2 is
  // face up and GONGBING1_1 is red, so the list is shorter than asked for.
  struct Case {
    const char* what;
    int least, most, limit, mtotal, total, today;
    std::map<int, int> weights;
    std::vector<int> expected;
    bool announced;
  } cases[] = {
      {"two engineers wanted, one face down", 2, 2, 5, 0, 0, 0, {{1, 1}}, {GONGBING2_1}, true},
      {"too few matches played", 2, 2, 5, 3, 2, 0, {{1, 1}}, {}, false},
      {"today's limit reached", 1, 1, 3, 0, 0, 3, {{1, 1}}, {}, false},
      {"key 5 is the brigade commander", 1, 1, 5, 0, 0, 0, {{5, 1}}, {LVZHANG2_1}, true},
      {"key 7 is the army commander", 1, 1, 5, 0, 0, 0, {{7, 1}}, {JUNZHANG2_1}, true},
      {"key 8 is the commander-in-chief", 1, 1, 5, 0, 0, 0, {{8, 1}}, {SILING2_1}, true},
      {"no weights", 1, 1, 5, 0, 0, 0, {}, {}, true},
  };
  for (const auto& c : cases) {
    // Laid again for each case. The message count has to start afresh here too, since the second
    // case expects no announcement right after the first one made its own.
    place({{1, 1, GONGBING2_1, 0},
           {2, 1, GONGBING2_2, 1},
           {3, 1, LVZHANG2_1, 0},
           {4, 1, JUNZHANG2_1, 0},
           {5, 1, SILING2_1, 0},
           {1, 2, TUANZHANG2_1, 0},
           {1, 12, GONGBING1_1, 0}},
          FANFAN_MODE, READY_ROUND);
    rewards.data = {c.limit, c.least, c.most, c.weights, c.mtotal};
    session.matchTotal = c.total;
    dayStore.values[kAmountRedGotCount] = c.today;
    board.init_hongbao_chess(0);
    EXPECT_EQ(board.get_hongbao_chess_list(), c.expected) << c.what;
    // The match and daily limits stop the choice before anything is announced. A choice that runs
    // and finds nothing, as with no weights, is still announced with an empty list.
    EXPECT_EQ(bus.count("init_hongbao_chess"), c.announced ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace game
