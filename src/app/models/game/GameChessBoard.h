#pragma once
// The one board of the game: the geometry built once from the board setting, and the play
// state of the match (pieces, turn, colours, selection, log, counters) that every deal resets.
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/game/GameCell.h"
#include "src/app/models/game/GameChess.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameGrid.h"
#include "src/app/models/game/GameRandom.h"
#include "src/app/models/game/GameServices.h"
#include "src/app/models/game/MoveReach.h"

namespace game {

// One cell of a layout: {visible flag, id}, {0, 0} for a cell without a piece.
struct LayoutEntry {
  int visible = 0;
  int id = 0;
  bool operator==(const LayoutEntry&) const = default;
};
using Layout = std::array<std::array<LayoutEntry, kCols>, kRows>;  // [row - 1][col - 1]

// The ids to deal, by colour: [0] red, [1] blue.
using ChessIdLists = std::array<std::vector<int>, 2>;

// One action of the match, as undo reads it back.
struct OperationEntry {
  int type = 0;  // OPEN_OPERATING or MOVE_OPERATING
  int col = 0, row = 0;
  int chess_id = 0;
  std::string image;
  int last_col = 0, last_row = 0;
  int last_chess_id = 0;
  std::string last_image;
  int side = 0;  // the side that acted, so undo can take back only the player's own action
  nlohmann::ordered_json to_json() const;
};

struct ChooseGrid {
  int col = 0, row = 0;
  MoveReach reach;  // reach set and paths
};

// The move being animated: decided at the tap, resolved at the end of the animation.
struct MovingChess {
  int move_index = 1;
  int chess_id = 0;
  int source_col = 0, source_row = 0;
  CellSet grid_dict = 0;
  std::vector<int> min_move_path_list;  // cell keys, first step to target
};

// The fast geometry tables the rules run on.
struct BoardGeometry {
  std::array<std::array<std::uint8_t, kDirCount>, kCellCount> link{};  // 0, 100, 101
  std::array<std::array<std::int8_t, kDirCount>, kCellCount> next{};   // neighbour cell or -1
  CellSet railway = 0;  // cells whose game_way is 101
  CellSet safe = 0;     // cells of style SAFE_GRID
  CellSet camps = 0;    // the camp list of the setting
};

class GameChessBoard {
 public:
  explicit GameChessBoard(GameServices services = {});
  GameChessBoard(const GameChessBoard&) = delete;
  GameChessBoard& operator=(const GameChessBoard&) = delete;

  const GameServices& services() const { return services_; }
  void set_services(GameServices services) { services_ = services; }
  IGameRandom& random() { return services_.random ? *services_.random : fallbackRandom_; }
  void send(const std::string& name, const nlohmann::ordered_json& payload = nlohmann::ordered_json::object()) const;

  // --- geometry ---
  // Builds the geometry; an unsound setting (see validate_game_setting) leaves a board without
  // cells, on which nothing can be dealt. Answers whether the board has its cells.
  bool initialize(const nlohmann::ordered_json& setting);
  bool has_cells() const { return hasCells_; }
  GameGrid* get_game_grid(int col, int row);
  const GameGrid* get_game_grid(int col, int row) const;
  const std::vector<int>& get_row_railway(int row) const;
  const std::vector<int>& get_col_railway(int col) const;
  // [least, most] of the seat style's count-down in the current mode; {0, 0} when missing.
  std::pair<int, int> get_game_countdown(std::string_view seatStyle) const;
  nlohmann::ordered_json get_hongbaoqi_times_list() const;
  const std::vector<GridPos>& get_safe_grid_list() const { return safeGridList_; }
  bool is_camp_key(int key) const { return cell_in(geo_.camps, cell_index_of_key(key)); }
  const BoardGeometry& geometry() const { return geo_; }

  // --- state ---
  void set_game_state(int state) { gameState_ = state; }
  int get_game_state() const { return gameState_; }
  void set_game_mode(std::string mode) { gameMode_ = std::move(mode); }
  const std::string& get_game_mode() const { return gameMode_; }
  bool is_fanfan_mode() const { return gameMode_ == GameConst::FANFAN_MODE; }
  void set_game_level(int level) { gameLevel_ = level; }
  int get_game_level() const { return gameLevel_; }
  void set_player_color(int color) { playerColor_ = color; }
  int get_player_color() const { return playerColor_; }
  int get_npc_color() const { return GameConst::other_color(playerColor_); }
  int side_color(int side) const { return side == GameConst::NPC_SIDE ? get_npc_color() : playerColor_; }
  int next_side() { return curSide_ = GameConst::other_side(curSide_); }
  int get_cur_side() const { return curSide_; }
  int get_npc_choose_color() const { return npcChooseColor_; }

  // --- pieces and cells ---
  GameChess* get_game_chess(int id);
  const GameChess* get_game_chess(int id) const;
  GameChess* get_game_chess_by_grid(int col, int row);
  const GameChess* get_game_chess_by_grid(int col, int row) const;
  int chess_at(int cell) const { return cellChess_[cell]; }
  void set_grid_chess(int col, int row, int id);
  void remove_chess(int id);
  void clear_remove_chess(int id);
  int get_remove_chess(int id) const;
  std::vector<int> get_game_chess_list() const;
  // {face-down ids, face-up ids} of the pieces not removed.
  std::pair<std::vector<int>, std::vector<int>> get_open_and_close_chess_list() const;
  int get_side_chess_count(int color, int kind) const;
  // Cell key to record; removed pieces fall under key 0.
  std::map<int, const GameChess*> get_game_chess_dict() const;
  void set_chess_flag_image(int col, int row, const std::string& picture);
  int check_hongbao_chess(int id) const;
  // A red-packet piece pays once a match: once its dialog opened it is no red-packet piece.
  void consume_hongbao_chess(int id);
  std::vector<int> get_hongbao_chess_list() const;

