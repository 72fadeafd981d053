// The deals of both modes, loading a layout and the choice of red-packet pieces.
#include <algorithm>

#include "src/app/models/game/GameChessBoard.h"
#include "src/app/models/game/GameLog.h"
#include "src/app/models/game/GameOperator.h"

namespace game {

using namespace GameConst;
using GameOperator::check_chess_color;
using GameOperator::check_chess_value;

std::vector<int>& GameChessBoard::random_table(std::vector<int>& list, std::optional<size_t> m) {
  // Fisher-Yates: every order equally likely.
  for (size_t i = list.size(); i > 1; --i) {
    // Draws a 1-based position among the first i entries, hence the -1 when indexing; i itself may
    // come up, which leaves the entry where it is.
    const int j = random().uniform(1, static_cast<int>(i));
    std::swap(list[i - 1], list[static_cast<size_t>(j - 1)]);
  }
  // Cutting after the full shuffle makes the kept m entries a random sample; an m at or above the
  // size leaves the list whole.
  if (m && *m < list.size()) list.resize(*m);
  return list;
}

// Without cells the result is an all-zero layout, which load_game_chess reads as an empty board.
// lists is indexed by colour minus 1.
Layout GameChessBoard::init_chess_table(const ChessIdLists& lists) {
  if (!hasCells_) return Layout{};
  return is_fanfan_mode() ? deal_fanfan(lists) : deal_anqi(lists);
}

namespace {

// Works on sorted copies, so order does not matter but a missing, foreign or repeated id fails. A
// colour other than 1 or 2 has an empty expected list and is refused, even for empty ids.
bool is_full_side(std::vector<int> ids, int color) {
  std::vector<int> expected = CHESS_ID_LIST(color);
  std::sort(ids.begin(), ids.end());
  std::sort(expected.begin(), expected.end());
  return !expected.empty() && ids == expected;
}

}  // namespace

// Mixes both colours into one pool and lays it face down over the cells outside the camps, row and
// column taken from the cell index. Cells left over when the ids run out stay 0.
Layout GameChessBoard::deal_fanfan(const ChessIdLists& lists) {
  std::vector<int> ids = lists[0];
  ids.insert(ids.end(), lists[1].begin(), lists[1].end());
  random_table(ids);
  Layout layout{};
  size_t next = 0;
  for (int i = 0; i < kCellCount; ++i) {
    if (cell_in(geo_.camps, i) || next >= ids.size()) continue;
    layout[cell_row(i) - 1][cell_col(i) - 1] = {0, ids[next++]};
  }
  return set_level_layout(layout);
}

// Rigs a finished flip-mode deal by swapping entries, so the layout keeps the same ids and just
// their places change. The number of rules drawn depends on gameLevel_; a level outside the table
// draws none.
Layout GameChessBoard::set_level_layout(Layout layout) {
  const auto& counts = FANFANQI_DIFFCUITY_STRATEGY_COUNT();
  const auto level = counts.find(gameLevel_);
  const int n = level == counts.end() ? 0 : random().uniform(level->second.first, level->second.second);
  const auto drawn = random_get_table_count(FANFANQI_DIFFCUITY_STRATEGY_DICT(), n);
  if (drawn.empty()) {
    // Colours are 1 and 2, so 0 records that this deal has no rigged colour.
    npcChooseColor_ = 0;
    return layout;
  }
  const int c = random().uniform(1, 2);
  npcChooseColor_ = c;

  struct Noted {
    int id, row, col;
  };
  std::vector<Noted> a, b;
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) {
      const int id = layout[row - 1][col - 1].id;
      // a takes the pieces of the rigged colour c and b those of the other colour, both in reading
      // order with 1-based positions.
      if (id > 0) (check_chess_color(id) == c ? a : b).push_back({id, row, col});
    }
  // Keyed by kind for the lookup below: with the SILING rule drawn, byKind[10] holds highest 6 and
  // lowest 1.
  std::map<int, RiggingEntry> byKind;
  for (const auto& [r, entry] : drawn)
    if (entry.side == NPC_SIDE) byKind[entry.kind] = entry;

