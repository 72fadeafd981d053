/*
 * Runs the table's game by keeping three views of it in step: the engine's own position, a map of
 * piece ids per square, and the grid the table reads. Player and computer moves both end in
 * `play`, which lets the engine accept the move before ids, history and grid change and the
 * listener hears of it. A take-back walks the same records backwards. The rules and the search
 * stay behind virtual engine calls, which the two managers at the end fill in; each must call
 * `start` once its engine is built.
 */
#include "src/app/models/chess/xiangqi/ChessPlay.h"

#include <algorithm>
#include <set>

namespace xiangqi {

int squareOfCell(int row, int col) {
  // 0 doubles as the "off the grid" answer, so callers taking cells from outside must test for it
  // before using the square.
  if (row < 1 || row > kGridRows || col < 1 || col > kGridCols) return 0;
  // Columns run against the files: cell (1, 1) is file 12, rank 4, and cell (10, 9) is file 4,
  // rank 13.
  return COORD_XY(13 - col, row + 3);
}

GridCell cellOfSquare(int sq) {
  if (!IN_BOARD(sq)) return {};
  return {RANK_Y(sq) - 3, 13 - FILE_X(sq)};
}

int kindOfEnname(const std::string& enname) {
  static const char* const names[7] = {"shuai", "shi", "xiang", "ma", "che", "pao", "bing"};
  for (int kind = 0; kind < 7; ++kind) {
    if (enname == names[kind]) return kind;
  }
  return -1;
}

namespace {

// Every code but black's counts as red, so an owner has to be checked before it comes here.
int sideOfQi(int qi) { return qi == QI_HEIZI ? 1 : 0; }
int qiOfSide(int side) { return side == 1 ? QI_HEIZI : QI_HONGZI; }

std::vector<ChessConfigRow> makeDefaultConfig() {
  struct Kind {
    const char* enname;
    const char* red;
    const char* black;
  };
  const Kind che{"che", "车", "车"}, ma{"ma", "马", "马"}, xiang{"xiang", "相", "象"}, shi{"shi", "仕", "士"},
      shuai{"shuai", "帅", "将"}, pao{"pao", "炮", "炮"}, bing{"bing", "兵", "卒"};
  const Kind back[9] = {che, ma, xiang, shi, shuai, shi, xiang, ma, che};
  std::vector<ChessConfigRow> rows;
  // Black's pieces are 1 to 16 from its back rank (row 1), red's 17 to 32 from its own (row 10).
  for (int side = 1; side >= 0; --side) {
    const int owner = qiOfSide(side);
    const int backRow = side == 1 ? 1 : 10, cannonRow = side == 1 ? 3 : 8, pawnRow = side == 1 ? 4 : 7;
    auto add = [&](int row, int col, const Kind& k) {
      // The id comes from the number of rows so far, so the order of the `add` calls fixes it: per
      // side nine back-rank pieces, two cannons, five pawns. The king is fifth, giving 5 for black
      // and 16 + 5 = 21 for red.
      rows.push_back({static_cast<int>(rows.size()) + 1, row, col, owner, k.enname, side == 1 ? k.black : k.red});
    };
    for (int c = 1; c <= 9; ++c) add(backRow, c, back[c - 1]);
    for (int c : {2, 8}) add(cannonRow, c, pao);
    for (int c : {1, 3, 5, 7, 9}) add(pawnRow, c, bing);
  }
  return rows;
}

}  // namespace

const std::vector<ChessConfigRow>& defaultChessConfig() {
  static const std::vector<ChessConfigRow> rows = makeDefaultConfig();
  return rows;
}

bool validChessConfig(const std::vector<ChessConfigRow>& rows) {
  if (rows.size() != 32) return false;
  std::set<int> ids, squares;
  for (const ChessConfigRow& r : rows) {
    const int sq = squareOfCell(r.row, r.col);
    const int kind = kindOfEnname(r.enname);
    if (r.id < 1 || r.id > 32 || sq == 0 || kind < 0 || (r.owner != QI_HONGZI && r.owner != QI_HEIZI)) return false;
    // The engine sets up its own start position, so each row must agree with it or ids and engine
    // pieces would differ from the first move.
    if (cucpcStartup[sq] != SIDE_TAG(sideOfQi(r.owner)) + kind) return false;
    ids.insert(r.id);
    squares.insert(sq);
  }
  // The kings carry the ids 5 and 21.
  for (const ChessConfigRow& r : rows) {
    // `judgeWin` finds the kings by these two ids alone.
    if ((r.id == 5 || r.id == 21) && kindOfEnname(r.enname) != KING) return false;
  }
  // Sets drop duplicates: 32 distinct ids within 1 to 32 means each occurs once, and 32 distinct
  // squares means no two pieces share one.
  return ids.size() == 32 && squares.size() == 32;
}

// Only the piece table is prepared here; the engine calls are pure virtual and can't be used until
// the derived object exists.
ChessPlay::ChessPlay() : gChessDatas(defaultChessConfig()) { indexChessDatas(); }

void ChessPlay::start() { resetGameData(); }

void ChessPlay::setChessConfig(const std::vector<ChessConfigRow>& rows) {
  if (validChessConfig(rows)) {
    gChessDatas = rows;
  } else {
    say("ChessConfig is not a valid piece table; using the packaged one");
    gChessDatas = defaultChessConfig();
  }
  // Both maps hold copies of the rows, so they are rebuilt on every change of table, which also
  // ends pointers handed out by `chessById` and `chessAt`.
  indexChessDatas();
  resetGameData();
}

void ChessPlay::indexChessDatas() {
  gChessDict.clear();
  gChessRCDict.clear();
  for (const ChessConfigRow& r : gChessDatas) {
    gChessDict[r.id] = r;
    gChessRCDict[std::to_string(r.row) + "_" + std::to_string(r.col)] = r;
  }
}

const ChessConfigRow* ChessPlay::chessById(int id) const {
  auto it = gChessDict.find(id);
  return it == gChessDict.end() ? nullptr : &it->second;
}

// Looks up the start cell of the table, not where pieces stand now.
const ChessConfigRow* ChessPlay::chessAt(int row, int col) const {
  auto it = gChessRCDict.find(std::to_string(row) + "_" + std::to_string(col));
  return it == gChessRCDict.end() ? nullptr : &it->second;
}

void ChessPlay::placePieces() {
  idAt_.fill(0);
  for (const ChessConfigRow& r : gChessDatas) idAt_[squareOfCell(r.row, r.col)] = r.id;
  refreshGrid();
}

void ChessPlay::refreshGrid() {
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= kGridCols; ++c) record_.vis[r][c] = idAt_[squareOfCell(r, c)];
  }
  // The side is read from the engine, so this must run after the engine has moved, undone or
  // reset.
  record_.curQi = qiOfSide(engineSide());
}