  // --- selection, colour decision, moving record, log, counters ---
  void set_turner_choose_grid(int col, int row, const MoveReach& reach) { choose_ = ChooseGrid{col, row, reach}; }
  const std::optional<ChooseGrid>& get_turner_choose_grid() const { return choose_; }
  void clear_turner_choose_grid() { choose_.reset(); }
  const std::vector<int>& get_fanfanqi_ready_dict(int side) const;
  void set_fanfanqi_ready_dict(int side, std::vector<int> list);
  void set_moving_chess(std::optional<MovingChess> record) { moving_ = std::move(record); }
  const std::optional<MovingChess>& get_moving_chess() const { return moving_; }
  void set_operating_data(OperationEntry entry) { log_.push_back(std::move(entry)); }
  const std::vector<OperationEntry>& get_operating_data() const { return log_; }
  // Takes the newest REGRET_CHESS_COUNT entries off the log, newest first.
  std::vector<OperationEntry> get_regret_data();
  int increase_accumulate_remove_step() { return ++removeStep_; }
  void clear_accumulate_remove_step() { removeStep_ = 0; }
  int get_accumulate_remove_step() const { return removeStep_; }

  // For the view bridge.
  void set_next_data(std::optional<int> side) { nextSide_ = side; }
  std::optional<int> get_next_data() const { return nextSide_; }
  void set_last_move_data(int color, std::vector<int> keys);
  const std::vector<int>& get_last_move_data(int color) const;
  void set_last_choose_pos(int key) { lastChoosePos_ = key; }
  int get_last_choose_pos() const { return lastChoosePos_; }
  // For the computer opponents: the last chosen steps, at most 2.
  void set_ai_best_step_data(nlohmann::ordered_json step);
  const std::vector<nlohmann::ordered_json>& get_ai_best_step_data() const { return aiSteps_; }

  // Play ended (by the rules or otherwise): taps are refused until the next deal.
  void set_play_ended(bool ended) { playEnded_ = ended; }
  bool is_play_ended() const { return playEnded_; }
  // The saved deployment last laid on the board in the hidden-piece mode.
  std::optional<int> get_anqi_complace_index() const { return anqiComplaceIndex_; }
  void set_anqi_complace_index(std::optional<int> index) { anqiComplaceIndex_ = index; }

  // --- deal ---
  // Shuffles in place (Fisher-Yates), keeps the first m entries (all when m is missing).
  std::vector<int>& random_table(std::vector<int>& list, std::optional<size_t> m = std::nullopt);
  // n draws with repetition: entry r (1-based) under key r; an index drawn twice counts once.
  template <class T>
  std::map<int, T> random_get_table_count(const std::vector<T>& table, int n) {
    std::map<int, T> picked;
    if (table.empty()) return picked;
    for (int i = 0; i < n; ++i) {
      const int r = random().uniform(1, static_cast<int>(table.size()));
      picked.emplace(r, table[static_cast<size_t>(r - 1)]);
    }
    return picked;
  }
  // The layout of a new deal for the current mode; an all-empty layout when the board has no
  // cells or, in the hidden-piece mode, the player's ids are not one side's full set.
  Layout init_chess_table(const ChessIdLists& lists);
  Layout set_level_layout(Layout layout);
  void load_game_chess(const Layout& layout);
  void init_hongbao_chess(int visible = 0);
  // The pieces on the board as a layout.
  Layout get_layout() const;

 private:
  Layout deal_fanfan(const ChessIdLists& lists);
  Layout deal_anqi(const ChessIdLists& lists);

  GameServices services_;
  SeededGameRandom fallbackRandom_{0};

  // Geometry.
  bool hasCells_ = false;
  std::array<GameGrid, kCellCount> grids_{};
  BoardGeometry geo_;
  std::map<int, std::vector<int>> rowRailways_, colRailways_;
  std::vector<GridPos> safeGridList_;
  nlohmann::ordered_json gameOption_ = nlohmann::ordered_json::object();

  // Cells and pieces. Pieces are kept by slot: colour-major, kind-table order.
  std::array<int, kCellCount> cellChess_{};
  std::array<GameChess, 50> chess_{};
  std::bitset<50> hasRecord_, removed_, hongbao_;

  int gameState_ = GameConst::READY_ROUND;
  std::string gameMode_{GameConst::FANFAN_MODE};
  int gameLevel_ = 0;
  int playerColor_ = GameConst::RED_COLOR;
  int curSide_ = GameConst::PLAYER_SIDE;
  int npcChooseColor_ = 0;
  std::optional<ChooseGrid> choose_;
  std::array<std::vector<int>, 2> readyDict_;
  std::optional<MovingChess> moving_;
  std::vector<OperationEntry> log_;
  int removeStep_ = 0;
  std::optional<int> nextSide_;
  std::array<std::vector<int>, 2> lastMoves_;
  int lastChoosePos_ = 0;
  std::vector<nlohmann::ordered_json> aiSteps_;
  bool playEnded_ = false;
  std::optional<int> anqiComplaceIndex_;
};

// Slot 0..49 of a piece id, -1 for anything that is not one of the 50 ids.
int chess_slot(int id);

}  // namespace game
