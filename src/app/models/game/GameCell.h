#pragma once
// Cells by dense index (row-major, 0..59) for the hot paths, and the cell keys (row x 100 + col)
// by which the rest of the game names them.
#include <cstdint>

namespace game {

inline constexpr int kCols = 5;
inline constexpr int kRows = 12;
inline constexpr int kCellCount = kCols * kRows;

constexpr bool on_board(int col, int row) { return col >= 1 && col <= kCols && row >= 1 && row <= kRows; }
// -1 for a position off the board.
constexpr int cell_index(int col, int row) { return on_board(col, row) ? (row - 1) * kCols + (col - 1) : -1; }
constexpr int cell_col(int index) { return index % kCols + 1; }
constexpr int cell_row(int index) { return index / kCols + 1; }
constexpr int cell_key(int index) { return cell_row(index) * 100 + cell_col(index); }
// -1 for a key that names no cell.
constexpr int cell_index_of_key(int key) { return key <= 0 ? -1 : cell_index(key % 100, key / 100); }

using CellSet = std::uint64_t;  // bit i: cell index i
constexpr bool cell_in(CellSet set, int index) { return index >= 0 && ((set >> index) & 1u); }
constexpr CellSet cell_bit(int index) { return CellSet{1} << index; }

// Link directions in the order of the setting's fields: l, r, u, d, lu, ru, ld, rd.
enum Dir : int { kLeft = 0, kRight, kUp, kDown, kUpLeft, kUpRight, kDownLeft, kDownRight, kDirCount };
inline constexpr int kDirCol[kDirCount] = {-1, 1, 0, 0, -1, 1, -1, 1};
inline constexpr int kDirRow[kDirCount] = {0, 0, -1, 1, -1, -1, 1, 1};
constexpr Dir opposite(Dir d) {
  constexpr Dir opp[kDirCount] = {kRight, kLeft, kDown, kUp, kDownRight, kDownLeft, kUpRight, kUpLeft};
  return opp[d];
}
constexpr bool is_straight(Dir d) { return d <= kDown; }

}  // namespace game
