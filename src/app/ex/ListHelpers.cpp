/*
 * Compares JSON containers by their values alone and copies a board, optionally half-turned.
 */
#include "src/app/ex/ListHelpers.h"

namespace app::ex {

bool equal(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  auto values = [](const nlohmann::ordered_json& v) {
    std::vector<nlohmann::ordered_json> out;
    if (v.is_object() || v.is_array()) {
      for (const auto& item : v) out.push_back(item);
    }
    return out;
  };
  auto va = values(a), vb = values(b);
  if (va.size() != vb.size()) return false;
  for (const auto& x : vb) {
    // The search runs one way, so argument order matters: a = [1, 2] with b = [1, 1] passes, but
    // swapped it fails on 2.
    if (std::find(va.begin(), va.end(), x) == va.end()) return false;
  }
  return true;
}

Grid10x9 arr2Clone(const Grid10x9& grid, bool flip) {
  if (!flip) return grid;
  Grid10x9 out{};
  for (std::size_t i = 0; i < 10; ++i) {
    // Cell [0][0] takes grid[9][8], the opposite corner.
    for (std::size_t j = 0; j < 9; ++j) out[i][j] = grid[9 - i][8 - j];
  }
  return out;
}

}  // namespace app::ex
