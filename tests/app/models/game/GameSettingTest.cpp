#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "src/app/models/game/GameLog.h"
#include "src/app/models/game/GameSetting.h"

namespace game {
namespace {

using namespace GameConst;
using testing::shipped_setting;

GridPos P(int col, int row) { return {col, row}; }

TEST(BoardSetting, ShippedFileIsSound) {
  ASSERT_FALSE(shipped_setting().empty()) << "res/app/configs/fromExcel/game_setting.json not read";
  const auto errors = validate_game_setting(shipped_setting());
  for (const auto& e : errors) ADD_FAILURE() << e;
}

// The standard army-chess board, independently of the file: railways on rows 2, 6, 7, 11 and
// on columns 1 and 5 between them, the middle column across the frontier; camps as below;
// the frontier closed in columns 2 and 4.
TEST(BoardSetting, ShippedFileIsTheStandardBoard) {
  GameChessBoard board;
  ASSERT_TRUE(board.initialize(shipped_setting()));
  const std::set<std::pair<int, int>> camps = {{2, 3}, {4, 3}, {3, 4}, {2, 5}, {4, 5},
                                               {2, 8}, {4, 8}, {3, 9}, {2, 10}, {4, 10}};
  for (int row = 1; row <= 12; ++row) {
    for (int col = 1; col <= 5; ++col) {
      const GameGrid* g = board.get_game_grid(col, row);
      ASSERT_NE(g, nullptr);
      const bool rail = row == 2 || row == 6 || row == 7 || row == 11 || ((col == 1 || col == 5) && row >= 2 && row <= 11);
      EXPECT_EQ(g->get_game_way(), rail ? RAILWAY_STYLE : HIGHWAY_STYLE) << col << "," << row;
      EXPECT_EQ(g->get_grid_style() == SAFE_GRID, camps.count({col, row}) > 0) << col << "," << row;
      if (row == 6) {
        EXPECT_EQ(g->get_d_w(), col == 2 || col == 4 ? 0 : RAILWAY_STYLE) << col;
      }
    }
  }
  EXPECT_EQ(board.get_row_railway(2), (std::vector<int>{1, 5}));
  EXPECT_EQ(board.get_col_railway(1), (std::vector<int>{2, 11}));
  EXPECT_TRUE(board.get_row_railway(3).empty());
  board.set_game_mode(std::string(ANQI_MODE));
  const auto npc = board.get_game_countdown(NPC_STYLE);
  // The computer's ring outlasts its move delay (3 s) and the longest move animation.
  EXPECT_GT(npc.first, 3 + 0.2 * 30);
  EXPECT_LE(npc.first, npc.second);
}

TEST(BoardSetting, NeighbourListsAndRuns) {
  GameChessBoard board;
  ASSERT_TRUE(board.initialize(shipped_setting()));
  auto data = [&](int c, int r) { return board.get_game_grid(c, r)->get_move_grid_data(); };

  // A camp: orthogonal road neighbours first, then its four diagonals.
  EXPECT_EQ(data(2, 3).one_grid_list,
            (std::vector<GridPos>{P(1, 3), P(3, 3), P(2, 2), P(2, 4), P(1, 2), P(3, 2), P(1, 4), P(3, 4)}));
  EXPECT_TRUE(data(2, 3).more_grid_list.empty());
  // A road-only cell has no runs.
  EXPECT_TRUE(data(3, 3).more_grid_list.empty());
  // The middle of a row railway: two runs along the row and none beyond its ends; railway
  // links are never road neighbours.
  EXPECT_EQ(data(3, 2).more_grid_list,
            (std::vector<std::vector<GridPos>>{{P(2, 2), P(1, 2)}, {P(4, 2), P(5, 2)}}));
  EXPECT_EQ(data(3, 2).one_grid_list, (std::vector<GridPos>{P(3, 1), P(3, 3), P(2, 3), P(4, 3)}));
  // The upper end of a column railway runs one cell further, onto a road-only cell.
  const auto corner = data(1, 2).more_grid_list;
  ASSERT_EQ(corner.size(), 3u);
  EXPECT_EQ(corner[0], (std::vector<GridPos>{P(2, 2), P(3, 2), P(4, 2), P(5, 2)}));
  EXPECT_EQ(corner[1], (std::vector<GridPos>{P(1, 1)}));
  EXPECT_EQ(corner[2].size(), 9u);
  // The middle-column crossing: up beyond its end onto the road, down across the frontier.
  EXPECT_EQ(data(3, 6).more_grid_list.back(), (std::vector<GridPos>{P(3, 7)}));
  EXPECT_EQ(data(3, 6).more_grid_list[2], (std::vector<GridPos>{P(3, 5)}));
}

TEST(BoardSetting, LoadJsonFileGivesAnEmptyTableForMissingOrBadFiles) {
  struct Case {
    const char* what;
    std::optional<std::string> text;
  } cases[] = {{"missing", std::nullopt}, {"empty", std::string()}, {"not json", std::string("{oops")}};
  for (const auto& c : cases) {
    const FileReader reader = [&](const std::string& name) {
      EXPECT_EQ(name, "app/configs/fromExcel/x.json");
      return c.text;
    };
    EXPECT_EQ(GameOperator::load_json_file("x", reader), nlohmann::ordered_json::object()) << c.what;
  }
}

// Each mutation of a sound setting is one fault the validator must report.
TEST(BoardSetting, ValidatorReportsEachFault) {
  using Mutation = std::function<void(nlohmann::ordered_json&)>;
  auto cell = [](nlohmann::ordered_json& s, int col, int row) -> nlohmann::ordered_json& {
    for (auto& c : s["chess_board_info"])
      if (c["col"] == col && c["row"] == row) return c;
    throw std::runtime_error("no cell");
  };
  struct Case {
    const char* what;
    Mutation mutate;
  } cases[] = {
      {"a cell missing", [&](auto& s) { s["chess_board_info"].erase(s["chess_board_info"].begin() + 7); }},
      {"a link without its way back", [&](auto& s) { cell(s, 3, 3)["r_w"] = 0; }},
      {"a link off the board", [&](auto& s) { cell(s, 1, 1)["l_w"] = 100; }},
      {"a bad link value", [&](auto& s) { cell(s, 3, 3)["d_w"] = 7; }},
      {"a straight road between railway cells",
       [&](auto& s) {
         cell(s, 2, 2)["r_w"] = 100;
         cell(s, 3, 2)["l_w"] = 100;
       }},
      {"a railway to a road-only cell",
       [&](auto& s) {
         cell(s, 3, 2)["d_w"] = 101;
         cell(s, 3, 3)["u_w"] = 101;
       }},
      {"a railway link outside every range",
       [&](auto& s) {
         cell(s, 2, 6)["d_w"] = 101;
         cell(s, 2, 7)["u_w"] = 101;
       }},
      {"a range over a broken railway", [&](auto& s) { s["chess_board_railway"].push_back({{"row", 3}, {"range", {1, 5}}}); }},
      {"a camp not in the list", [&](auto& s) { s["safe_grid_list"].erase(s["safe_grid_list"].begin()); }},
      {"a listed camp of another style", [&](auto& s) { cell(s, 3, 9)["style"] = 1; }},
      {"no count-down for a seat", [&](auto& s) { s["game_option"]["anqi_mode"]["count_down_dict"].erase("npc"); }},
      {"a mode missing", [&](auto& s) { s["game_option"].erase("fanfanqi_mode"); }},
  };
  for (const auto& c : cases) {
    auto setting = shipped_setting();
    c.mutate(setting);
    EXPECT_FALSE(validate_game_setting(setting).empty()) << c.what;
  }
}

TEST(BoardSetting, AnUnsoundSettingLeavesABoardWithoutCells) {
  struct : IGameLog {
    std::string logged;
    void write(LogLevel, std::string_view, std::string_view m) override { logged += m; }
  } log;
  setGameLog(&log);
  GameChessBoard board;
  EXPECT_FALSE(board.initialize(nlohmann::ordered_json::object()));
  setGameLog(nullptr);
  const std::string& logged = log.logged;
  EXPECT_NE(logged.find("board setting refused"), std::string::npos);
  EXPECT_FALSE(board.has_cells());
  EXPECT_EQ(board.get_game_grid(1, 1), nullptr);
  EXPECT_EQ(board.init_chess_table({CHESS_ID_LIST(1), CHESS_ID_LIST(2)}), Layout{});
}

TEST(CellKeys, RoundTrip) {
  EXPECT_EQ(GameOperator::get_grid_pos(5, 1), 105);
  EXPECT_EQ(GameOperator::get_grid_col_row(1203), P(3, 12));
  for (int i = 0; i < kCellCount; ++i) EXPECT_EQ(cell_index_of_key(cell_key(i)), i);
  EXPECT_EQ(cell_index_of_key(0), -1);
  EXPECT_EQ(cell_index_of_key(1306), -1);
}

}  // namespace
}  // namespace game
