/*
 * Calls the observer handlers directly on small prepared boards and checks what each call leaves
 * behind. A pass or a capture changes the board, may publish messages on the bus and may record
 * tasks or alerts in the rewards, so the assertions read those three places. Most cases follow one
 * path: place the pieces, call the handler, then compare the message names, the result and the
 * counters. Handlers called one after another share the board's state, which is how the draw count
 * and the end of play are tested.
 */
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "src/app/models/game/GameObserver.h"

namespace game {
namespace {

using namespace GameConst;
using testing::BoardFixture;
using testing::Placed;
namespace op = GameOperator;
namespace obs = GameObserver;
using Names = std::vector<std::string>;

class TurnPassTest : public BoardFixture {
 protected:
  // Both sides can move: officers in open rows, flags at the back.
  void open_position() {
    // Each side needs a piece that can step, because a pass with a side unable to act ends the
    // game instead of handing over the turn.
    place({{3, 12, PAIZHANG1_1}, {2, 12, JUNQI1_1}, {3, 1, PAIZHANG2_1}, {2, 1, JUNQI2_1}});
  }
  // Valid only once a stop_game message has been published.
  int stop_result() const { return bus.last("stop_game")->payload["win_state"].get<int>(); }
};

TEST_F(TurnPassTest, PassesTheTurnAndCountsPassesWithoutRemoval) {
  open_position();
  obs::after_next_side(board);
  EXPECT_EQ(bus.names(), Names{"next_side"});
  EXPECT_EQ(bus.last("next_side")->payload["turner_side"], NPC_SIDE);
  EXPECT_EQ(board.get_accumulate_remove_step(), 1);
}

TEST_F(TurnPassTest, SeventiethPassWithoutRemovalDraws) {
  open_position();
  // Counting from 1 makes PEACE_REMOVE_COUNT - 1 passes, one short of the draw. Without the reset
  // below, the first pass of the second loop would already end the game.
  for (int i = 1; i < PEACE_REMOVE_COUNT; ++i) obs::after_next_side(board);
  EXPECT_EQ(bus.count("stop_game"), 0);
  board.clear_accumulate_remove_step();  // a removal starts the count again
  for (int i = 1; i < PEACE_REMOVE_COUNT; ++i) obs::after_next_side(board);
  EXPECT_EQ(bus.count("stop_game"), 0);
  obs::after_next_side(board);
  EXPECT_EQ(bus.count("stop_game"), 1);
  EXPECT_EQ(stop_result(), PEACE_RESULT);
  EXPECT_TRUE(board.is_play_ended());
}

TEST_F(TurnPassTest, ActionLimitDrawsAndDoesNotCountAPass) {
  open_position();
  session.moveNum = PEACE_MOVE_COUNT;
  obs::after_next_side(board);
  EXPECT_EQ(stop_result(), PEACE_RESULT);
  // A count still at 0 shows that the action limit caused this draw, not the passes.
  EXPECT_EQ(board.get_accumulate_remove_step(), 0);
}

TEST_F(TurnPassTest, ASideWithoutActionLosesThePlayerFirst) {
  struct Case {
    const char* what;
    std::vector<Placed> pieces;
    int result;
  } cases[] = {
      {"both blocked: the player loses",
       {{1, 12, DILEI1_1}, {2, 12, JUNQI1_1}, {1, 1, DILEI2_1}, {2, 1, JUNQI2_1}},
       LOSS_RESULT},
      {"the computer blocked: the player wins",
       {{3, 12, PAIZHANG1_1}, {2, 12, JUNQI1_1}, {1, 1, DILEI2_1}, {2, 1, JUNQI2_1}},
       WIN_RESULT},
  };
  // The first case leaves both sides only a mine and a flag, so its loss shows that the player is
  // checked before the computer.
  for (const auto& c : cases) {
    place(c.pieces);
    obs::after_next_side(board);
    EXPECT_EQ(bus.names(), Names{"stop_game"}) << c.what;
    EXPECT_EQ(stop_result(), c.result) << c.what;
  }
}

TEST_F(TurnPassTest, AFallenFlagEndsPlayAndTheFollowingPassIsSilent) {
  place({{2, 2, PAIZHANG1_1}, {2, 1, JUNQI2_1}, {4, 12, JUNQI1_1}, {3, 3, LVZHANG2_1}});
  obs::after_remove_chess(board, PAIZHANG1_1, {JUNQI2_1}, 2, 1);
  EXPECT_EQ(bus.names(), (Names{"stop_game", "remove_game_chess"}));
  EXPECT_EQ(stop_result(), WIN_RESULT);
  EXPECT_EQ(id_at(2, 1), PAIZHANG1_1);
  bus.clear();
  obs::after_next_side(board);
  EXPECT_TRUE(bus.messages.empty());
  EXPECT_EQ(board.get_cur_side(), NPC_SIDE);
  // No tap acts once play has ended.
  op::try_click_chessboard(board, 3, 3);
  // Hands the turn back to the player, so each tap lands on a piece of the side to move and the
  // silence can only come from the ended play.
  board.next_side();
  op::try_click_chessboard(board, 2, 1);
  EXPECT_TRUE(bus.messages.empty());
}

TEST_F(TurnPassTest, CapturesCountForTasksByKind) {
  struct Case {
    int mover, taken;
    std::vector<int> removed;
    std::vector<int> tasks;
  } cases[] = {
      {SILING1_1, LVZHANG2_1, {LVZHANG2_1}, {34}},
      {SILING1_1, TUANZHANG2_1, {TUANZHANG2_1}, {}},  // no task for a regiment commander
      {SILING1_1, ZHADAN2_1, {SILING1_1, ZHADAN2_1}, {}},
      {GONGBING1_1, DILEI2_1, {DILEI2_1}, {36}},
      {YINGZHANG1_1, YINGZHANG2_1, {YINGZHANG1_1, YINGZHANG2_1}, {33}},
      {YINGZHANG2_1, YINGZHANG1_1, {YINGZHANG2_1, YINGZHANG1_1}, {33}},  // the computer's own attack
  };
  for (const auto& c : cases) {
    rewards.tasks.clear();
    place({{3, 3, c.mover}, {3, 2, c.taken}, {4, 12, JUNQI1_1}, {4, 1, JUNQI2_1}});
    // Makes the count nonzero first, so that the zero expected below proves the capture reset it.
    board.increase_accumulate_remove_step();
    obs::after_remove_chess(board, c.mover, c.removed, 3, 2);
    EXPECT_EQ(rewards.tasks, c.tasks) << c.mover << " takes " << c.taken;
    EXPECT_EQ(board.get_accumulate_remove_step(), 0);
    // One removed piece means the mover takes over the cell; when both fall, the cell is left
    // empty.
    EXPECT_EQ(id_at(3, 2), c.removed.size() == 1 ? c.mover : 0);
  }
}

TEST_F(TurnPassTest, ARedPacketPiecePaysOncePerMatch) {
  place({{3, 3, SILING1_1, 1}, {3, 2, LVZHANG2_1, 0}, {4, 12, JUNQI1_1}, {4, 1, JUNQI2_1}});
  rewards.data = {5, 1, 1, {{5, 1}}, 0};
  board.init_hongbao_chess(0);
  ASSERT_EQ(board.check_hongbao_chess(LVZHANG2_1), 1);
  board.get_game_chess(LVZHANG2_1)->set_visible(1);
  obs::after_remove_chess(board, SILING1_1, {LVZHANG2_1}, 3, 2);
  ASSERT_EQ(rewards.alerts.size(), 1u);
  EXPECT_EQ(rewards.alerts[0], (nlohmann::ordered_json{{"adPosId", kAdPosRdChess}}));
  // Taken back and taken again: the packet does not pay a second time.
  board.set_grid_chess(3, 3, SILING1_1);
  // The first capture left the mover on (3,2), so both pieces are put back by hand before the
  // capture is repeated.
  board.clear_remove_chess(LVZHANG2_1);
  board.set_grid_chess(3, 2, LVZHANG2_1);
  obs::after_remove_chess(board, SILING1_1, {LVZHANG2_1}, 3, 2);
  EXPECT_EQ(rewards.alerts.size(), 1u);
  // Only the alert is limited to one: task 34 is recorded for both captures.
  EXPECT_EQ(rewards.tasks, (std::vector<int>{34, 34}));
}

TEST_F(TurnPassTest, AnnouncementsCarryTheirPayloads) {
  open_position();
  obs::after_set_chess_visible(board, 3, 12);
  obs::after_choose_chess(board, 3, 12, cell_bit(cell_index(3, 11)) | cell_bit(cell_index(4, 12)));
  EXPECT_EQ(bus.messages[0].payload, (nlohmann::ordered_json{{"col", 3}, {"row", 12}}));
  // Each set bit becomes a key of row * 100 + column, so column 3, row 11 gives 1103.
  EXPECT_EQ(bus.messages[1].payload["grid_dict"], (nlohmann::ordered_json{{"1103", 1}, {"1204", 1}}));
}

}  // namespace
}  // namespace game
