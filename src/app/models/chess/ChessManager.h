#pragma once
// The table-game manager: the Chinese-chess game against the computer and the rummy card table,
// joined to the game's bus, socket, toasts, player record and a state file of its own
// ("zq_gm" + server path + ".data"). No screen of the game opens these tables; the registry
// hands the manager out through a getter of its own, apart from the army-chess manager.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/models/chess/xiangqi/ChessPlay.h"
#include "src/app/models/user/PlayerManagerBase.h"

namespace app {

class GameState;

struct ChessManagerServices : PlayerServices {
  // The chess search's clock in milliseconds; empty: the director's stepped time.
  xiangqi::MillisecondClock searchClock;
  // The card table's random source; empty: one seeded from the device.
  std::function<int(int lo, int hi)> uniform;
  // The state file's full path; empty: the writable folder's "zq_gm" + server path + ".data".
  std::string statePath;
};

class ChessManager : public PlayerManagerBase,
                     private xiangqi::ChessListener,
                     private rummy::IRummyHost,
                     private rummy::IRummyRandom,
                     private rummy::IRummyClock {
 public:
  static constexpr double kSaveDelay = 0.1;

  explicit ChessManager(ChessManagerServices services = {});
  ~ChessManager() override;

  std::string msgTargetName() const override { return "ChessManager"; }

  void init() override;
  void initConfig() override;
  void clear() override;
  void initPublishListener() override { publisherArr_.clear(); }
  void didDisconnectedSocket() override { table_->didDisconnectedSocket(); }

  static std::string stateFileName(std::string_view srvPath);
  const std::string& getGameStatePath() const { return statePath_; }
  bool flushState();

  // ---- Chinese chess ----
  xiangqi::ChessPlay& chess() { return *chess_; }
  const xiangqi::GameRecord& getGameData() const { return chess_->getGameData(); }
  int getMyQi() const { return chess_->getMyQi(); }
  const std::vector<xiangqi::ChessConfigRow>& getChessDatas() const { return chess_->getChessDatas(); }
  std::vector<xiangqi::GridCell> getCanMove(const xiangqi::Grid& grid, int row, int col) const {
    return chess_->getCanMove(grid, row, col);
  }
  bool moveChess(int r1, int c1, int r2, int c2) { return chess_->moveChess(r1, c1, r2, c2); }
  bool startAiDoing() { return chess_->startAiDoing(); }
  bool aiDoing() { return chess_->aiDoing(); }
  bool revoteChess() { return chess_->revoteChess(); }
  int chgAiLevel() { return chess_->chgAiLevel(); }
  void resetGameData() { chess_->resetGameData(); }
  static bool judgeWin(const xiangqi::Grid& grid) { return xiangqi::ChessPlay::judgeWin(grid); }
  // Keeps the match's "match_id" in the game record; false: no game is restored from it.
  bool setMatchData(const Value& match);
  bool getFirstFetchData() const { return firstFetchData_; }
  // The table layer's computer delay, in tenths of a second.
  static int getAiThinkTime() { return 10; }

  // ---- The card table ----
  rummy::RummyTable& table() { return *table_; }
  rummy::TableData& getTableData() { return table_->getTableData(); }
  void startTable(int reason) { table_->startTable(reason); }
  void requestOpenMatch() { table_->requestOpenMatch(); }
  void leaveTable() { table_->leaveTable(); }
  void exitGame() { table_->exitGame(); }
  std::int64_t getDropLostCash() const { return table_->getDropLostCash(); }
  void stopAllHandles() { table_->stopAllHandles(); }
  // Rooms and the table frame's other steps that this table does not act on.
  void restoreGame(const Value& = nullptr) {}
  void enterRoom(const Value& = nullptr) {}
  void dropGame(const Value& = nullptr) {}
  void switchTable(const Value& = nullptr) {}
  void requestEnterRoom(const Value& = nullptr) {}
  void responseEnterRoom(const Value& = nullptr) {}
  std::optional<std::int64_t> getNextUserId() const { return std::nullopt; }
  // No operation fills it: the grid game's card list stays empty.
  const Value& getCardDatas() const { return cardDatas_; }
  const std::vector<rummy::SettleEntry>& getSettleHis() const { return table_->getSettleHis(); }
  // The display amount credited to a computer seat at this run's tables.
  std::int64_t computerAmount(std::int64_t userId) const;

  // ---- Shared ----
  Value getValueForKey(const std::string& key, const Value& fallback = nullptr) const {
    return table_->getValueForKey(key, fallback);
  }
  void setValueForKey(const std::string& key, const Value& value) { table_->setValueForKey(key, value); }
  void clearLocalData();
  std::int64_t getEnterHomeTime() const { return enterHomeTime_; }
  void setEnterHomeTime(std::int64_t time) { enterHomeTime_ = time; }
  bool checkNetwork() const;
  // A data literal of the online switches' kind, read as data only; nothing when it does not read.
  static std::optional<Value> getLuaTable(std::string_view text);

 private:
  void initGameState();

  // xiangqi::ChessListener
  void onMoveChess(const xiangqi::MoveReport& report) override;
  void onRevoteChess(const xiangqi::RevoteReport& report) override;
  void log(const std::string& line) override;
  // rummy::IRummyHost
  void send(const std::string& name, const rummy::Json& payload) override;
  void toast(const std::string& text) override;
  bool sendGameServer(const std::string& name, const rummy::Json& data, Reply reply) override;
  rummy::SeatRecord myself() override;
  std::vector<rummy::SeatRecord> computerPlayers(int count) override;
  void updUserProperty(const rummy::Json& model) override;
  void creditComputer(std::int64_t userId, std::int64_t amount, bool cash) override;
  void saveState(const rummy::Json& table) override;
  // rummy::IRummyRandom, rummy::IRummyClock
  int uniform(int lo, int hi) override;
  std::int64_t now() override { return PlayerManagerBase::now(); }

  ChessManagerServices extra_;
  std::unique_ptr<xiangqi::ChessPlay> chess_;
  std::unique_ptr<rummy::RummyTable> table_;
  std::unique_ptr<GameState> state_;
  std::string statePath_;
  Value stateRecord_ = Value::object();
  std::mt19937 engine_;
  std::map<std::int64_t, std::int64_t> computerAmounts_;
  std::int64_t enterHomeTime_ = 0;
  Value cardDatas_ = Value::array();
  bool firstFetchData_ = false;
  int netStatus_ = 1;  // "didChangeNetworkStatus"; 0 is not reachable
};

// The registry's table-game manager, made and initialised on first use.
ChessManager& getChessManager();
void installChessManager(Manager& registry, ChessManagerServices services = {});

}  // namespace app
