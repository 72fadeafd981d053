/*
 * Plays moves on a real board, takes the newest one back with regret_chess() and compares pieces,
 * log, turn, bus messages and drawing with what was there before. place() lays the pieces and
 * move() taps twice; the board then sends "move_chess", and the listener from SetUp() resolves the
 * move inside that send, which passes the turn to the computer. Undo is accepted in that position,
 * with the player's action newest in the log. RecordingView takes the part of the match screen and
 * keeps what it is told to draw.
 */
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "src/app/models/game/GameObserver.h"
#include "src/app/models/game/GameRegret.h"

namespace game {
namespace {

using namespace GameConst;
using testing::BoardFixture;
using testing::Placed;
namespace op = GameOperator;

// Records what undo draws, by cell key, and counts like the match screen.
class RecordingView : public IRegretView {
 public:
  // The key is row * 100 + col, so column 1 of row 9 is 901 and the flag's cell (5, 1) is 105.
  void set_cell_image(int col, int row, const std::string& image) override { images[row * 100 + col] = image; }
  void set_cell_hongbao(int col, int row, bool shown) override { marks[row * 100 + col] = shown; }
  void refresh_all_small_chess_state() override { ++refreshes; }
  void regret_chess() override { --moveNum; }
  std::map<int, std::string> images;
  std::map<int, bool> marks;
  int refreshes = 0;
  int moveNum = 10;
};

class RegretTest : public BoardFixture {
 protected:
  // Without this listener a move would stay in flight and undo would answer MoveInFlight. Calling
  // SetUp() again puts the listener back after a test has erased it.
  void SetUp() override {
    // Moves resolve at once, as the bridge does at the end of the animation.
    bus.listeners["move_chess"] = [this](const nlohmann::ordered_json&) { op::resolve_moving_chess(board); };
  }
  // The two modes have separate click functions; choosing by the board's mode lets move() serve
  // both.
  void tap(int col, int row) {
    if (board.is_fanfan_mode())
      op::try_click_chessboard(board, col, row);
    else
      op::try_click_anqi_chessboard(board, col, row);
  }
  void move(int fromCol, int fromRow, int toCol, int toRow) {
    tap(fromCol, fromRow);
    tap(toCol, toRow);
  }
  struct Cell {
    int id;
    bool removed;
  };
  Cell at(int id) const { return {id, board.get_remove_chess(id) != 0}; }

