/*
 * Plays taps on a fixture board and checks them by the messages left on the bus, in order, and by
 * the state of the board afterwards. One tap helper serves both modes. A move comes in two halves:
 * the tap decides, logs and announces it with move_chess, and resolve_moving_chess later applies
 * the outcome and passes the turn. Some tests call the second half by hand, others hook it to the
 * message. Clearing the bus between taps keeps earlier messages out of the next comparison, so the
 * order of tap, clear and check matters.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "GameTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using testing::BoardFixture;
using testing::Placed;
namespace op = GameOperator;
using Names = std::vector<std::string>;

class TapTest : public BoardFixture {
 protected:
  // The mode is read from the board at the tap, so a test may call place() again with another mode
  // and go on using this helper.
  void tap(int col, int row) {
    if (board.is_fanfan_mode()) op::try_click_chessboard(board, col, row);
    else op::try_click_anqi_chessboard(board, col, row);
  }
  // Resolves every move at once, as the view bridge does for a one-cell move.
  void resolve_on_move() {
    // The listener runs while move_chess is being delivered, so the move is finished before the
    // tap that started it returns.
    bus.listeners["move_chess"] = [this](const nlohmann::ordered_json&) { op::resolve_moving_chess(board); };
  }
};

// ---------------------------------------------------------------------------------------------
// Colour decision

TEST_F(TapTest, ColourDecisionTakesFlipsInPairsPerSide) {
  // Red pieces in row 1, blue in row 12; both flags present, face down, never tapped.
  std::vector<Placed> pieces = {{5, 6, JUNQI1_1, 0}, {5, 7, JUNQI2_1, 0}};
  // Column c holds entry c - 1, so the nth flip of a colour taps column n. Five pieces a colour
  // are enough: the longest case flips three reds and four blues.
  const int reds[] = {GONGBING1_1, GONGBING1_2, GONGBING1_3, PAIZHANG1_1, PAIZHANG1_2};
  const int blues[] = {GONGBING2_1, GONGBING2_2, GONGBING2_3, PAIZHANG2_1, PAIZHANG2_2};
  for (int c = 1; c <= 5; ++c) {
    pieces.push_back({c, 1, reds[c - 1], 0});
    pieces.push_back({c, 12, blues[c - 1], 0});
  }
  // Pairs are counted per side and do not overlap. In the first case the player flips r, b, b, b
  // at indexes 0, 2, 4 and 6: the pair r, b is mixed, and the pair b, b is complete at index 6. A
  // sliding pair would already decide at index 4. In the second case the computer's flips at 1 and
  // 3 are both red, so it takes red and the player gets blue.
  struct Case {
    const char* what;
    std::vector<char> flips;  // alternating player, computer: 'r' or 'b'
    int decidedAt;            // index of the deciding flip, -1 for none
    int playerColor;
  } cases[] = {
      {"player red, blue, blue, blue: the fourth flip decides", {'r', 'r', 'b', 'b', 'b', 'r', 'b'}, 6, BLUE_COLOR},
      {"computer flips two reds: the player is blue", {'r', 'r', 'b', 'r'}, 3, BLUE_COLOR},
      {"player flips two blues", {'b', 'r', 'b'}, 2, BLUE_COLOR},
      {"mixed pairs decide nothing", {'r', 'b', 'b', 'r'}, -1, RED_COLOR},
  };
  for (const auto& c : cases) {
    // Starts the case over with all pieces face down and an empty operating log; the size check at
    // the end of the loop relies on that.
    place(pieces, FANFAN_MODE, READY_ROUND);
    int nextRed = 1, nextBlue = 1;
    for (size_t i = 0; i < c.flips.size(); ++i) {
      // Checked before the flip, so a decision that came too early shows up at the following flip.
      EXPECT_EQ(board.get_game_state(), READY_ROUND) << c.what << " flip " << i;
      bus.clear();
      if (c.flips[i] == 'r') tap(nextRed++, 1);
      else tap(nextBlue++, 12);
      // The cast keeps the comparison signed: with decidedAt -1 no index matches, and the case
      // expects no state change at all.
      const bool deciding = static_cast<int>(i) == c.decidedAt;
      EXPECT_EQ(bus.count("change_game_state"), deciding ? 1 : 0) << c.what << " flip " << i;
      if (deciding) {
        // The state change goes out before the piece is shown and before the turn passes, so the
        // colours are settled by the time the flip is announced.
        EXPECT_EQ(bus.names(), (Names{"change_game_state", "set_chess_visible", "next_side", "choose_chess"}));
      }
    }
    EXPECT_EQ(board.get_game_state(), c.decidedAt >= 0 ? START_GAME_ROUND : READY_ROUND) << c.what;
    EXPECT_EQ(board.get_player_color(), c.playerColor) << c.what;
    // Flips of the ready round are logged one by one, the deciding one included.
    EXPECT_EQ(board.get_operating_data().size(), c.flips.size()) << c.what;
  }
}

TEST_F(TapTest, TheLastFaceDownPieceDecidesTheColours) {
  // The four pieces without a trailing 0 lie face up, so after two taps nothing is left to flip.
  // Neither side has a pair by then, and the decision has to rest on one flip a side.
  place({{1, 1, PAIZHANG1_1, 0}, {2, 1, PAIZHANG2_1, 0}, {3, 1, JUNQI1_1}, {4, 1, JUNQI2_1}, {5, 5, SILING1_1},
         {5, 8, SILING2_1}},
        FANFAN_MODE, READY_ROUND);
  tap(1, 1);  // the player's first flip, red
  EXPECT_EQ(board.get_game_state(), READY_ROUND);
  tap(2, 1);  // the computer's first flip, blue, and nothing face down is left
  EXPECT_EQ(board.get_game_state(), START_GAME_ROUND);
  EXPECT_EQ(board.get_player_color(), RED_COLOR);
}

TEST_F(TapTest, ReadyRoundIgnoresAllButFaceDownPieces) {
  place({{1, 1, PAIZHANG1_1}, {3, 1, JUNQI1_1, 0}, {4, 1, JUNQI2_1, 0}}, FANFAN_MODE, READY_ROUND);
  // A face-up piece, an empty cell and a column off the board, as columns count from 1. None of
  // them may send a message or pass the turn.
  tap(1, 1);
  tap(2, 2);
  tap(0, 3);
  EXPECT_TRUE(bus.messages.empty());
  EXPECT_EQ(board.get_cur_side(), PLAYER_SIDE);
}

TEST_F(TapTest, TheDecidingComputerFlipCanBecomeARedPacketPiece) {
  // Red has two engineers here. The computer turns the first one at its first flip, which leaves
  // GONGBING1_2 as the one candidate for the wanted kind.
  place({{1, 1, PAIZHANG2_1, 0}, {2, 1, GONGBING1_1, 0}, {3, 1, PAIZHANG1_1, 0}, {4, 1, GONGBING1_2, 0},
         {1, 6, JUNQI1_1, 0}, {2, 6, JUNQI2_1, 0}},
        FANFAN_MODE, READY_ROUND);
  rewards.data = {5, 1, 1, {{1, 1}}, 0};  // one engineer wanted
  tap(1, 1);  // player: blue
  tap(2, 1);  // computer: red
  tap(3, 1);  // player: red, a mixed pair
  tap(4, 1);  // computer: red again, it takes red and the player is blue
  EXPECT_EQ(board.get_player_color(), BLUE_COLOR);
  // The deciding engineer was the computer's only face-down engineer when the choice ran.
  EXPECT_EQ(board.get_hongbao_chess_list(), std::vector<int>{GONGBING1_2});
  // The choice sees the piece still face down, but the same tap then turns it over, so a chosen
  // piece may already be visible when the tap returns.
  EXPECT_EQ(board.get_game_chess(GONGBING1_2)->is_visible(), 1);
}

// ---------------------------------------------------------------------------------------------
// Selection and moves, flip mode

class PlayTest : public TapTest {
 protected:
  // Row 11 gives the commander a free cell on the left and, past the empty (3,11), a blue piece to
  // take at (4,11). The mine and the flag are own pieces that cannot be selected, and (5,5) is
  // there to be flipped.
  void SetUp() override {
    // Player red; a brigade commander on the row-11 railway, a mine, a flag; blue pieces.
    place({{2, 11, LVZHANG1_1}, {1, 12, DILEI1_1}, {2, 12, JUNQI1_1}, {3, 12, GONGBING1_1},
           {4, 11, PAIZHANG2_1}, {5, 5, SILING2_1, 0}, {5, 1, JUNQI2_1, 0}, {2, 10, GONGBING2_2}});
  }
};

TEST_F(PlayTest, SelectingReselectingAndDeselecting) {
  tap(2, 11);
  EXPECT_EQ(bus.names(), Names{"choose_chess"});
  ASSERT_TRUE(board.get_turner_choose_grid());
  // The keys of grid_dict are text made of row * 100 + column, so "1104" is column 4 in row 11.
  EXPECT_EQ(bus.last("choose_chess")->payload["grid_dict"].count("1104"), 1u);  // the blue platoon commander
  bus.clear();
  tap(3, 12);  // another own piece
  EXPECT_EQ(bus.names(), (Names{"clear_choose_grid", "choose_chess"}));
  bus.clear();
  tap(3, 12);  // the selected one again
  // The second tap on a selected piece sends the same pair as a reselection and then one more
  // clear. The last message therefore agrees with the board, which holds no selection.
  EXPECT_EQ(bus.names(), (Names{"clear_choose_grid", "choose_chess", "clear_choose_grid"}));
  EXPECT_FALSE(board.get_turner_choose_grid());
}

TEST_F(PlayTest, MineAndFlagTapsChangeNothing) {
  tap(2, 11);
  bus.clear();
  tap(1, 12);
  tap(2, 12);
  // Unlike the refused tap in the next test, a tap on an own mine or flag keeps the selection and
  // sends nothing.
  EXPECT_TRUE(bus.messages.empty());
  EXPECT_TRUE(board.get_turner_choose_grid());
}

TEST_F(PlayTest, ARefusedTapDropsTheSelection) {
  tap(2, 11);
  bus.clear();
  tap(3, 9);  // a camp the commander cannot reach
  EXPECT_EQ(bus.names(), Names{"clear_choose_grid"});
  EXPECT_FALSE(board.get_turner_choose_grid());
  // A refused tap is no operation: it enters nothing in the log, and no next_side went out either.
  EXPECT_TRUE(board.get_operating_data().empty());
}

TEST_F(PlayTest, ASelectionOfTheOtherSideIsDropped) {
  tap(2, 11);
  board.next_side();  // the player's turn passed without a move
  bus.clear();
  tap(2, 9);   // an empty cell
  tap(1, 11);  // an empty cell the red commander could reach
  // The selection belongs to the player, so it must not carry a red move into the computer's turn.
  EXPECT_EQ(bus.count("move_chess"), 0);
  EXPECT_FALSE(board.get_turner_choose_grid());
}

TEST_F(PlayTest, AFlipDropsTheSelection) {
  tap(2, 11);
  bus.clear();
  tap(5, 5);
  // The clear comes before the flip is announced, so the marks of the old selection are gone
  // before the turn changes.
  EXPECT_EQ(bus.names(), (Names{"clear_choose_grid", "set_chess_visible", "next_side", "choose_chess"}));
  EXPECT_EQ(board.get_game_chess(SILING2_1)->is_visible(), 1);
  EXPECT_EQ(board.get_cur_side(), NPC_SIDE);
}

TEST_F(PlayTest, AMoveIsDecidedAtTheTapAndResolvedAtTheEndOfTheAnimation) {
  tap(2, 11);
  tap(4, 11);  // attack the platoon commander two cells along the railway
  EXPECT_EQ(bus.names(), (Names{"choose_chess", "move_chess"}));
  const auto& move = board.get_moving_chess();
  ASSERT_TRUE(move);
  EXPECT_EQ(move->chess_id, LVZHANG1_1);
  // The path leaves out the starting cell and ends on the target: from (2,11) it is 1103, then
  // 1104.
  EXPECT_EQ(move->min_move_path_list, (std::vector<int>{1103, 1104}));
  const OperationEntry& entry = board.get_operating_data().back();
  EXPECT_EQ(entry.type, MOVE_OPERATING);
  // The log entry is written at the tap, while the defender is still on the board. In this mode it
  // carries the real images of both pieces.
  EXPECT_EQ(entry.last_chess_id, PAIZHANG2_1);
  EXPECT_EQ(entry.image, board.get_game_chess(LVZHANG1_1)->get_image());
  EXPECT_EQ(entry.last_image, board.get_game_chess(PAIZHANG2_1)->get_image());
  EXPECT_FALSE(board.get_turner_choose_grid());
  EXPECT_EQ(id_at(2, 11), LVZHANG1_1);  // still at its origin during the animation

  // Taps while the move is in flight are refused.
  bus.clear();
  // Neither a selection nor a flip may start here: the turn still belongs to the player until the
  // move is resolved, and a second action would come on top of the first.
  tap(3, 12);
  tap(5, 5);
  EXPECT_TRUE(bus.messages.empty());

  ASSERT_TRUE(op::resolve_moving_chess(board));
  // The turn passes only now, after the loser has been removed.
  EXPECT_EQ(bus.names(), (Names{"remove_game_chess", "next_side"}));
  EXPECT_EQ(id_at(4, 11), LVZHANG1_1);
  EXPECT_EQ(board.get_remove_chess(PAIZHANG2_1), 1);
  // Unlike the path of the moving piece, the stored last move begins with the starting cell 1102.
  EXPECT_EQ(board.get_last_move_data(RED_COLOR), (std::vector<int>{1102, 1103, 1104}));
  EXPECT_EQ(rewards.tasks, std::vector<int>{31});
}

TEST_F(PlayTest, AOneCellMoveResolvesWhileMoveChessIsDelivered) {
  resolve_on_move();
  tap(2, 11);
  tap(1, 11);
  EXPECT_EQ(bus.names(), (Names{"choose_chess", "move_chess", "next_side"}));
  EXPECT_EQ(id_at(1, 11), LVZHANG1_1);
  // Control comes back to the tap with the move already resolved, so what the tap does after
  // sending the message must not bring back a moving piece or a selection.
  EXPECT_FALSE(board.get_moving_chess());
  EXPECT_FALSE(board.get_turner_choose_grid());
}

// ---------------------------------------------------------------------------------------------
// Hidden-piece mode

class AnqiTapTest : public TapTest {
 protected:
  // All blue pieces are face down. The platoon commander at (2,11) has a stronger hidden piece on
  // its right, for a lost attack, and the hidden engineer at (1,11) has a free cell above it.
  void SetUp() override {
    place({{2, 11, PAIZHANG1_1}, {2, 12, JUNQI1_1}, {1, 12, DILEI1_1}, {2, 10, LIANZHANG1_1},
           {3, 11, SILING2_1, 0}, {1, 11, GONGBING2_1, 0}, {2, 1, JUNQI2_1, 0}, {4, 1, DILEI2_1, 0}},
          ANQI_MODE);
    resolve_on_move();
  }
};

TEST_F(AnqiTapTest, EveryTapIsAnnouncedFirstAndReadyRoundDoesNothingMore) {
  board.set_game_state(READY_ROUND);
  tap(2, 11);
  EXPECT_EQ(bus.names(), Names{"anqi_try_click_chessboard"});
  EXPECT_TRUE(bus.messages[0].payload.is_null());
  board.set_game_state(START_GAME_ROUND);
  bus.clear();
  tap(3, 11);  // an opponent piece with nothing selected
  // With nothing selected, a tap on an opponent piece is no attack; the message carries just the
  // cell, not the id of the piece.
  EXPECT_EQ(bus.names(), (Names{"anqi_try_click_chessboard", "anqi_choose_backface_chess"}));
  EXPECT_EQ(bus.last("anqi_choose_backface_chess")->payload, (nlohmann::ordered_json{{"col", 3}, {"row", 11}}));
}

TEST_F(AnqiTapTest, ALostAttackRemovesTheAttackerAndTheLogHidesTheDefender) {
  // The mark has to be set before the attack, since the log entry takes the image when the move is
  // decided.
  board.set_chess_flag_image(3, 11, "mark_siling.png");
  tap(2, 11);
  tap(3, 11);
  const OperationEntry& entry = board.get_operating_data().back();
  EXPECT_EQ(entry.last_image, "mark_siling.png");  // what the player marked, not the piece
  EXPECT_EQ(board.get_remove_chess(PAIZHANG1_1), 1);
  EXPECT_EQ(id_at(3, 11), SILING2_1);
  const auto* removed = bus.last("remove_game_chess");
  ASSERT_NE(removed, nullptr);
  // A lost attacker is named as the source and is not in remove_list, which stays empty. The
  // target is (2,11), the cell the attacker came from, not the attacked cell (3,11).
  EXPECT_EQ(removed->payload, (nlohmann::ordered_json{{"source_chess_id", PAIZHANG1_1},
                                                      {"remove_list", nlohmann::ordered_json::array()},
                                                      {"target_col", 2},
                                                      {"target_row", 11}}));
}

TEST_F(AnqiTapTest, TheComputersMoveLogsOnlyWhatThePlayerSaw) {
  board.next_side();
  tap(1, 11);  // the computer's hidden engineer
  tap(1, 10);
  const OperationEntry& entry = board.get_operating_data().back();
  // The hidden piece moves without a fight, and even the entry for its own move must not give away
  // its face.
  EXPECT_EQ(entry.image, std::string(UNKNOWN_IMAGE));
  EXPECT_EQ(entry.side, NPC_SIDE);
}

TEST_F(AnqiTapTest, AFlagGuardedByAMineRemovesItsAttacker) {
  // The mine at (4,1) makes the flag hold. The platoon commanders at (5,12) and (5,3) leave both
  // sides a piece that can move, so the stop_game check speaks of the flag alone.
  place({{2, 2, SILING1_1}, {2, 1, JUNQI2_1, 0}, {4, 1, DILEI2_1, 0}, {2, 12, JUNQI1_1}, {5, 12, PAIZHANG1_1},
         {5, 3, PAIZHANG2_1, 0}},
        ANQI_MODE);
  tap(2, 2);
  tap(2, 1);
  EXPECT_EQ(board.get_remove_chess(SILING1_1), 1);
  EXPECT_EQ(board.get_remove_chess(JUNQI2_1), 0);
  EXPECT_EQ(bus.count("stop_game"), 0);
}

// ---------------------------------------------------------------------------------------------
// Starts

TEST_F(TapTest, FlipModeStart) {
  op::start_fanfanqi_game(board, DIFFICULTY_LEVEL_NONE);
  EXPECT_EQ(bus.names(), (Names{"load_game_chess", "change_game_state"}));
  EXPECT_EQ(bus.last("change_game_state")->payload["state"], READY_ROUND);
  EXPECT_EQ(board.get_game_state(), READY_ROUND);
  EXPECT_EQ(board.get_game_chess_list().size(), 50u);
  EXPECT_EQ(session.statuses, std::vector<int>{1});
  EXPECT_FALSE(op::start_npc_opening_turn(board));  // no rigging at this level
}

TEST_F(TapTest, RiggedOpeningTurnActsOnlyBeforeAnyFlip) {
  for (bool flippedFirst : {false, true}) {
    random.queue = {};
    board.set_game_level(DIFFICULTY_LEVEL_HIGH);
    op::start_fanfanqi_game(board, DIFFICULTY_LEVEL_HIGH);
    // The rest of the round needs the level to have picked a colour for the computer; 0 stands for
    // none.
    ASSERT_NE(board.get_npc_choose_color(), 0);
    if (flippedFirst) tap(1, 1);
    bus.clear();
    EXPECT_EQ(op::start_npc_opening_turn(board), !flippedFirst);
    EXPECT_EQ(bus.count("next_side"), flippedFirst ? 0 : 1);
    // The computer is to move in both rounds, but for different reasons: the opening turn passes
    // the side in the first, while in the second the flip at (1,1) had already passed it before
    // the bus was cleared.
    EXPECT_EQ(board.get_cur_side(), NPC_SIDE);
  }
}

TEST_F(TapTest, HiddenModeStartDealsTheLastLoadedDeploymentAndKeepsTheColour) {
  board.set_player_color(BLUE_COLOR);
  op::load_anqi_board(board, std::nullopt);
  EXPECT_TRUE(bus.messages.empty());
  op::load_anqi_board(board, 2);
  bus.clear();
  op::start_anqi_game(board, DIFFICULTY_LEVEL_MID);
  // The start passes through the ready round, so load and state change are sent twice; messages 1
  // and 3 are the two state changes.
  EXPECT_EQ(bus.names(), (Names{"load_game_chess", "change_game_state", "load_game_chess", "change_game_state"}));
  EXPECT_EQ(bus.messages[1].payload["state"], READY_ROUND);
  EXPECT_EQ(bus.messages[3].payload["state"], START_GAME_ROUND);
  EXPECT_EQ(board.get_game_state(), START_GAME_ROUND);
  EXPECT_EQ(board.get_game_level(), DIFFICULTY_LEVEL_MID);
  EXPECT_EQ(board.get_player_color(), BLUE_COLOR);
  // Row 12 holds deployment 2's back line.
  const auto& back = COMPLACE_MAP_LIST()[1].default_map_data[5];
  // Deployment 2 is at index 1, and its sixth row, index 5, lands on row 12, the last of rows 7 to
  // 12. Kinds are compared, not ids, because the ids also carry the colour.
  for (int col = 1; col <= 5; ++col) EXPECT_EQ(op::check_chess_value(id_at(col, 12)), back[col - 1]);
  EXPECT_EQ(session.statuses, std::vector<int>{1});
}

#if !JUNQI_IS_RELEASE
TEST_F(TapTest, DebugRevealMarksTheComputersPiecesWithTheirFaces) {
  place({{1, 1, SILING2_1, 0}, {1, 12, PAIZHANG1_1}}, ANQI_MODE);
  op::anqi_show_enemy_chess(board);
  const GameChess& c = *board.get_game_chess(SILING2_1);
  EXPECT_EQ(c.is_visible(), 1);
  EXPECT_EQ(c.get_flag_image(), op::get_chess_big_image(SILING2_1));
  // A dumped cell reads {face up, id}, so the leading 1 shows that the reveal reached the board
  // itself and not just the mark.
  EXPECT_NE(op::output_chessboard_info(board).find("{1,2101}"), std::string::npos);
}

// The board dump is the nested table of rows the board loader takes: read back (braces as
// brackets make it a JSON array) and loaded on a fresh board, it gives the same board.
TEST_F(TapTest, TheBoardDumpLoadsBackAsTheSameBoard) {
  op::start_fanfanqi_game(board, 0);
  op::try_click_chessboard(board, 1, 1);  // one piece face up, so both flags occur
  const std::string text = op::output_chessboard_info(board);
  const std::string head = "\n当前棋盘格式\n{\n\t{";
  ASSERT_TRUE(text.starts_with(head)) << text;
  ASSERT_TRUE(text.ends_with("}}\n}")) << text;
  ASSERT_NE(text.find("{1,"), std::string::npos) << text;
  ASSERT_NE(text.find("{0,0}"), std::string::npos) << "the camps are empty";
  // Cuts off the heading so that the text begins at the outer brace and can be parsed as one
  // value.
  std::string table = text.substr(std::string("\n当前棋盘格式\n").size());
  std::replace(table.begin(), table.end(), '{', '[');
  std::replace(table.begin(), table.end(), '}', ']');
  // With exceptions turned off, bad text gives a discarded value that is no array, so the next
  // check fails with the table printed instead of throwing.
  const auto rows = nlohmann::json::parse(table, nullptr, false);
  ASSERT_TRUE(rows.is_array() && rows.size() == kRows) << table;
  Layout read{};
  for (int r = 0; r < kRows; ++r) {
    ASSERT_EQ(rows[r].size(), static_cast<size_t>(kCols));
    for (int c = 0; c < kCols; ++c) read[r][c] = {rows[r][c][0].get<int>(), rows[r][c][1].get<int>()};
  }
  EXPECT_EQ(read, board.get_layout());

  // The second board shares the services of the first but none of its pieces, so its layout can
  // only come from the table read back.
  GameChessBoard again({&bus, &random, &dayStore, &rewards, &session});
  ASSERT_TRUE(again.initialize(testing::shipped_setting()));
  again.load_game_chess(read);
  EXPECT_EQ(again.get_layout(), board.get_layout());
  EXPECT_EQ(op::output_chessboard_info(again), text);
}
#endif

}  // namespace
}  // namespace game