  for (const Noted& p : a) {
    const auto e = byKind.find(check_chess_value(p.id));
    if (e == byKind.end()) continue;
    const auto& around = grids_[cell_index(p.col, p.row)].get_move_grid_data().one_grid_list;
    size_t i = 0;
    for (const Noted& q : b) {
      if (i >= around.size()) break;
      const int k = check_chess_value(q.id);
      LayoutEntry& slot = layout[around[i].row - 1][around[i].col - 1];
      if (k >= e->second.lowest && k <= e->second.highest && k != ZHADAN && slot.id > 0) {
        std::swap(slot, layout[q.row - 1][q.col - 1]);
        ++i;
      }
    }
  }
  return layout;
}

// Arranges the computer's 25 ids at random under the placement rules, then appends the player's
// ids in the order given. The steps run flag, bombs, mines, because each later swap has to leave
// the earlier results intact.
Layout GameChessBoard::deal_anqi(const ChessIdLists& lists) {
  const int playerColor = playerColor_;
  const int npcColor = get_npc_color();
  const std::vector<int>& player = lists[playerColor - 1];
  // The searches and picks below rely on this check: a full side has exactly one flag, two bombs
  // and three mines, so the flag loop ends and free never runs empty.
  if (!is_full_side(player, playerColor) || !is_full_side(lists[npcColor - 1], npcColor)) {
    game_log(LogLevel::Error, "GAME", "hidden-piece deal refused: the ids are not two full sides");
    return Layout{};
  }
  // s is 1-based as the placement rules count entries; s[0] is unused.
  std::vector<int> s(1, 0);
  std::vector<int> shuffled = lists[npcColor - 1];
  random_table(shuffled);
  s.insert(s.end(), shuffled.begin(), shuffled.end());
  auto kind_at = [&](int e) { return check_chess_value(s[static_cast<size_t>(e)]); };

  // The flag to a headquarters: entry 2 or 4 of the back row.
  int flag = 1;
  while (kind_at(flag) != JUNQI) ++flag;
  const int h = random().uniform(1, 2) * 2;
  std::swap(s[static_cast<size_t>(h)], s[static_cast<size_t>(flag)]);

  // No bomb in the front row (entries 21 to 25).
  std::vector<int> bombs;
  for (int e = 21; e <= 25; ++e)
    if (kind_at(e) == ZHADAN) bombs.push_back(e);
  if (!bombs.empty()) {
    // The flag is left out so it keeps its headquarters, and bombs so a swap cannot bring another
    // one forward. At least 18 of the 20 entries remain for at most two bombs.
    std::vector<int> free;
    for (int e = 1; e <= 20; ++e)
      if (kind_at(e) != JUNQI && kind_at(e) != ZHADAN) free.push_back(e);
    for (int bomb : bombs) {
      const int pick = random().uniform(1, static_cast<int>(free.size())) - 1;
      std::swap(s[static_cast<size_t>(bomb)], s[static_cast<size_t>(free[pick])]);
      // A used entry now holds a bomb; picking it again would send that bomb back to the front
      // row.
      free.erase(free.begin() + pick);
    }
  }
  // Mines in the back two rows (entries 1 to 10).
  std::vector<int> mines;
  for (int e = 11; e <= 25; ++e)
    if (kind_at(e) == DILEI) mines.push_back(e);
  if (!mines.empty()) {
    // Bombs are excluded here too: the piece swapped out goes to the mine's old entry, which may
    // be in the front row. This is also why mines come after bombs, whose swaps can move a mine
    // out of the back rows.
    std::vector<int> free;
    for (int e = 1; e <= 10; ++e)
      if (kind_at(e) != JUNQI && kind_at(e) != DILEI && kind_at(e) != ZHADAN) free.push_back(e);
    for (int mine : mines) {
      const int pick = random().uniform(1, static_cast<int>(free.size())) - 1;
      std::swap(s[static_cast<size_t>(mine)], s[static_cast<size_t>(free[pick])]);
      free.erase(free.begin() + pick);
    }
  }
  s.insert(s.end(), player.begin(), player.end());

  Layout layout{};
  size_t next = 1;
  for (int i = 0; i < kCellCount; ++i) {
    if (cell_in(geo_.camps, i) || next >= s.size()) continue;
    // The computer's entries 1 to 25 fill rows 1 to 6 face down; the player's 26 to 50 start at
    // row 7 with visible set to 1.
    layout[cell_row(i) - 1][cell_col(i) - 1] = {cell_row(i) >= 7 ? 1 : 0, s[next++]};
  }
  return layout;
}

