/*
 * Checks the match state a GameManager keeps and how it stays tied to the board it holds. A test
 * seeds the fixture's fakes, calls init() when settings have to be read, then acts on the manager
 * or straight on its board. What happens on the board comes back as manager state: a deal gives
 * status 1, and the fall of a flag gives a result and a settlement request. Seeding must come
 * before init(), which reads the draw setting, the switches and the stored deployments.
 */
#include <gtest/gtest.h>

#include "SessionTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using testing::json;
using testing::ManagerFixture;

class ManagerTest : public ManagerFixture {};

TEST_F(ManagerTest, BeforeAnyMatch) {
  EXPECT_FALSE(mgr.is_play_game());
  EXPECT_FALSE(mgr.get_game_move_num());
  EXPECT_EQ(mgr.getGameStatus(), 0);
  EXPECT_TRUE(mgr.get_game_chess_board().has_cells());
  EXPECT_TRUE(mgr.getSettleHis().empty());
  EXPECT_EQ(mgr.get_enemy_user_data(), json::object());
  EXPECT_FALSE(mgr.get_play_Color_Act());
  EXPECT_FALSE(mgr.getEnterHomeTime());
}

TEST_F(ManagerTest, TheGameDataIsOneRecord) {
  mgr.getGameData().moveNum = 7;
  mgr.getGameData().roomId = 3;
  EXPECT_EQ(mgr.getGameData().moveNum, 7);
  EXPECT_EQ(mgr.get_game_move_num(), 7);
  mgr.getMatchTotal().total = 4;
  EXPECT_EQ(mgr.getMatchTotal().total, 4);
}

TEST_F(ManagerTest, PlayingMeansStatusOneOrTwo) {
  for (auto [status, playing] : {std::pair{0, false}, {1, true}, {2, true}, {3, false}}) {
    mgr.setGameStatus(status);
    EXPECT_EQ(mgr.is_play_game(), playing) << status;
  }
  // The loop leaves status 3, so exitGame() is seen going back to 0 from there, and finishGame()
  // then reaches 2 without passing through 1.
  mgr.exitGame();
  EXPECT_EQ(mgr.getGameStatus(), 0);
  mgr.finishGame();
  EXPECT_EQ(mgr.getGameStatus(), 2);
}

TEST_F(ManagerTest, TheModeIsTheBoards) {
  mgr.setGameMode(std::string(ANQI_MODE));
  EXPECT_EQ(mgr.get_game_chess_board().get_game_mode(), ANQI_MODE);
  // The deal is made on the board alone. A mode copied into the manager would still read ANQI_MODE
  // afterwards.
  GameOperator::start_fanfanqi_game(mgr.get_game_chess_board(), DIFFICULTY_LEVEL_LOW);
  EXPECT_EQ(mgr.getGameMode(), FANFAN_MODE);
  mgr.setGameDiffcultyLevel(DIFFICULTY_LEVEL_HIGH);
  EXPECT_EQ(mgr.getGameDiffcultyLevel(), DIFFICULTY_LEVEL_HIGH);
  EXPECT_EQ(mgr.chgAiLevel(), DIFFICULTY_LEVEL_HIGH);
}

TEST_F(ManagerTest, TheDealMarksTheMatchInPlay) {
  GameOperator::start_fanfanqi_game(mgr.get_game_chess_board(), DIFFICULTY_LEVEL_NONE);
  EXPECT_EQ(mgr.getGameStatus(), 1);
  EXPECT_EQ(mgr.getCurPlayer(), PLAYER_SIDE);
}

TEST_F(ManagerTest, CreationReadsTheDrawSettingAndSwitches) {
  params.rows["tiecfg"] = {{"agree", {{"min_count", 15}, {"max_count", 30}}}};
  params.switches["quickAi"] = true;
  mgr.init();
  EXPECT_EQ(mgr.getTieAgreeCfg(), (json{{"min_count", 15}, {"max_count", 30}}));
  EXPECT_TRUE(mgr.isQuickAi());
  EXPECT_FALSE(mgr.isFoolAi());
  // A value that is not an object must replace the 15 and 30 of the first init() with an empty
  // object, not leave them standing.
  params.rows["tiecfg"] = {{"agree", "not a record"}};
  mgr.init();
  EXPECT_EQ(mgr.getTieAgreeCfg(), json::object());
}

