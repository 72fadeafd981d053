#pragma once
// Rows of the configuration tables that map a key to a value, and lookup by key.
#include <optional>
#include <span>
#include <string_view>

namespace app {

struct NamedInt {
  std::string_view key;
  int value;
};

struct NamedText {
  std::string_view key;
  std::string_view value;
};

template <typename Row>
constexpr auto findByKey(std::span<const Row> rows, std::string_view key)
    -> std::optional<decltype(Row::value)> {
  for (const Row& row : rows) {
    if (row.key == key) return row.value;
  }
  return std::nullopt;
}

}  // namespace app
