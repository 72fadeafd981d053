/*
 * Stateless helpers that settle small questions of text, icons, addresses and layout; each answers
 * from its arguments alone, with a fixed result for input it does not know.
 */
#include "src/app/ex/GlobalHelpers.h"

#include <cctype>
#include <cmath>

#include "src/app/utils/Utils.h"

namespace app::ex {

bool BoolWithString(const nlohmann::ordered_json& value, bool fallback) {
  return utils::boolWithString(value, fallback);
}

bool CheckIsMobile(std::string_view text) {
  // The length test comes first, so reading the first two characters stays in bounds even for an
  // empty text.
  if (text.size() != 11 || text[0] != '1' || text[1] < '3' || text[1] > '8') return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string getItemIcon(int itemId) {
  switch (itemId) {
    case 101: return "icon_gold_mid.png";
    case 201: return "icon_diamond_small.png";
    case 202: return "icon_hongbao.png";
    default: return "img_empty.png";
  }
}

std::optional<std::string> NetImageUrl(std::optional<std::string_view> name, std::optional<std::string_view> fallback) {
  if (!name || name->empty()) {
    if (!fallback || fallback->empty()) return name ? std::optional<std::string>(std::string(*name)) : std::nullopt;
    name = fallback;
  }
  if (name->starts_with("http")) return std::string(*name);
  return "icon_img/" + std::string(*name);
}

int indexToDirection(std::optional<int> index, int count) {
  if (!index || *index < 0) return -1;
  if (count == 2) return *index % 2 == 0 ? 0 : 2;
  return *index % 4;
}

std::pair<int, int> BestRowAndColumn(int perRow, int cells) {
  if (cells <= perRow || perRow <= 0) return {1, cells};
  // Taking off 0.1 keeps an exact division from gaining a row: 8 cells at 4 give 1.9, so 2 rows of
  // 4, while 10 cells give 2.4, so 3 rows and then 4 columns.
  int rows = static_cast<int>(std::floor(static_cast<double>(cells) / perRow - 0.1)) + 1;
  int columns = static_cast<int>(std::floor(static_cast<double>(cells) / rows - 0.1)) + 1;
  return {rows, columns};
}

}  // namespace app::ex
