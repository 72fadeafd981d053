// Whole matches played by taps, both sides choosing random legal actions, with moves resolved
// at once the way the view bridge resolves them at the end of their animation.
#include <gtest/gtest.h>

#include "GameTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using testing::BoardFixture;
namespace op = GameOperator;

// The result 99 means that no "stop_game" has arrived; play() and its loop rely on no win_state
// having that value.
struct MatchOutcome {
  int result = 99;  // win_state of "stop_game"
  int actions = 0;
  // The final layout cell by cell, each id followed by "+" when visible or "-" when face down, so
  // two matches can be compared as strings.
  std::string signature;
};

class ScriptPlayer : public BoardFixture {
 protected:
  ScriptPlayer() {
    // Counts actions as the match screen does, after the other listeners have run.
    bus.listeners["move_chess"] = [this](const nlohmann::ordered_json&) {
      // Resolving inside the delivery finishes the move before the second tap returns, so act()
      // finds the next side ready to choose. It also comes before the count, so moveNum counts
      // resolved moves.
      op::resolve_moving_chess(board);
      session.moveNum = session.moveNum.value_or(0) + 1;
    };
    bus.listeners["set_chess_visible"] = [this](const nlohmann::ordered_json&) {
      session.moveNum = session.moveNum.value_or(0) + 1;
    };
    // A new deal restarts the count. Without it the second match on the same board would start
    // near the 300-action limit.
    bus.listeners["load_game_chess"] = [this](const nlohmann::ordered_json&) { session.moveNum = 0; };
    bus.listeners["stop_game"] = [this](const nlohmann::ordered_json& p) { result_ = p["win_state"].get<int>(); };
  }

  void tap(int col, int row) {
    if (board.is_fanfan_mode()) op::try_click_chessboard(board, col, row);
    else op::try_click_anqi_chessboard(board, col, row);
  }

  // One legal action of the side to move, chosen by the script's own random source.
  bool act(SeededGameRandom& script) {
    const int color = board.side_color(board.get_cur_side());
    std::vector<std::pair<int, int>> actions;  // {from cell, to cell}; to -1 flips
    for (int i = 0; i < kCellCount; ++i) {
      const GameChess* c = board.get_game_chess(board.chess_at(i));
      if (!c) continue;
      // In flip mode any face-down piece can be flipped by either side. In the other mode a hidden
      // piece falls through to the colour test and can be moved by its owner.
      if (!c->is_visible() && board.is_fanfan_mode()) {
        actions.push_back({i, -1});
        continue;
      }
      // Mines and flags never move, and outside START_GAME_ROUND nothing does, so flips are the
      // only actions left while the colours are open.
      const int kind = op::check_chess_value(c->get_chess_id());
      if (op::check_chess_color(c->get_chess_id()) != color || board.get_game_state() != START_GAME_ROUND ||
          kind == DILEI || kind == JUNQI)
        continue;
      const MoveReach reach = op::allow_move_grid_dict(board, *c);
      // The step s &= s - 1 clears the lowest set bit and ctz gives its index: a reach of binary
      // 1010 yields cell 1, then cell 3.
      for (CellSet s = reach.reach; s; s &= s - 1) actions.push_back({i, __builtin_ctzll(s)});
    }
    if (actions.empty()) return false;
    const auto [from, to] = actions[static_cast<size_t>(script.uniform(0, static_cast<int>(actions.size()) - 1))];
    const size_t logged = board.get_operating_data().size();
    tap(cell_col(from), cell_row(from));
    if (to >= 0) tap(cell_col(to), cell_row(to));
    // One action must add exactly one log entry, whether it took one tap or two. An unchanged size
    // means that the board refused it.
    EXPECT_EQ(board.get_operating_data().size(), logged + 1)
        << "a legal action was refused: " << board.get_game_mode() << " " << cell_key(from) << " to "
        << (to >= 0 ? cell_key(to) : -1);
    return true;
  }

  MatchOutcome play(std::string_view mode, std::uint32_t seed) {
    // Deal and choices draw from separate sources, so a changed number of draws in one does not
    // shift the other. For seed 1 the script source gets 7920.
    SeededGameRandom deal(seed), script(seed * 7919u + 1);
    // The board keeps the address of the local deal, so every match has to install its services
    // again before anything is drawn.
    board.set_services({&bus, &deal, &dayStore, &rewards, &session});
    result_ = 99;
    if (mode == FANFAN_MODE) {
      op::start_fanfanqi_game(board, DIFFICULTY_LEVEL_HIGH);
      op::start_npc_opening_turn(board);
    } else {
      op::load_anqi_board(board, COMPLACE_DEFAULT_MAP_INDEX);
      op::start_anqi_game(board, DIFFICULTY_LEVEL_MID);
    }
    MatchOutcome out;
    // The cap of 2000 stops a match that never ends. Then, or when no action is left, the result
    // stays 99 and the caller fails.
    while (result_ == 99 && out.actions < 2000) {
      if (!act(script)) break;
      ++out.actions;
      check_board_consistent();
    }
    out.result = result_;
    for (const auto& row : board.get_layout())
      for (const auto& e : row) out.signature += std::to_string(e.id) + (e.visible ? "+" : "-");
    return out;
  }

  // Checks both directions: each occupied cell names a live piece that knows this cell, and the
  // equal totals rule out a listed piece without a cell. It returns void because the ASSERT macros
  // need that.
  void check_board_consistent() {
    int onBoard = 0;
    for (int i = 0; i < kCellCount; ++i) {
      const int id = board.chess_at(i);
      if (!id) continue;
      ++onBoard;
      const GameChess* c = board.get_game_chess(id);
      ASSERT_NE(c, nullptr);
      ASSERT_EQ(cell_index(c->get_col(), c->get_row()), i);
      ASSERT_EQ(board.get_remove_chess(id), 0);
    }
    ASSERT_EQ(onBoard, static_cast<int>(board.get_game_chess_list().size()));
  }

  int result_ = 99;
};

TEST_F(ScriptPlayer, MatchesOfBothModesEndByTheRules) {
  for (std::string_view mode : {FANFAN_MODE, ANQI_MODE}) {
    std::map<int, int> results;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      const MatchOutcome out = play(mode, seed);
      ASSERT_NE(out.result, 99) << mode << " seed " << seed << " did not end after " << out.actions;
      EXPECT_TRUE(board.is_play_ended());
      // A draw comes from a limit: 300 actions or 70 passes without a removal.
      if (out.result == PEACE_RESULT) {
        EXPECT_TRUE(session.moveNum >= PEACE_MOVE_COUNT || board.get_accumulate_remove_step() >= PEACE_REMOVE_COUNT);
      }
      ++results[out.result];
    }
    // Indexing the map creates a missing result with count 0, so the sum also works when one side
    // never won.
    EXPECT_GT(results[WIN_RESULT] + results[LOSS_RESULT], 0) << mode;
  }
}

TEST_F(ScriptPlayer, ASeedReproducesTheWholeMatch) {
  for (std::string_view mode : {FANFAN_MODE, ANQI_MODE}) {
    // The three matches run one after the other on the same board, so equal signatures for a and b
    // also show that a finished match leaves nothing behind that changes the next.
    const MatchOutcome a = play(mode, 12345), b = play(mode, 12345), c = play(mode, 54321);
    EXPECT_EQ(a.signature, b.signature);
    EXPECT_EQ(a.actions, b.actions);
    EXPECT_NE(a.signature, c.signature);
  }
}

}  // namespace
}  // namespace game
