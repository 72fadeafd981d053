#pragma once
// The one chess-manager interface of the table, with its grid adapter: the table works on a
// 10 x 9 grid of piece ids (row 1, column 1 at black's back-rank corner on red's right), the
// rules and searches on 256 squares. The adapter keeps both in step, gives the side codes of
// the grid (red 1, black 2, 0 for none), records every ply for take-back, and reports each move
// and take-back in one form. Two managers implement it: one over the plain position and its
// alpha-beta search, one over the hashed position and its transposition-table search.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/chess/xiangqi/AlphaBetaSearch.h"
#include "src/app/models/chess/xiangqi/HashSearch.h"

namespace xiangqi {

inline constexpr int QI_HONGZI = 1;  // red in the grid form
inline constexpr int QI_HEIZI = 2;   // black in the grid form
inline constexpr int kGridRows = 10, kGridCols = 9;

// grid[row][col] for rows 1 to 10 and columns 1 to 9 (entry 0 of each unused); 0 is empty.
using Grid = std::array<std::array<int, kGridCols + 1>, kGridRows + 1>;

struct GridCell {
  int row = 0, col = 0;
  bool operator==(const GridCell&) const = default;
};
// rank = row + 3, file = 13 - column; 0 for a cell off the grid, and back.
int squareOfCell(int row, int col);
GridCell cellOfSquare(int sq);

// A row of the piece table: the piece's id (1 to 32), its start cell, its side code, the
// picture name of its kind ("che", "ma", "xiang", "shi", "shuai", "pao", "bing") and its name.
struct ChessConfigRow {
  int id = 0, row = 0, col = 0, owner = 0;
  std::string enname, name;
};
const std::vector<ChessConfigRow>& defaultChessConfig();
// 32 rows with the ids 1 to 32 once each, whose cells, sides and kinds make the start position.
bool validChessConfig(const std::vector<ChessConfigRow>& rows);
// The kind of a picture name, -1 for none.
int kindOfEnname(const std::string& enname);

// One ply on the grid: the cell left and the id that stood there, the cell reached and the id
// that stood there before (0 when empty).
struct GridMove {
  int r1 = 0, c1 = 0, id1 = 0, r2 = 0, c2 = 0, id2 = 0;
  bool operator==(const GridMove&) const = default;
};

// "event_move_chess": with code 200 the applied move (from row/column, to row/column, the move
// number) and whether it ended the game.
struct MoveReport {
  int code = 200;
  int lstx = 0, lsty = 0, x = 0, y = 0;
  int mv = 0;
  bool gOver = false;
};
// "event_revote_chess": the two plies taken back, the last first, and the ply now last.
struct RevoteReport {
  int code = 200;
  std::vector<GridMove> hisDatas;
  std::optional<GridMove> lstData;
};

class ChessListener {
 public:
  virtual ~ChessListener() = default;
  virtual void onMoveChess(const MoveReport& report) = 0;
  virtual void onRevoteChess(const RevoteReport& report) = 0;
  virtual void log(const std::string& line) {}
};

// The game record the table reads.
struct GameRecord {
  int curQi = QI_HONGZI;  // side to move
  Grid vis{};
  int status = 1;  // 1 in play, -1 after a mate
  int mode = 1;    // 1: the other side is the computer
  int winQi = 0;   // the winner's side code, 0 while none
  int aiLevel = 2; // 1 to 4
  std::optional<std::int64_t> matchId;  // as `setMatchData` gave it
};

// What a level asks of a search.
struct LevelSetting {
  int depth;
  int timeMs;
};

class ChessPlay {
 public:
  virtual ~ChessPlay() = default;
  ChessPlay(const ChessPlay&) = delete;
  ChessPlay& operator=(const ChessPlay&) = delete;

  void setListener(ChessListener* listener) { listener_ = listener; }
  // A table that is not a valid piece table gives way to the packaged default.
  void setChessConfig(const std::vector<ChessConfigRow>& rows);

  const GameRecord& getGameData() const { return record_; }
  void setMatchId(std::optional<std::int64_t> id) { record_.matchId = id; }
  int getMyQi() const { return gMyQi; }
  const std::vector<ChessConfigRow>& getChessDatas() const { return gChessDatas; }
  const ChessConfigRow* chessById(int id) const;
  const ChessConfigRow* chessAt(int row, int col) const;
  // The cells the piece on (row, col) of `grid` may move to, leaving its king safe; empty
  // for an empty or unknown cell.
  std::vector<GridCell> getCanMove(const Grid& grid, int row, int col, bool unused = false) const;
  // The player's move, in cells or as a move number: refused (false, nothing sent) when it
  // breaks a rule, leaves the mover's king attacked, lies off the board or the game is over.
  bool moveChess(int r1, int c1, int r2, int c2);
  bool moveChess(int mv);
  // The computer moves for the side to move; false, with nothing sent, when it has no move or
  // the game is over.
  bool startAiDoing();
  bool aiDoing() { return startAiDoing(); }
  // Takes back the player's last move and the reply to it, both at once, with one report.
  bool revoteChess();
  int chgAiLevel();
  // A new game; the level and the mode stay.
  void resetGameData();
  // The two kings (ids 5 and 21) in one column with nothing between them.
  static bool judgeWin(const Grid& grid);

