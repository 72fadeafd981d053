/*
 * Keeps the hidden-mode deployments in list_, which starts as the built-in table and has stored
 * entries laid over it by initialize. The player's name and layout sit beside the defaults as
 * optionals, so reads fall back to the default while they are unset. Setters change memory alone,
 * and save_complace_data then writes the whole list to the store. Entries are addressed by their
 * index field; with an unknown one, reads come back empty and setters do nothing. Packing turns
 * the kinds of a layout into piece ids, the form deal_anqi expects for the player's side.
 */
#include "src/app/models/game/GameComplace.h"

#include <array>
#include <map>

#include "src/app/models/game/GameChessBoard.h"
#include "src/app/models/game/GameLog.h"

namespace game {

using namespace GameConst;

namespace {

constexpr int kLines = 6;
constexpr int kPositions = 5;

// Camps of the player's half on the standard board, for a board not built yet.
CellSet standard_player_camps() {
  CellSet camps = 0;
  // The pairs are {column, row}. Five camps out of 30 cells leave 25, one for each piece of a
  // side.
  for (auto [col, row] : {std::pair{2, 8}, {4, 8}, {3, 9}, {2, 10}, {4, 10}}) camps |= cell_bit(cell_index(col, row));
  return camps;
}

}  // namespace

std::vector<ComplaceData> GameComplace::get_default_data() {
  std::vector<ComplaceData> list;
  for (const auto& e : COMPLACE_MAP_LIST())
    list.push_back({e.index, e.default_name, std::nullopt, e.default_map_data, std::nullopt});
  return list;
}

// The board's camp set covers both halves, so it is masked with rows 7 and up.
CellSet GameComplace::player_camps() const {
  if (!board_ || !board_->has_cells()) return standard_player_camps();
  CellSet half = 0;
  for (int row = 7; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) half |= cell_bit(cell_index(col, row));
  return board_->geometry().camps & half;
}

bool GameComplace::is_valid_layout(const ComplaceLayout& layout) const {
  const CellSet camps = player_camps();
  std::map<int, int> counts;
  for (int line = 1; line <= kLines; ++line) {
    for (int pos = 1; pos <= kPositions; ++pos) {
      const int kind = layout[line - 1][pos - 1];
      const bool camp = cell_in(camps, cell_index(pos, 6 + line));
      // Fails both ways: a piece on a camp, or a 0 on an ordinary cell. In row 8, {1, 0, 9, 0, 4}
      // fits the standard camps at columns 2 and 4.
      if (camp != (kind == 0)) return false;
      if (kind == 0) continue;
      if (kind == DILEI && line < 5) return false;
      if (kind == ZHADAN && line == 1) return false;
      if (kind == JUNQI && !(line == 6 && (pos == 2 || pos == 4))) return false;
      ++counts[kind];
    }
  }
  // Catches most missing or foreign kinds at once. If a foreign kind replaces a missing one the
  // sizes agree, but the loop then finds a count of 0 for the missing kind.
  if (counts.size() != CHESS_COUNT_LIST.size()) return false;
  for (const auto& kc : CHESS_COUNT_LIST)
    if (counts[kc.kind] != kc.count) return false;
  return true;
}

nlohmann::ordered_json GameComplace::layout_to_json(const ComplaceLayout& layout) {
  auto lines = nlohmann::ordered_json::array();
  for (const auto& line : layout) lines.push_back(line);
  return lines;
}

// Checks the shape alone, 6 lines of 5 integers; the placement rules are left to is_valid_layout.
std::optional<ComplaceLayout> GameComplace::layout_from_json(const nlohmann::ordered_json& value) {
  if (!value.is_array() || value.size() != kLines) return std::nullopt;
  ComplaceLayout layout{};
  for (int l = 0; l < kLines; ++l) {
    const auto& line = value[l];
    if (!line.is_array() || line.size() != kPositions) return std::nullopt;
    for (int p = 0; p < kPositions; ++p) {
      if (!line[p].is_number_integer()) return std::nullopt;
      layout[l][p] = line[p].get<int>();
    }
  }
  return layout;
}

// Starts again from the built-in list, so a repeated call drops unsaved edits. Stored entries can
// change known deployments but not add or remove one.
void GameComplace::initialize() {
  list_ = get_default_data();
  if (!store_) return;
  const auto stored = store_->getValueForKey(kComplaceDataKey, nullptr);
  if (stored.is_null()) return;
  if (!stored.is_array()) {
    game_log(LogLevel::Warning, "GAME", "stored deployments are not a list; the built-in ones hold");
    return;
  }
  for (const auto& entry : stored) {
    if (!entry.is_object() || !entry.contains("index") || !entry["index"].is_number_integer()) continue;
    ComplaceData* own = find(entry["index"].get<int>());
    if (!own) continue;
    if (auto it = entry.find("name"); it != entry.end() && it->is_string()) own->name = it->get<std::string>();
    if (auto it = entry.find("map_data"); it != entry.end()) {
      const auto layout = layout_from_json(*it);
      // Name and layout are judged separately: a rejected layout leaves map_data unset, while the
      // name read above stays.
      if (layout && is_valid_layout(*layout))
        own->map_data = *layout;
      else
        game_log(LogLevel::Warning, "GAME", "a stored deployment was unsound; its built-in layout holds");
    }
  }
}

// The pointer leads into list_ and is invalid once initialize replaces the list.
ComplaceData* GameComplace::find(int index) {
  for (auto& e : list_)
    if (e.index == index) return &e;
  return nullptr;
}

const ComplaceData* GameComplace::find(int index) const {
  for (const auto& e : list_)
    if (e.index == index) return &e;
  return nullptr;
}

std::optional<ComplaceLayout> GameComplace::get_complace_map_data(int index) const {
  const ComplaceData* e = find(index);
  if (!e) return std::nullopt;
  return e->map_data ? *e->map_data : e->default_map_data;
}

// Stores the layout as given, without running is_valid_layout; an unsound one would be dropped
// when initialize reads it back.
void GameComplace::save_complace_map_data(int index, const ComplaceLayout& layout) {
  if (ComplaceData* e = find(index)) e->map_data = layout;
}

std::string GameComplace::get_complace_map_name(int index) const {
  const ComplaceData* e = find(index);
  if (!e) return {};
  // Tests whether a name was set, not whether it has text, so a name the player emptied does not
  // revert to the default.
  return e->name ? *e->name : e->default_name;
}

void GameComplace::set_complace_map_name(int index, std::string name) {
  if (ComplaceData* e = find(index)) e->name = std::move(name);
}

// Optional fields are written just when set. The defaults are written too, but initialize takes
// them from the built-in table and ignores the stored copies.
nlohmann::ordered_json GameComplace::to_json() const {
  auto list = nlohmann::ordered_json::array();
  for (const auto& e : list_) {
    nlohmann::ordered_json j = {
        {"index", e.index}, {"default_name", e.default_name}, {"default_map_data", layout_to_json(e.default_map_data)}};
    if (e.name) j["name"] = *e.name;
    if (e.map_data) j["map_data"] = layout_to_json(*e.map_data);
    list.push_back(std::move(j));
  }
  return list;
}

void GameComplace::save_complace_data() const {
  if (store_) store_->setValueForKey(kComplaceDataKey, to_json());
}

// Numbers the pieces of a kind as they are met: in colour 1 the line {5, 7, 3, 6, 2} gives 1051,
// 1071, 1031, 1061, 1021, and the next 2 becomes 1022. A valid layout therefore yields exactly the
// ids of CHESS_ID_LIST, in another order.
std::optional<std::vector<int>> GameComplace::pack_complace_map_data(int index, int color) const {
  const auto layout = get_complace_map_data(index);
  if (!layout) return std::nullopt;
  std::array<int, 31> counter{};  // by kind; kinds run up to JUNQI (30)
  std::vector<int> ids;
  ids.reserve(SIDE_CHESS_COUNT);
  for (const auto& line : *layout) {
    for (int kind : line) {
      // Skips the zeros at camps and keeps the index within counter.
      if (kind <= 0 || kind > JUNQI) continue;
      ids.push_back(color * 1000 + kind * 10 + ++counter[kind]);
    }
  }
  return ids;
}

std::optional<std::vector<int>> GameComplace::pack_complace_map_data(int index) const {
  // Without a board the ids are packed as red.
  return pack_complace_map_data(index, board_ ? board_->get_player_color() : RED_COLOR);
}

}  // namespace game
