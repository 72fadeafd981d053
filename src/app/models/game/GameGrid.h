#pragma once
// One cell of the board: its record from the board setting, its road links and, once the whole
// board is built, its road neighbours and straight railway runs.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/game/GameCell.h"

namespace game {

class GameChessBoard;

struct GridPos {
  int col = 0;
  int row = 0;
  bool operator==(const GridPos&) const = default;
};

struct MoveGridData {
  std::vector<GridPos> one_grid_list;                // road neighbours: l, r, u, d, lu, ru, ld, rd
  std::vector<std::vector<GridPos>> more_grid_list;  // straight railway runs: left, right, up, down
};

class GameGrid {
 public:
  // Keeps the record as the attribute table and builds the direction list.
  void initialize(const nlohmann::ordered_json& record);
  nlohmann::ordered_json get_attribute(const std::string& name,
                                       const nlohmann::ordered_json& fallback) const;
  int get_col() const { return col_; }
  int get_row() const { return row_; }
  int get_grid_style() const { return style_; }
  int get_game_way() const { return way_; }
  int get_link(Dir d) const { return links_[d]; }
  int get_l_w() const { return links_[kLeft]; }
  int get_r_w() const { return links_[kRight]; }
  int get_u_w() const { return links_[kUp]; }
  int get_d_w() const { return links_[kDown]; }
  int get_l_u_w() const { return links_[kUpLeft]; }
  int get_r_u_w() const { return links_[kUpRight]; }
  int get_l_d_w() const { return links_[kDownLeft]; }
  int get_r_d_w() const { return links_[kDownRight]; }
  // Offsets {col, row} of the road links (value 100).
  const std::vector<GridPos>& get_direct_list() const { return directList_; }
  void init_can_move_grid(const GameChessBoard& board);
  const MoveGridData& get_move_grid_data() const { return moveData_; }

  // The id of the piece on the cell lives in the board's cell array; the cell is bound to it.
  void bind_chess_slot(int* slot) { chessSlot_ = slot; }
  void set_chess_id(int id) { *chessSlot_ = id; }
  int get_chess_id() const { return *chessSlot_; }
  void clear() { *chessSlot_ = 0; }

 private:
  nlohmann::ordered_json record_;
  int col_ = 0;
  int row_ = 0;
  int style_ = 0;
  int way_ = 0;
  int links_[kDirCount] = {};
  std::vector<GridPos> directList_;
  MoveGridData moveData_;
  int* chessSlot_ = nullptr;
};

}  // namespace game