TEST_F(ManagerTest, AMissingBoardSettingGivesABoardWithoutCells) {
  // The reader finds no file, so the board gets no cells, while the deployment list keeps its full
  // built-in length.
  GameManager m({&bus, &random, nullptr, nullptr, nullptr}, {},
                [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
  m.init();
  EXPECT_FALSE(m.get_game_chess_board().has_cells());
  EXPECT_EQ(m.get_game_complace().get_complace_map_list().size(), COMPLACE_MAP_LIST().size());
}

TEST_F(ManagerTest, TheHiddenDealUsesTheDeploymentsInMemory) {
  const int index = COMPLACE_MAP_LIST().back().index;
  store.values[kComplaceDataKey] = json::array({{{"index", index}, {"name", "存档"}}});
  mgr.init();
  EXPECT_EQ(mgr.get_game_complace().get_complace_map_name(index), "存档");
  ComplaceLayout l = COMPLACE_MAP_LIST().back().default_map_data;
  // Swaps the two ends of the layout's first row, which the deal puts on cells (1, 7) and (5, 7).
  std::swap(l[0][0], l[0][4]);
  mgr.get_game_complace().save_complace_map_data(index, l);  // edited, not stored yet
  GameChessBoard& board = mgr.get_game_chess_board();
  GameOperator::load_anqi_board(board, index);
  ASSERT_EQ(board.get_game_mode(), ANQI_MODE);
  // Packed after the deal because the ids depend on the player's colour, which is read from the
  // dealt board.
  const auto ids = *mgr.get_game_complace().pack_complace_map_data(index, board.get_player_color());
  EXPECT_EQ(board.chess_at(cell_index(1, 7)), ids[0]);
  EXPECT_EQ(board.chess_at(cell_index(5, 7)), ids[4]);
}

TEST_F(ManagerTest, UndoIsRefusedOutsidePlay) {
  struct View : IRegretView {
    void set_cell_image(int, int, const std::string&) override {}
    void set_cell_hongbao(int, int, bool) override {}
    void refresh_all_small_chess_state() override {}
    void regret_chess() override {}
  } view;
  EXPECT_EQ(mgr.revoteChess(&view), RegretResult::PlayEnded);
  GameOperator::start_fanfanqi_game(mgr.get_game_chess_board(), DIFFICULTY_LEVEL_NONE);
  EXPECT_EQ(mgr.revoteChess(&view), RegretResult::NothingToTake);
  // The log is still empty here, so NoScreen rather than NothingToTake shows that the missing view
  // is noticed first.
  EXPECT_EQ(mgr.revoteChess(nullptr), RegretResult::NoScreen);
}

TEST_F(ManagerTest, LeavingTheScreenCarriesOutTheMoveInFlight) {
  GameChessBoard& board = mgr.get_game_chess_board();
  GameOperator::start_fanfanqi_game(board, DIFFICULTY_LEVEL_NONE);
  // Indexed [row - 1][col - 1], and the 1 in each entry lays the piece face up. Cells not assigned
  // stay empty.
  Layout layout{};
  layout[8][0] = {1, SHIZHANG1_1};  // (1, 9)
  layout[6][0] = {1, JUNQI2_1};     // (1, 7): the computer's flag, no mine left
  layout[11][4] = {1, JUNQI1_1};
  board.load_game_chess(layout);
  board.set_game_state(START_GAME_ROUND);
  GameOperator::try_click_chessboard(board, 1, 9);
  GameOperator::try_click_chessboard(board, 1, 7);
  ASSERT_TRUE(board.get_moving_chess());
  // Nothing has resolved the move yet, so the exit does it: true means a move was carried out. The
  // request then waits for its reply, which is why the status is 2 and not 3.
  EXPECT_TRUE(mgr.didMatchScreenExit());
  EXPECT_FALSE(board.get_moving_chess());
  EXPECT_EQ(board.chess_at(cell_index(1, 7)), SHIZHANG1_1);
  // The flag fell in the model: the match is settled as won without a screen.
  EXPECT_EQ(mgr.getGameStatus(), 2);
  EXPECT_EQ(mgr.getGameData().gameResult, WIN_RESULT);
  EXPECT_EQ(server.names(), std::vector<std::string>{"RtCompleteMatch"});
  EXPECT_FALSE(mgr.didMatchScreenExit()) << "nothing left in flight";
}

}  // namespace
}  // namespace game
