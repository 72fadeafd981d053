/*
 * Builds the board's geometry from a setting and keeps track of where the pieces stand. Validation
 * comes first, then the grids are filled, and flat tables are derived from them for the rules and
 * the search. Occupancy is held twice, as an id per cell and as col and row in the piece's record,
 * and the placing and removing methods update both together. Records and the removed and
 * red-packet flags share one slot index, so an id without a slot is turned away everywhere in the
 * same manner.
 */
#include "src/app/models/game/GameChessBoard.h"

#include <string>

#include "src/app/models/game/GameLog.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/game/GameSetting.h"

namespace game {

using namespace GameConst;

namespace {

// Adds the colour's block, the sizes of the kinds listed before this one, and the last digit less
// one. With 25 pieces a side, the second blue piece of the first listed kind gets 25 + 2 - 1 = 26.
// A last digit of 0 or above the kind's count gives -1.
int compute_chess_slot(int id) {
  const int color = GameOperator::check_chess_color(id);
  if ((color != RED_COLOR && color != BLUE_COLOR) || id / 10000 != 0) return -1;
  const int kind = GameOperator::check_chess_value(id);
  const int seq = id % 10;
  int offset = (color - 1) * SIDE_CHESS_COUNT;
  for (const auto& kc : CHESS_COUNT_LIST) {
    if (kc.kind == kind) return seq >= 1 && seq <= kc.count ? offset + seq - 1 : -1;
    offset += kc.count;
  }
  return -1;
}

// Every id is below 2400; the search looks pieces up by id far too often to walk the kinds.
constexpr int kSlotTableSize = 2400;

}  // namespace

// The table is filled on the first call and only read afterwards. The range test comes before the
// lookup, so negative ids and ids from 2400 up answer -1 without indexing it.
int chess_slot(int id) {
  static const auto table = [] {
    std::array<std::int8_t, kSlotTableSize> t{};
    for (int i = 0; i < kSlotTableSize; ++i) t[static_cast<size_t>(i)] = static_cast<std::int8_t>(compute_chess_slot(i));
    return t;
  }();
  return id >= 0 && id < kSlotTableSize ? table[static_cast<size_t>(id)] : -1;
}

nlohmann::ordered_json OperationEntry::to_json() const {
  nlohmann::ordered_json j = {{"_type", type}, {"_col", col}, {"_row", row}};
  // The piece and origin fields exist for moves only, so a reader must check _type before using
  // them.
  if (type == MOVE_OPERATING) {
    j["_chess_id"] = chess_id;
    j["_image"] = image;
    j["_last_col"] = last_col;
    j["_last_row"] = last_row;
    j["_last_chess_id"] = last_chess_id;
    j["_last_image"] = last_image;
  }
  j["_side"] = side;
  return j;
}

GameChessBoard::GameChessBoard(GameServices services) : services_(services) {
  // Each grid is given the address of its own cellChess_ entry. The address stays good because the
  // array is a member and the board cannot be copied.
  for (int i = 0; i < kCellCount; ++i) grids_[i].bind_chess_slot(&cellChess_[i]);
}

void GameChessBoard::send(const std::string& name, const nlohmann::ordered_json& payload) const {
  if (services_.bus) services_.bus->send(name, payload);
}

// ---------------------------------------------------------------------------------------------
// Geometry

bool GameChessBoard::initialize(const nlohmann::ordered_json& setting) {
  // Everything is cleared before validation, so a refused setting leaves an empty board instead of
  // the previous geometry. The grids themselves keep their old content, but hasCells_ hides them
  // from the lookups.
  hasCells_ = false;
  geo_ = {};
  rowRailways_.clear();
  colRailways_.clear();
  safeGridList_.clear();
  gameOption_ = nlohmann::ordered_json::object();
  cellChess_.fill(0);

  const auto errors = validate_game_setting(setting);
  if (!errors.empty()) {
    std::string text = "board setting refused:";
    for (const auto& e : errors) text += "\n  " + e;
    game_log(LogLevel::Error, "GAME", text);
    return false;
  }

  // From here on fields are read and cells indexed without checks, which relies on the setting
  // having passed validation.
  for (const auto& rec : setting["chess_board_info"]) {
    const int i = cell_index(rec["col"].get<int>(), rec["row"].get<int>());
    grids_[i].initialize(rec);
  }
  for (const auto& e : setting["chess_board_railway"]) {
    const std::vector<int> range = e["range"].get<std::vector<int>>();
    // An entry without a row is taken as a column railway.
    if (e.contains("row")) rowRailways_[e["row"].get<int>()] = range;
    else colRailways_[e["col"].get<int>()] = range;
  }
  gameOption_ = setting["game_option"];
  for (const auto& e : setting["safe_grid_list"]) {
    const GridPos p{e["col"].get<int>(), e["row"].get<int>()};
    safeGridList_.push_back(p);
    // Camps come from this list, while geo_.safe below comes from the grid style; they are two
    // separate sets.
    geo_.camps |= cell_bit(cell_index(p.col, p.row));
  }
  // Must be set before init_can_move_grid runs below, because get_game_grid answers null until
  // then.
  hasCells_ = true;

  for (int i = 0; i < kCellCount; ++i) {
    const GameGrid& g = grids_[i];
    if (g.get_game_way() == RAILWAY_STYLE) geo_.railway |= cell_bit(i);
    if (g.get_grid_style() == SAFE_GRID) geo_.safe |= cell_bit(i);
    for (int d = 0; d < kDirCount; ++d) {
      geo_.link[i][d] = static_cast<std::uint8_t>(g.get_link(static_cast<Dir>(d)));
      // Neighbours off the board become -1. From cell 0 (col 1, row 1), left gives -1, right gives
      // 1, and down-right is col 2, row 2, which gives 6.
      geo_.next[i][d] = static_cast<std::int8_t>(cell_index(cell_col(i) + kDirCol[d], cell_row(i) + kDirRow[d]));
    }
  }
  // Comes last because each grid is handed the whole board, whose link and neighbour tables are
  // complete only now.
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) grids_[cell_index(col, row)].init_can_move_grid(*this);
  return true;
}