// Clears the previous match completely before placing pieces, so nothing set earlier survives,
// including playerColor_, which goes back to red. Afterwards each of the 50 slots is marked either
// as recorded or as removed.
void GameChessBoard::load_game_chess(const Layout& layout) {
  hasRecord_.reset();
  removed_.reset();
  hongbao_.reset();
  chess_.fill(GameChess{});
  cellChess_.fill(0);
  playerColor_ = RED_COLOR;
  curSide_ = PLAYER_SIDE;
  choose_.reset();
  readyDict_ = {};
  moving_.reset();
  log_.clear();
  removeStep_ = 0;
  nextSide_.reset();
  lastMoves_ = {};
  lastChoosePos_ = 0;
  aiSteps_.clear();
  playEnded_ = false;

  for (int row = 1; row <= kRows && hasCells_; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const LayoutEntry& e = layout[row - 1][col - 1];
      const int s = chess_slot(e.id);
      if (e.id <= 0) continue;
      // For a repeated id the first cell in reading order wins and the later cell stays empty.
      if (s < 0 || hasRecord_[s]) {
        game_log(LogLevel::Warning, "GAME", "layout holds a bad or repeated id " + std::to_string(e.id));
        continue;
      }
      GameChess chess(e.id);
      chess.set_col(col);
      chess.set_row(row);
      chess.set_image(GameOperator::get_chess_big_image(e.id));
      chess.set_visible(e.visible);
      chess_[s] = std::move(chess);
      hasRecord_[s] = true;
      cellChess_[cell_index(col, row)] = e.id;
    }
  }
  // Pieces absent from the layout count as removed, so a partial layout, or a board without cells,
  // still gives a consistent state.
  for (int s = 0; s < 50; ++s)
    if (!hasRecord_[s]) removed_[s] = true;
  send("load_game_chess");
}

// Marks some of the computer's pieces whose visibility equals the argument as red-packet pieces.
// It adds to hongbao_ without clearing it; load_game_chess does that, so the layout must be loaded
// first.
void GameChessBoard::init_hongbao_chess(int visible) {
  const RedChessData data = services_.rewards ? services_.rewards->getRedChessData() : RedChessData{};
  int today = 0;
  if (services_.dayStore) {
    const auto v = services_.dayStore->getTodayValue(kAmountRedGotCount, 0);
    today = v.is_number() ? v.get<int>() : 0;
  }
  const int total = services_.session ? services_.session->getMatchTotal() : 0;

  int n = random().uniform(data.redChessNumsLeast, data.redChessNumsMost);
  if (total < data.redChessMTotal) return;
  // Keeps the day's total within the limit: with 3 already got, a limit of 5 and n = 4, n becomes
  // 2. A limit already reached gives 0 or less and ends the call without a message.
  if (n + today > data.redChessLimit) n = data.redChessLimit - today;
  if (n <= 0) return;

  // Keys 1 to 8 stand for the kinds 1, 2, 3, 4, 6, 7, 9 and 10: never a regiment commander or
  // a bomb.
  std::map<int, int> wanted;
  for (int i = 0; i < n; ++i) {
    const auto key = random().weighted(data.redChessWeights);
    if (!key || *key < 1 || *key > 8) continue;
    const int k = *key;
    // Skips kinds 5 and 8: key 5 becomes 6, key 6 becomes 7, key 7 becomes 9 and key 8 becomes 10.
    ++wanted[k <= 4 ? k : k <= 6 ? k + 1 : k + 2];
  }
  const int npcColor = get_npc_color();
  for (int s = 0; s < 50; ++s) {
    if (!hasRecord_[s] || removed_[s]) continue;
    const GameChess& chess = chess_[s];
    const int id = chess.get_chess_id();
    auto w = wanted.find(check_chess_value(id));
    // The first matching slots are taken until the kind's count is used up. Surplus wishes lapse:
    // two draws of kind 10 mark one piece, as a side has a single SILING.
    if (check_chess_color(id) != npcColor || chess.is_visible() != visible || w == wanted.end() || w->second <= 0)
      continue;
    hongbao_[s] = true;
    --w->second;
  }
  send("init_hongbao_chess");
}

}  // namespace game