  int mvLast() const { return mvLast_; }
  const std::vector<GridMove>& history() const { return gGameHis; }
  const Squares& squares() const { return engineSquares(); }
  int sideToMove() const { return engineSide(); }

 protected:
  ChessPlay();
  // Call from the derived constructor, once the engine exists.
  void start();

  virtual void engineReset() = 0;
  virtual bool engineLegal(int mv) const = 0;
  virtual bool engineMake(int mv) = 0;
  virtual void engineUndo(int mv) = 0;
  virtual int engineUndoable() const = 0;
  virtual bool engineMated() = 0;
  virtual int engineSearch(int level) = 0;
  virtual const Squares& engineSquares() const = 0;
  virtual int engineSide() const = 0;

 private:
  bool play(int mv, bool byComputer);
  void placePieces();
  void indexChessDatas();
  void refreshGrid();
  void say(const std::string& line) const;

  GameRecord record_;
  std::vector<ChessConfigRow> gChessDatas;
  // The piece rows by id, and by row + "_" + column.
  std::map<int, ChessConfigRow> gChessDict;
  std::map<std::string, ChessConfigRow> gChessRCDict;
  std::array<int, 257> idAt_{};  // piece id on each square
  std::vector<GridMove> gGameHis;
  std::vector<int> historyMoves_;
  int mvLast_ = 0;
  int gMyQi = QI_HONGZI;
  ChessListener* listener_ = nullptr;
};

// Over the plain position and the alpha-beta search.
class ChessManagerBasic final : public ChessPlay {
 public:
  // Level 2 is the five plies within a second the engine was made for; level 4 goes a ply
  // deeper only where six plies were quick.
  static constexpr std::array<LevelSetting, 4> kLevels = {{{3, 500}, {5, 1000}, {6, 1000}, {7, 500}}};
  explicit ChessManagerBasic(MillisecondClock clock, SearchLog log = {});
  const Position& position() const { return pos_; }
  const AlphaBetaSearch<Position>& search() const { return search_; }

 private:
  void engineReset() override { pos_.Startup(); }
  bool engineLegal(int mv) const override { return pos_.LegalMove(mv); }
  bool engineMake(int mv) override;
  void engineUndo(int mv) override { pos_.UndoMakeMove(mv); }
  int engineUndoable() const override { return pos_.madeMoves(); }
  bool engineMated() override { return pos_.IsMate(); }
  int engineSearch(int level) override;
  const Squares& engineSquares() const override { return pos_.ucpcSquares; }
  int engineSide() const override { return pos_.sdPlayer; }

  Position pos_;
  AlphaBetaSearch<Position> search_;
};

// Over the hashed position and the transposition-table search.
class ChessManagerTT final : public ChessPlay {
 public:
  // Level 2 is the engine's own two plies within three seconds.
  static constexpr std::array<LevelSetting, 4> kLevels = {{{1, 1000}, {2, 3000}, {3, 3000}, {4, 3000}}};
  // Records kept free in the move list for the search's moves and passes.
  static constexpr int kSearchReserve = 16;
  ChessManagerTT(MillisecondClock clock, RandomRange random, SearchLog log = {});
  const HashedPosition& position() const { return pos_; }
  HashSearch& search() { return search_; }
  // The plain driver on this position: alpha-beta to the level's depth within 1 s.
  int SearchMain();

 private:
  void engineReset() override { pos_.Startup(); }
  bool engineLegal(int mv) const override { return pos_.LegalMove(mv); }
  bool engineMake(int mv) override;
  void engineUndo(int) override { pos_.UndoMakeMove(); }
  int engineUndoable() const override { return pos_.nMoveNum - 1; }
  bool engineMated() override;
  int engineSearch(int level) override;
  const Squares& engineSquares() const override { return pos_.ucpcSquares; }
  int engineSide() const override { return pos_.sdPlayer; }

  HashedPosition pos_;
  HashSearch search_;
  AlphaBetaSearch<HashedPosition> plain_;
};

}  // namespace xiangqi