GameGrid* GameChessBoard::get_game_grid(int col, int row) {
  return hasCells_ && on_board(col, row) ? &grids_[cell_index(col, row)] : nullptr;
}

const GameGrid* GameChessBoard::get_game_grid(int col, int row) const {
  return hasCells_ && on_board(col, row) ? &grids_[cell_index(col, row)] : nullptr;
}

const std::vector<int>& GameChessBoard::get_row_railway(int row) const {
  // The result is a reference, so the empty answer needs an object that outlives the call.
  static const std::vector<int> none;
  auto it = rowRailways_.find(row);
  return it == rowRailways_.end() ? none : it->second;
}

const std::vector<int>& GameChessBoard::get_col_railway(int col) const {
  static const std::vector<int> none;
  auto it = colRailways_.find(col);
  return it == colRailways_.end() ? none : it->second;
}

std::pair<int, int> GameChessBoard::get_game_countdown(std::string_view seatStyle) const {
  auto mode = gameOption_.find(gameMode_);
  if (mode == gameOption_.end() || !mode->is_object()) return {0, 0};
  // A missing dictionary becomes a null value, which fails the object test below and ends in {0,
  // 0}.
  const auto dict = mode->value("count_down_dict", nlohmann::ordered_json());
  const std::string seat(seatStyle);
  if (!dict.is_object() || !dict.contains(seat) || !dict[seat].is_array() || dict[seat].size() != 2) return {0, 0};
  return {dict[seat][0].get<int>(), dict[seat][1].get<int>()};
}

