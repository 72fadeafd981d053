#pragma once
// The one object through which the game reaches an army-chess match: it owns the board and the
// saved deployments, keeps the game data of the current match and the player's match totals,
// and carries the match session with the game server (open, settle, draw offer, resignation,
// time-out, leaving, the login match record) and the undo entry.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/models/game/GameChessBoard.h"
#include "src/app/models/game/GameComplace.h"
#include "src/app/models/game/GameRegret.h"
#include "src/app/models/game/GameServices.h"
#include "src/app/models/game/GameSessionServices.h"
#include "src/app/models/game/GameSetting.h"

namespace game {

// The game data of the current match. It survives scene changes and re-logins. The mode is the
// board's (getGameMode), so there is one source for it.
struct GameData {
  int gameStatus = 0;  // 0 idle, 1 playing, 2 ended and not settled, 3 settled
  int gameResult = 0;  // the result to settle an unsettled end with
  std::optional<int> diffcultyLevel;
  nlohmann::ordered_json roomId;     // null until entered or given by the login record
  nlohmann::ordered_json matchId;    // null until opened or given by the login record
  std::optional<int> moveNum;        // the match screen's action count
  nlohmann::ordered_json delayData;  // the compensation plan the reward side keeps here
};

struct MatchTotal {
  int total = 0;
  int winTotal = 0;
  int loseTotal = 0;
  int tieTotal = 0;
};

struct SettleRecord {
  nlohmann::ordered_json matchId;
  nlohmann::ordered_json roomId;
  long long time = 0;
  int result = 0;
  int reason = 0;
};

// What ended play, with the result to settle: {result, reason}.
struct GameResultRecord {
  int result = 0;
  int status = 0;
};

// Settlement reasons.
namespace SettleReason {
inline constexpr int kRules = 1;
inline constexpr int kTie = 10;
inline constexpr int kOpenAtFirstLogin = -1;
inline constexpr int kLeaveTable = -2;
inline constexpr int kDrop = -3;
inline constexpr int kTimeOut = -4;
inline constexpr int kResettle = -9;
inline constexpr int kDebug = 999;
}  // namespace SettleReason

class GameManager {
 public:
  // `board` are the services the board works with (its session is the manager itself).
  GameManager(GameServices board, GameSessionServices session, FileReader reader = default_file_reader());
  ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // Creation, once: the draw-offer setting, the board from its setting, the deployments, and
  // every field reset.
  void init();

  // --- game data and plain accessors ---
  GameChessBoard& get_game_chess_board() { return board_; }
  GameComplace& get_game_complace() { return complace_; }
  GameData& getGameData() { return gameData_; }
  MatchTotal& getMatchTotal() { return matchTotal_; }
  void setGameMode(std::string mode) { board_.set_game_mode(std::move(mode)); }
  const std::string& getGameMode() const { return board_.get_game_mode(); }
  void setGameDiffcultyLevel(std::optional<int> level) { gameData_.diffcultyLevel = level; }
  std::optional<int> getGameDiffcultyLevel() const { return gameData_.diffcultyLevel; }
  void setGameStatus(int status) { gameData_.gameStatus = status; }
  int getGameStatus() const { return gameData_.gameStatus; }
  bool is_play_game() const { return gameData_.gameStatus == 1 || gameData_.gameStatus == 2; }
  std::optional<int> get_game_move_num() const { return gameData_.moveNum; }
  void set_play_Color_Act(bool played) { bPlayColorAct_ = played; }
  bool get_play_Color_Act() const { return bPlayColorAct_; }
  void setEnterHomeTime(std::optional<long long> time) { enterHomeTime_ = time; }
  std::optional<long long> getEnterHomeTime() const { return enterHomeTime_; }
  // Leaves the match screen with no match in play; a pending time-out is dropped.
  void exitGame();
  // Marks the current match ended and not settled.
  void finishGame() { gameData_.gameStatus = 2; }
  // The computer's side to move.
  int getCurPlayer() const { return board_.get_cur_side(); }
  // The table games' hooks in their least form.
  std::optional<int> chgAiLevel() const { return gameData_.diffcultyLevel; }
  void setAutoPlay(bool) {}
  bool checkForDelayAmount() const { return false; }
  // Online switches read at creation; nothing in the army-chess game reads them.
  bool isQuickAi() const { return quickAi_; }
  bool isFoolAi() const { return foolAi_; }

