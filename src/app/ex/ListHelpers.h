#pragma once
// Small list helpers: comparing record values, clipped copies, the 10 x 9 board copy.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::ex {

// Same number of entries and every value of `b` occurs among the values of `a` (a non-record
// counts as empty; keys and multiplicity are not compared).
bool equal(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);
template <class T>
std::vector<T> arrClone(const std::vector<T>& list, std::size_t count) {
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size()))};
}
// A 10 x 9 board copy; flipped, it is turned by 180 degrees.
using Grid10x9 = std::array<std::array<int, 9>, 10>;
Grid10x9 arr2Clone(const Grid10x9& grid, bool flip);

}  // namespace app::ex