  RecordingView view;
};

// Both flags and a spare piece a side, so every turn pass goes on.
const std::vector<Placed> kBase = {{5, 12, JUNQI1_1}, {5, 1, JUNQI2_1}, {5, 10, GONGBING1_3}, {5, 2, GONGBING2_3}};

// The extra pieces must not use the base cells (5, 1), (5, 2), (5, 10) and (5, 12): the base comes
// last, and place() lets a later piece overwrite an earlier one on the same cell.
std::vector<Placed> with(std::vector<Placed> extra) {
  extra.insert(extra.end(), kBase.begin(), kBase.end());
  return extra;
}

TEST_F(RegretTest, EachKindOfMoveIsTakenBack) {
  struct Case {
    const char* what;
    int defender;  // 0: the target cell is empty
    bool moverRemoved, defenderRemoved;
  } cases[] = {
      {"a step onto an empty cell", 0, false, false},
      {"a capture", PAIZHANG2_1, false, true},
      {"a trade", SHIZHANG2_1, true, true},
      {"a bomb", ZHADAN2_1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Placed> pieces = with({{1, 9, SHIZHANG1_1}});
    if (c.defender) pieces.push_back({1, 8, c.defender});
    place(pieces);
    view = {};
    move(1, 9, 1, 8);
    // Undo needs the turn to have passed to the computer, so a move that was refused at the tap
    // would be caught here.
    ASSERT_EQ(board.get_cur_side(), NPC_SIDE);
    EXPECT_EQ(board.get_remove_chess(SHIZHANG1_1) != 0, c.moverRemoved);
    if (c.defender) {
      EXPECT_EQ(board.get_remove_chess(c.defender) != 0, c.defenderRemoved);
    }
    // The move has sent its own "next_side"; clearing it lets the count of 1 below stand for the
    // undo alone.
    bus.clear();

    EXPECT_EQ(regret_chess(board, &view), RegretResult::Done);
    EXPECT_EQ(id_at(1, 9), SHIZHANG1_1);
    // An empty cell reads as id 0, the same value the step case uses for "no defender", so one
    // check covers both.
    EXPECT_EQ(id_at(1, 8), c.defender);
    EXPECT_EQ(board.get_remove_chess(SHIZHANG1_1), 0);
    if (c.defender) {
      EXPECT_EQ(board.get_remove_chess(c.defender), 0);
    }
    EXPECT_EQ(view.images[901], op::get_chess_big_image(SHIZHANG1_1));
    EXPECT_EQ(view.images[801], c.defender ? op::get_chess_big_image(c.defender) : std::string(EMPTY_IMAGE));
    EXPECT_FALSE(view.marks[801]);
    EXPECT_TRUE(board.get_operating_data().empty());
    EXPECT_EQ(board.get_cur_side(), PLAYER_SIDE);
    EXPECT_EQ(bus.count("next_side"), 1);
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(view.moveNum, 9);
  }
}

TEST_F(RegretTest, AFlipIsTurnedFaceDownAgainAndTheColoursStay) {
  place(with({{1, 9, PAIZHANG1_1, 0}, {2, 9, PAIZHANG2_1, 0}, {3, 7, LIANZHANG2_1, 0}, {4, 9, YINGZHANG1_1, 0}}),
        FANFAN_MODE, READY_ROUND);
  tap(1, 9);  // player flips red
  tap(2, 9);  // computer flips blue
  tap(3, 7);  // player flips blue: a mixed pair decides nothing
  ASSERT_EQ(board.get_game_state(), READY_ROUND);
  // Taken before the undo, with the third flip already counted. The undo must leave this record
  // equal: the piece turns face down, but what was noted about colours is not rolled back.
  const auto ready = board.get_fanfanqi_ready_dict(PLAYER_SIDE);
  EXPECT_EQ(regret_chess(board, &view), RegretResult::Done);
  EXPECT_EQ(board.get_game_chess(LIANZHANG2_1)->is_visible(), 0);
  EXPECT_EQ(view.images[703], std::string(UNKNOWN_IMAGE));
  EXPECT_FALSE(view.marks[703]);
  EXPECT_EQ(board.get_game_state(), READY_ROUND);
  EXPECT_EQ(board.get_fanfanqi_ready_dict(PLAYER_SIDE), ready);
  EXPECT_EQ(board.get_cur_side(), PLAYER_SIDE);
  EXPECT_EQ(board.get_game_chess(PAIZHANG1_1)->is_visible(), 1) << "only the newest action is taken back";
}

TEST_F(RegretTest, ARedPacketPieceStaysSpentAfterItsCaptureIsTakenBack) {
  place(with({{1, 9, SHIZHANG1_1}, {1, 8, PAIZHANG2_1}, {1, 7, PAIZHANG2_2, 0}}));
  rewards.data = {5, 1, 1, {{2, 1}}, 0};
  board.init_hongbao_chess(1);
  // The test rests on this piece carrying the mark, so it stops here if the draw has marked
  // another one.
  ASSERT_EQ(board.check_hongbao_chess(PAIZHANG2_1), 1);
  move(1, 9, 1, 8);
  ASSERT_EQ(rewards.alerts.size(), 1u);
  EXPECT_EQ(regret_chess(board, &view), RegretResult::Done);
  EXPECT_EQ(id_at(1, 8), PAIZHANG2_1);
  EXPECT_EQ(view.images[801], op::get_chess_big_image(PAIZHANG2_1));
  EXPECT_FALSE(view.marks[801]) << "no mark: the reward was offered once";
  // The piece is back on the board but its mark is not, which is why the second capture leaves the
  // alert count at 1.
  EXPECT_EQ(board.check_hongbao_chess(PAIZHANG2_1), 0);
  // Taken again: no second reward.
  move(1, 9, 1, 8);
  EXPECT_EQ(rewards.alerts.size(), 1u);
}

TEST_F(RegretTest, HiddenModeShowsOnlyWhatThePlayerSawAndHidesTheFlagAgain) {
  place(with({{1, 9, ZHADAN1_1}, {1, 8, SILING2_1, 0}, {3, 7, LIANZHANG1_1}, {3, 8, TUANZHANG2_1, 0}}), ANQI_MODE);
  // The base pieces are laid face up, so the flag has to be hidden by hand before the commander
  // falls.
  board.get_game_chess(JUNQI2_1)->set_visible(0);
  board.set_chess_flag_image(1, 8, "guess_siling.png");
  move(1, 9, 1, 8);  // the bomb takes the commander
  ASSERT_TRUE(board.get_remove_chess(SILING2_1));
  board.get_game_chess(JUNQI2_1)->set_visible(1);  // the bridge turns the flag up
  EXPECT_EQ(regret_chess(board, &view), RegretResult::Done);
  // The player never saw the commander's face, only the guess put on its cell, so the undo redraws
  // the guess and gives nothing away.
  EXPECT_EQ(view.images[801], "guess_siling.png");
  EXPECT_EQ(view.images[901], op::get_chess_big_image(ZHADAN1_1));
  // The flag was up because the commander had fallen. With the commander back, it goes face down
  // again and its cell (5, 1) is redrawn.
  EXPECT_EQ(board.get_game_chess(JUNQI2_1)->is_visible(), 0);
  EXPECT_EQ(view.images[105], std::string(UNKNOWN_IMAGE));
  EXPECT_EQ(board.get_game_chess(SILING2_1)->is_visible(), 0);

  // An attack on an unmarked piece comes back face down; a flag whose commander is still gone
  // stays up.
  board.remove_chess(SILING2_1);
  // The commander is removed directly, not by a logged move, so undoing the next move does not
  // bring it back and the flag has to stay up.
  board.get_game_chess(JUNQI2_1)->set_visible(1);
  view = {};
  move(3, 7, 3, 8);  // the company commander dies on the regiment commander
  ASSERT_TRUE(board.get_remove_chess(LIANZHANG1_1));
  EXPECT_EQ(regret_chess(board, &view), RegretResult::Done);
  EXPECT_EQ(view.images[803], std::string(UNKNOWN_IMAGE));
  EXPECT_EQ(id_at(3, 7), LIANZHANG1_1);
  EXPECT_EQ(board.get_game_chess(JUNQI2_1)->is_visible(), 1);
  // Asks for the key instead of reading images[105], which would insert an entry: the flag's cell
  // must not be drawn at all.
  EXPECT_EQ(view.images.count(105), 0u);
}

TEST_F(RegretTest, RefusedUndoChangesNothing) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    bool withView;
    RegretResult result;
  } cases[] = {
      {"no match screen", [this] { move(1, 9, 1, 8); }, false, RegretResult::NoScreen},
      {"nothing logged", [this] { board.next_side(); }, true, RegretResult::NothingToTake},
      {"a move in flight",
       [this] {
         // With the listener gone nobody resolves the move, so it is still moving when undo is
         // asked for.
         bus.listeners.erase("move_chess");
         move(1, 9, 1, 7);
       },
       true, RegretResult::MoveInFlight},
      {"still the player's turn",
       [this] {
         // The move passed the turn to the computer; next_side() hands it back to the player, so
         // the turn itself is the ground for refusal.
         move(1, 9, 1, 8);
         board.next_side();
       },
       true, RegretResult::NotPlayersTurn},
      {"the computer acted last",
       [this] {
         // Two moves bring the turn back to the player and next_side() gives it to the computer.
         // The turn is now right for an undo, but the newest action is the computer's.
         move(1, 9, 1, 8);
         move(5, 2, 4, 2);
         board.next_side();
       },
       true, RegretResult::NotPlayersTurn},
      {"play has ended",
       [this] {
         move(1, 9, 1, 8);
         GameObserver::stop_game(board, WIN_RESULT);
       },
       true, RegretResult::PlayEnded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(with({{1, 9, SHIZHANG1_1}}));
    // An earlier case may have erased the listener, and later cases need their moves resolved.
    SetUp();
    view = {};
    c.setup();
    // The snapshot follows the case's setup, since the setup itself moves pieces and passes turns.
    const Layout before = board.get_layout();
    const auto logged = board.get_operating_data().size();
    const int side = board.get_cur_side();
    bus.clear();
    EXPECT_EQ(regret_chess(board, c.withView ? &view : nullptr), c.result);
    EXPECT_EQ(board.get_layout(), before);
    EXPECT_EQ(board.get_operating_data().size(), logged);
    EXPECT_EQ(board.get_cur_side(), side);
    EXPECT_TRUE(view.images.empty());
    // The fresh view starts at 10, so 10 means regret_chess() was never called on it.
    EXPECT_EQ(view.moveNum, 10);
    EXPECT_TRUE(bus.messages.empty());
  }
}

}  // namespace
}  // namespace game
