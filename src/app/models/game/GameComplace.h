#pragma once
// The saved deployments of the hidden-piece mode: the list the editor and chooser change in
// place, read once from the per-player store and written back on request, and the packing of a
// deployment into the ids the hidden-mode deal lays on the player's half.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/game/GameCell.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameSessionServices.h"

namespace game {

class GameChessBoard;

struct ComplaceData {
  int index = 0;
  std::string default_name;
  std::optional<std::string> name;  // the player's name; shown even when empty
  GameConst::ComplaceLayout default_map_data{};
  std::optional<GameConst::ComplaceLayout> map_data;  // the player's arrangement
};

class GameComplace {
 public:
  // Packing reads the player's colour from the board; camps come from its geometry.
  explicit GameComplace(const GameChessBoard* board = nullptr, IPlayerStore* store = nullptr)
      : board_(board), store_(store) {}

  // The stored list, entry by entry checked against the built-in list: a stored name or layout
  // that is missing or unsound gives way to the built-in one.
  void initialize();
  static std::vector<ComplaceData> get_default_data();
  std::vector<ComplaceData>& get_complace_map_list() { return list_; }
  const std::vector<ComplaceData>& get_complace_map_list() const { return list_; }

  std::optional<GameConst::ComplaceLayout> get_complace_map_data(int index) const;
  void save_complace_map_data(int index, const GameConst::ComplaceLayout& layout);
  std::string get_complace_map_name(int index) const;
  void set_complace_map_name(int index, std::string name);
  void save_complace_data() const;

  // The 25 ids of the deployment in the given colour, in reading order, each kind numbered
  // from 1; nothing when no entry has the index.
  std::optional<std::vector<int>> pack_complace_map_data(int index, int color) const;
  // The same in the board's player colour.
  std::optional<std::vector<int>> pack_complace_map_data(int index) const;

  // Whether a layout holds one side's full set with 0 exactly at the camps and meets the
  // placement rules (mines in the last two lines, no bomb in the front line, the flag at a
  // headquarters).
  bool is_valid_layout(const GameConst::ComplaceLayout& layout) const;

  static nlohmann::ordered_json layout_to_json(const GameConst::ComplaceLayout& layout);
  static std::optional<GameConst::ComplaceLayout> layout_from_json(const nlohmann::ordered_json& value);
  nlohmann::ordered_json to_json() const;

 private:
  ComplaceData* find(int index);
  const ComplaceData* find(int index) const;
  CellSet player_camps() const;

  const GameChessBoard* board_;
  IPlayerStore* store_;
  std::vector<ComplaceData> list_ = get_default_data();
};

// Store key of the deployment list.
inline constexpr const char* kComplaceDataKey = "complace_data";

}  // namespace game