nlohmann::ordered_json GameChessBoard::get_hongbaoqi_times_list() const {
  auto mode = gameOption_.find(gameMode_);
  if (mode == gameOption_.end() || !mode->is_object()) return nlohmann::ordered_json::array();
  auto list = mode->value("hongbaoqi_times_list", nlohmann::ordered_json::array());
  return list.is_array() ? list : nlohmann::ordered_json::array();
}

// ---------------------------------------------------------------------------------------------
// Pieces and cells

GameChess* GameChessBoard::get_game_chess(int id) {
  // A removed piece keeps its record, so this still finds it. The capture search depends on that
  // when it puts a captured piece back.
  const int s = chess_slot(id);
  return s >= 0 && hasRecord_[s] ? &chess_[s] : nullptr;
}

const GameChess* GameChessBoard::get_game_chess(int id) const {
  const int s = chess_slot(id);
  return s >= 0 && hasRecord_[s] ? &chess_[s] : nullptr;
}

GameChess* GameChessBoard::get_game_chess_by_grid(int col, int row) {
  const int i = hasCells_ ? cell_index(col, row) : -1;
  // An empty cell holds id 0, whose last digit gives it no slot, so the answer is null.
  return i < 0 ? nullptr : get_game_chess(cellChess_[i]);
}

const GameChess* GameChessBoard::get_game_chess_by_grid(int col, int row) const {
  const int i = hasCells_ ? cell_index(col, row) : -1;
  return i < 0 ? nullptr : get_game_chess(cellChess_[i]);
}

// Moves the piece in both places, the cell array and its record. The removed flag is left alone,
// so bringing back a captured piece also takes clear_remove_chess. A piece already on the target
// is overwritten in the cell array while its record still names that cell, so a capture removes
// the defender first.
void GameChessBoard::set_grid_chess(int col, int row, int id) {
  GameChess* chess = get_game_chess(id);
  if (!chess) return;
  const int from = cell_index(chess->get_col(), chess->get_row());
  // The old cell is emptied only if it still holds this id; otherwise a piece that has since moved
  // in would vanish from the board.
  if (from >= 0 && cellChess_[from] == id) cellChess_[from] = 0;
  const int to = hasCells_ ? cell_index(col, row) : -1;
  if (to < 0) return;
  cellChess_[to] = id;
  chess->set_col(col);
  chess->set_row(row);
}

void GameChessBoard::remove_chess(int id) {
  const int s = chess_slot(id);
  if (s < 0) return;
  // Set before the record test, so an id that was never dealt is also reported as removed.
  removed_[s] = true;
  if (!hasRecord_[s]) return;
  GameChess& chess = chess_[s];
  const int at = cell_index(chess.get_col(), chess.get_row());
  if (at >= 0 && cellChess_[at] == id) cellChess_[at] = 0;
  // Col and row 0 map to cell index -1, so a later set_grid_chess finds no old cell to empty.
  chess.set_col(0);
  chess.set_row(0);
}

void GameChessBoard::clear_remove_chess(int id) {
  const int s = chess_slot(id);
  if (s >= 0) removed_[s] = false;
}

int GameChessBoard::get_remove_chess(int id) const {
  const int s = chess_slot(id);
  return s >= 0 && removed_[s] ? 1 : 0;
}

std::vector<int> GameChessBoard::get_game_chess_list() const {
  std::vector<int> ids;
  // Ids come out in slot order, red before blue, whatever their cells.
  for (int s = 0; s < 50; ++s)
    if (hasRecord_[s] && !removed_[s]) ids.push_back(chess_[s].get_chess_id());
  return ids;
}

std::pair<std::vector<int>, std::vector<int>> GameChessBoard::get_open_and_close_chess_list() const {
  std::pair<std::vector<int>, std::vector<int>> lists;
  for (int s = 0; s < 50; ++s) {
    if (!hasRecord_[s] || removed_[s]) continue;
    (chess_[s].is_visible() ? lists.second : lists.first).push_back(chess_[s].get_chess_id());
  }
  return lists;
}

