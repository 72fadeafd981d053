/*
 * Builds a board cell from its settings record and works out where its links and railway lead.
 * initialize reads the numeric fields and turns the road links into offsets; init_can_move_grid
 * later turns those offsets into board positions and asks the board for the railway ranges of the
 * cell's row and column. That second step reads the game way of other cells, so the cells it
 * passes over must already be initialized.
 */
#include "src/app/models/game/GameGrid.h"

#include "src/app/models/game/GameChessBoard.h"
#include "src/app/models/game/GameConst.h"

namespace game {

namespace {

// Read with the same index as kDirCol, kDirRow and links_, so the order must match theirs;
// swapping two names would attach a link to the wrong neighbour.
constexpr const char* kLinkFields[kDirCount] = {"l_w", "r_w", "u_w", "d_w", "l_u_w", "r_u_w", "l_d_w", "r_d_w"};

// An absent field and one that is not an integer, such as 100.0 or "100", both give 0, which later
// reads as no link or no railway.
int int_field(const nlohmann::ordered_json& record, const char* name) {
  auto it = record.find(name);
  return it != record.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

void GameGrid::initialize(const nlohmann::ordered_json& record) {
  record_ = record;
  col_ = int_field(record, "col");
  row_ = int_field(record, "row");
  style_ = int_field(record, "style");
  way_ = int_field(record, "game_way");
  directList_.clear();
  for (int d = 0; d < kDirCount; ++d) {
    links_[d] = int_field(record, kLinkFields[d]);
    if (links_[d] == GameConst::HIGHWAY_STYLE) directList_.push_back({kDirCol[d], kDirRow[d]});
  }
}

nlohmann::ordered_json GameGrid::get_attribute(const std::string& name,
                                               const nlohmann::ordered_json& fallback) const {
  auto it = record_.find(name);
  return it != record_.end() ? *it : fallback;
}

void GameGrid::init_can_move_grid(const GameChessBoard& board) {
  // Starting from empty lists lets a repeated call rebuild the data instead of adding to it.
  moveData_ = {};
  for (const GridPos& off : directList_) moveData_.one_grid_list.push_back({col_ + off.col, row_ + off.row});
  if (way_ != GameConst::RAILWAY_STYLE) return;

  auto range_of = [](const std::vector<int>& r) {
    // Any answer that is not a pair becomes {0, 0}, which the > 0 tests below treat as no railway.
    return r.size() == 2 ? std::pair{r[0], r[1]} : std::pair{0, 0};
  };
  const auto [c1, c2] = range_of(board.get_row_railway(row_));
  const auto [r1, r2] = range_of(board.get_col_railway(col_));
  // A run stops before the first road-only cell, except the single step beyond a column
  // railway's end, which is kept whatever that cell is.
  auto add_run = [&](std::vector<GridPos> cells, bool keepAll) {
    // Cells come nearest first, so cutting at i also drops everything behind the obstacle. A
    // position without a cell ends the run even with keepAll, and an empty run is not stored.
    for (size_t i = 0; i < cells.size(); ++i) {
      const GameGrid* g = board.get_game_grid(cells[i].col, cells[i].row);
      if (!g || (!keepAll && g->get_game_way() == GameConst::HIGHWAY_STYLE)) {
        cells.resize(i);
        break;
      }
    }
    if (!cells.empty()) moveData_.more_grid_list.push_back(std::move(cells));
  };
  // For col_ 3 and a range of 1 to 5, left holds columns 2, 1 and right holds 4, 5; if column 1 is
  // road-only, left shrinks to column 2.
  if (c1 > 0 && c2 > 0) {
    std::vector<GridPos> left, right;
    for (int c = col_ - 1; c >= c1; --c) left.push_back({c, row_});
    for (int c = col_ + 1; c <= c2; ++c) right.push_back({c, row_});
    add_run(std::move(left), false);
    add_run(std::move(right), false);
  }
  if (r1 > 0 && r2 > 0) {
    std::vector<GridPos> up, down;
    // At the upper end there is nothing left inside the range, so the run is the single cell
    // beyond it: with r1 = 2, a cell in row 2 gets row 1.
    if (row_ == r1) {
      add_run({{col_, r1 - 1}}, true);
    } else {
      for (int r = row_ - 1; r >= r1; --r) up.push_back({col_, r});
      add_run(std::move(up), false);
    }
    if (row_ == r2) {
      add_run({{col_, r2 + 1}}, true);
    } else {
      for (int r = row_ + 1; r <= r2; ++r) down.push_back({col_, r});
      add_run(std::move(down), false);
    }
  }
}

}  // namespace game