void ChessPlay::say(const std::string& line) const {
  if (listener_ != nullptr) listener_->log(line);
}

void ChessPlay::resetGameData() {
  engineReset();
  gGameHis.clear();
  historyMoves_.clear();
  mvLast_ = 0;
  record_.status = 1;
  record_.winQi = 0;
  placePieces();
}

// Works on the caller's grid alone, whoever's turn it is in the running game.
std::vector<GridCell> ChessPlay::getCanMove(const Grid& grid, int row, int col, bool) const {
  const int from = squareOfCell(row, col);
  if (from == 0) return {};
  // The layer's own grid, read through the piece table.
  Squares squares{};
  int side = -1;
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= kGridCols; ++c) {
      const int id = grid[r][c];
      if (id == 0) continue;
      const auto it = std::find_if(gChessDatas.begin(), gChessDatas.end(), [id](const ChessConfigRow& x) { return x.id == id; });
      if (it == gChessDatas.end()) continue;
      const int sq = squareOfCell(r, c);
      squares[sq] = static_cast<std::uint8_t>(SIDE_TAG(sideOfQi(it->owner)) + kindOfEnname(it->enname));
      if (sq == from) side = sideOfQi(it->owner);
    }
  }
  // Still -1 when the asked cell is empty or holds an id the table doesn't know.
  if (side < 0) return {};
  MoveList list;
  generatePieceMoves(squares, from, side, false, list);
  std::vector<GridCell> cells;
  for (int mv : list) {
    // Each move is tried on a copy, so a capture needs no undoing before the next one.
    Squares after = squares;
    after[DST(mv)] = after[SRC(mv)];
    after[SRC(mv)] = 0;
    if (!checked(after, side)) cells.push_back(cellOfSquare(DST(mv)));
  }
  return cells;
}

bool ChessPlay::moveChess(int r1, int c1, int r2, int c2) {
  const int src = squareOfCell(r1, c1), dst = squareOfCell(r2, c2);
  if (src == 0 || dst == 0) return false;
  return moveChess(MOVE(src, dst));
}

bool ChessPlay::moveChess(int mv) { return play(mv, false); }

bool ChessPlay::play(int mv, bool byComputer) {
  if (record_.status != 1) return false;
  // `engineLegal` tests the piece's rule, then `engineMake` refuses a move that leaves the mover's
  // king attacked. Nothing here has changed yet if either says no.
  if (!engineLegal(mv) || !engineMake(mv)) return false;
  const int src = SRC(mv), dst = DST(mv);
  const GridCell from = cellOfSquare(src), to = cellOfSquare(dst);
  // Must come before the ids are shifted, as it records the captured id still on the target
  // square.
  gGameHis.push_back({from.row, from.col, idAt_[src], to.row, to.col, idAt_[dst]});
  historyMoves_.push_back(mv);
  idAt_[dst] = idAt_[src];
  idAt_[src] = 0;
  mvLast_ = mv;
  // The engine has already passed the turn: after a red move its side is 1, and 1 - 1 = 0 gives
  // red.
  const int mover = qiOfSide(1 - engineSide());
  const bool over = engineMated();
  if (over) {
    record_.status = -1;
    record_.winQi = mover;
    say(byComputer ? "AI取得胜利！" : "祝贺你取得胜利！");
  }
  refreshGrid();
  // Sent last, so a listener reading the game record sees the new grid and status.
  if (listener_ != nullptr) listener_->onMoveChess({200, from.row, from.col, to.row, to.col, mv, over});
  return true;
}