  // --- session ---
  const std::vector<SettleRecord>& getSettleHis() const { return settleHis_; }
  void set_enemy_user_data(nlohmann::ordered_json record) { enemyUserData_ = std::move(record); }
  const nlohmann::ordered_json& get_enemy_user_data() const { return enemyUserData_; }
  const nlohmann::ordered_json& getTieAgreeCfg() const { return tieAgreeCfg_; }
  bool isOpenMatchWaiting() const { return requestOpenMatching_; }
  bool isCompleteMatchWaiting() const { return requestCompleteMatching_; }

  static constexpr std::string_view kSettleWaitingToast = "上一牌局尚未完成结算，请等待";
  // A settlement that could not go out is waiting for the connection, not for the server.
  static constexpr std::string_view kSettleOfflineToast = "当前未连接网络或网络异常";

  void enterRoom(const nlohmann::ordered_json& roomId);
  void requestOpenMatch();
  // Low level: sends the settlement (refused while one waits, or when no match is in play).
  void requestCompleteMatch(int result, int reason);
  // Every end of play goes through here: the first end of a match marks it ended with its
  // result, stops the turns and settles; later ends of the same match change nothing.
  void calcGameResultWith(const GameResultRecord& record);
  void tieRequest();
  void didUserDrop();
  void didUserLeaveTable();
  void didUserTimeOut();
  bool setMatchData(const nlohmann::ordered_json& match);
  // The server push of a surpass notice, handed on to the bus.
  void onPublishSurpassInfo(const nlohmann::ordered_json& data);
#if !JUNQI_IS_RELEASE
  // The debug panel's forced win, loss or draw.
  void debugForceResult(int result) { end_play(result, SettleReason::kDebug); }
#endif

  // The match screen went away: a move still in flight is carried out at once, so board, log
  // and turn agree when the match is shown again. Answers whether a move was in flight.
  bool didMatchScreenExit();

  // --- undo ---
  RegretResult revoteChess(IRegretView* view);

  // --- manager-base hooks ---
  void didDisconnectedSocket();
  // The connection is back: a match that ended unsettled is settled now, before a room is
  // entered again.
  void didReconnectSocket();
  void didChangeDay() {}

 private:
  class SessionBridge;

  void responseOpenMatch(const ServerReply& reply);
  void responseCompleteMatch(const ServerReply& reply, int result, int reason);
  void setHeiUserData(nlohmann::ordered_json& robot);
  void toast(const std::string& text) const;
  void broadcast(const std::string& name, const nlohmann::ordered_json& payload) const;
  // True while the match is being played and play has not stopped.
  bool in_play() const { return gameData_.gameStatus == 1 && !board_.is_play_ended(); }
  // The first end of a match (status 1) marks it ended with its result, stops the turns and
  // settles; any later end of the same match does nothing.
  void end_play(int result, int reason);

  GameServices boardServices_;
  GameSessionServices services_;
  FileReader reader_;
  std::unique_ptr<SessionBridge> bridge_;
  GameChessBoard board_;
  GameComplace complace_;

  GameData gameData_;
  MatchTotal matchTotal_;
  bool bPlayColorAct_ = false;
  std::optional<long long> enterHomeTime_;
  nlohmann::ordered_json tieAgreeCfg_ = nlohmann::ordered_json::object();
  std::vector<SettleRecord> settleHis_;
  nlohmann::ordered_json enemyUserData_ = nlohmann::ordered_json::object();
  bool requestOpenMatching_ = false;
  bool requestCompleteMatching_ = false;
  bool firstLoginSeen_ = false;
  bool quickAi_ = false;
  bool foolAi_ = false;
  // Replies and timers that outlive the manager do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // expires with the manager
  // Bumped when a pending time-out must not act any more.
  int timeOutGeneration_ = 0;
};

}  // namespace game
