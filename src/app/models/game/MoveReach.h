#pragma once
// What the move search finds for one piece: the cells it may move to or attack, and for each
// of them the path it travels there (the recorded path in which that cell comes first).
#include <array>
#include <cstdint>
#include <vector>

#include "src/app/models/game/GameCell.h"

namespace game {

struct MoveReach {
  CellSet reach = 0;
  // Length of the path to each reached cell (0: not reached) and the cell before it on that
  // path (-1: the first step from the piece's own cell).
  std::array<std::int8_t, kCellCount> depth{};
  std::array<std::int8_t, kCellCount> prev{};

  bool empty() const { return reach == 0; }
  bool can_reach(int cell) const { return cell_in(reach, cell); }
  int count() const { return __builtin_popcountll(reach); }

  // The cell keys of the path to a reached cell, first step first, ending with it; empty when
  // the cell is not reached.
  std::vector<int> path_keys(int cell) const {
    if (!can_reach(cell)) return {};
    std::vector<int> keys(static_cast<size_t>(depth[cell]));
    for (int c = cell, i = depth[cell] - 1; c >= 0 && i >= 0; c = prev[c], --i) keys[i] = cell_key(c);
    return keys;
  }
  // The reached cells' keys in ascending cell order.
  std::vector<int> reach_keys() const {
    std::vector<int> keys;
    for (CellSet s = reach; s; s &= s - 1) keys.push_back(cell_key(__builtin_ctzll(s)));
    return keys;
  }
};

}  // namespace game