bool ChessPlay::startAiDoing() {
  if (record_.status != 1) return false;
  const int mv = engineSearch(record_.aiLevel);
  if (mv == 0) {
    say("已经被将死了");
    return false;
  }
  return play(mv, true);
}

bool ChessPlay::revoteChess() {
  if (record_.status != 1) {
    say("棋局结束，不再悔棋");
    return false;
  }
  if (gGameHis.empty()) {
    say("未下棋，不可悔");
    return false;
  }
  // On the player's turn the last two plies are the reply and the player's own move, the pair to
  // take back.
  if (qiOfSide(engineSide()) != gMyQi) {
    say("非自己回合，不可悔棋");
    return false;
  }
  // The engine may be able to undo fewer plies than the history holds, since the hashed one can
  // restart its move list.
  if (gGameHis.size() < 2 || engineUndoable() < 2) {
    say("一来一回之后，才可悔棋");
    return false;
  }
  RevoteReport report;
  for (int i = 0; i < 2; ++i) {
    const GridMove cells = gGameHis.back();
    const int mv = historyMoves_.back();
    engineUndo(mv);
    // With `id2` 0 the target square becomes empty again; otherwise the captured piece returns.
    idAt_[SRC(mv)] = cells.id1;
    idAt_[DST(mv)] = cells.id2;
    gGameHis.pop_back();
    historyMoves_.pop_back();
    report.hisDatas.push_back(cells);
  }
  if (!gGameHis.empty()) report.lstData = gGameHis.back();
  mvLast_ = historyMoves_.empty() ? 0 : historyMoves_.back();
  refreshGrid();
  if (listener_ != nullptr) listener_->onRevoteChess(report);
  return true;
}

int ChessPlay::chgAiLevel() {
  // Steps 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 = 1.
  record_.aiLevel = record_.aiLevel % 4 + 1;
  return record_.aiLevel;
}

bool ChessPlay::judgeWin(const Grid& grid) {
  GridCell red{}, black{};
  for (int r = 1; r <= kGridRows; ++r) {
    for (int c = 1; c <= kGridCols; ++c) {
      if (grid[r][c] == 5) black = {r, c};
      if (grid[r][c] == 21) red = {r, c};
    }
  }
  if (red.row == 0 || black.row == 0 || red.col != black.col) return false;
  // Checks strictly between the kings: rows 2 to 9 for kings on rows 1 and 10.
  for (int r = std::min(red.row, black.row) + 1; r < std::max(red.row, black.row); ++r) {
    if (grid[r][red.col] != 0) return false;
  }
  return true;
}

// ---- The two managers ----

ChessManagerBasic::ChessManagerBasic(MillisecondClock clock, SearchLog log) : search_(std::move(clock), std::move(log)) {
  start();
}

bool ChessManagerBasic::engineMake(int mv) { return pos_.MakeMove(mv); }

int ChessManagerBasic::engineSearch(int level) {
  const LevelSetting& s = kLevels[std::clamp(level, 1, 4) - 1];
  // The distance from the root is put back after the search, so the game's position keeps its own
  // count.
  const int distance = pos_.nDistance;
  const int mv = search_.SearchMain(pos_, s.depth, s.timeMs, BAN_VALUE);
  pos_.nDistance = distance;
  return mv;
}

// Clock and log are copied because both searches need them; the random source is moved, as only
// the hashed search takes it.
ChessManagerTT::ChessManagerTT(MillisecondClock clock, RandomRange random, SearchLog log)
    : search_(clock, std::move(random), log), plain_(clock, log) {
  start();
}

// The limit is 256 - 16 = 240 records. After a restart `engineUndoable` counts from there, so a
// take-back is refused until two more plies are made.
bool ChessManagerTT::engineMake(int mv) {
  // A long game starts the move list afresh (repetitions and take-backs reach back to here),
  // so the search always has room.
  if (pos_.nMoveNum > HashedPosition::kMaxMoves - kSearchReserve) pos_.SetIrrev();
  return pos_.MakeMove(mv);
}

bool ChessManagerTT::engineMated() {
  // The hashed position carries the game's end itself.
  if (!pos_.IsMate()) return false;
  pos_.status = -1;
  return true;
}

int ChessManagerTT::engineSearch(int level) {
  const LevelSetting& s = kLevels[std::clamp(level, 1, 4) - 1];
  search_.limitDepth = s.depth;
  search_.timeLimitMs = s.timeMs;
  const int distance = pos_.nDistance;
  const int mv = search_.SearchMain_lv6(pos_);
  pos_.nDistance = distance;
  return mv;
}

// Only returns a move without playing it. The level itself, 1 to 4, is the depth here, not the one
// in `kLevels`.
int ChessManagerTT::SearchMain() {
  const int distance = pos_.nDistance;
  const int mv = plain_.SearchMain(pos_, std::clamp(getGameData().aiLevel, 1, 4), 1000, WIN_VALUE);
  pos_.nDistance = distance;
  return mv;
}

}  // namespace xiangqi