int GameChessBoard::get_side_chess_count(int color, int kind) const {
  int n = 0;
  for (int s = 0; s < 50; ++s) {
    if (!hasRecord_[s] || removed_[s]) continue;
    const int id = chess_[s].get_chess_id();
    if (GameOperator::check_chess_color(id) == color && GameOperator::check_chess_value(id) == kind) ++n;
  }
  return n;
}

std::map<int, const GameChess*> GameChessBoard::get_game_chess_dict() const {
  std::map<int, const GameChess*> dict;
  // Later slots overwrite earlier ones under the same key, so of several removed pieces only the
  // one with the highest slot remains under key 0.
  for (int s = 0; s < 50; ++s)
    if (hasRecord_[s]) dict[GameOperator::get_chess_pos(chess_[s])] = &chess_[s];
  return dict;
}

void GameChessBoard::set_chess_flag_image(int col, int row, const std::string& picture) {
  // An empty picture takes the mark away, and get_image falls back to the face picture.
  if (GameChess* chess = get_game_chess_by_grid(col, row)) chess->set_flag_image(picture);
}

int GameChessBoard::check_hongbao_chess(int id) const {
  const int s = chess_slot(id);
  return s >= 0 && hongbao_[s] ? 1 : 0;
}

void GameChessBoard::consume_hongbao_chess(int id) {
  const int s = chess_slot(id);
  if (s >= 0) hongbao_[s] = false;
}

std::vector<int> GameChessBoard::get_hongbao_chess_list() const {
  std::vector<int> ids;
  for (int s = 0; s < 50; ++s)
    if (hongbao_[s]) ids.push_back(chess_[s].get_chess_id());
  return ids;
}

// ---------------------------------------------------------------------------------------------
// Selection, colour decision, log, view data

const std::vector<int>& GameChessBoard::get_fanfanqi_ready_dict(int side) const {
  static const std::vector<int> none;
  return side == NPC_SIDE || side == PLAYER_SIDE ? readyDict_[side - 1] : none;
}

void GameChessBoard::set_fanfanqi_ready_dict(int side, std::vector<int> list) {
  if (side == NPC_SIDE || side == PLAYER_SIDE) readyDict_[side - 1] = std::move(list);
}

// Removes what it returns, so a second call reaches further back. A log shorter than the limit
// yields just what it has, and an empty one yields an empty list.
std::vector<OperationEntry> GameChessBoard::get_regret_data() {
  std::vector<OperationEntry> taken;
  for (int i = 0; i < REGRET_CHESS_COUNT && !log_.empty(); ++i) {
    taken.push_back(std::move(log_.back()));
    log_.pop_back();
  }
  return taken;
}

void GameChessBoard::set_last_move_data(int color, std::vector<int> keys) {
  if (color == RED_COLOR || color == BLUE_COLOR) lastMoves_[color - 1] = std::move(keys);
}

const std::vector<int>& GameChessBoard::get_last_move_data(int color) const {
  static const std::vector<int> none;
  return color == RED_COLOR || color == BLUE_COLOR ? lastMoves_[color - 1] : none;
}

// The oldest step drops out first: after a third push, the second and third remain, in that order.
void GameChessBoard::set_ai_best_step_data(nlohmann::ordered_json step) {
  aiSteps_.push_back(std::move(step));
  while (aiSteps_.size() > 2) aiSteps_.erase(aiSteps_.begin());
}

Layout GameChessBoard::get_layout() const {
  Layout layout{};
  // Cells without a piece keep the zeros the layout starts with. Index 7 is row 2, col 3, and so
  // lands in layout[1][2].
  for (int i = 0; i < kCellCount; ++i) {
    if (const GameChess* chess = get_game_chess(cellChess_[i]))
      layout[cell_row(i) - 1][cell_col(i) - 1] = {chess->is_visible(), chess->get_chess_id()};
  }
  return layout;
}

}  // namespace game
