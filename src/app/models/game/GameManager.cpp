/*
 * Runs an army-chess match session against the game server, from opening to settlement. Status
 * drives it: play ends by moving 1 to 2 through one guarded function, a settlement reply moves 2
 * to 3, and a match stuck at 2 is settled again on room entry, reconnect or login. The board's
 * events come back through a bridge that forwards them and turns its end-of-play event into that
 * same ending. Two waiting flags keep one open and one settle request in flight at a time, and a
 * generation counter cancels a delayed time-out loss that no longer applies.
 */
#include "src/app/models/game/GameManager.h"

#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameLog.h"
#include "src/app/models/game/GameOperator.h"

namespace game {

namespace {

using json = nlohmann::ordered_json;

// Reads a number without throwing: a non-object record, a missing key or a non-numeric value gives
// the fallback. Floats lose their fraction, so 3.9 becomes 3. The range test comes before the cast
// because converting an out-of-range double to int is undefined; NaN fails both comparisons and
// also gives the fallback.
int int_of(const json& record, const char* key, int fallback) {
  if (!record.is_object()) return fallback;
  auto it = record.find(key);
  if (it == record.end() || !it->is_number()) return fallback;
  if (!it->is_number_float()) return it->get<int>();
  // A table's float beyond an int is no whole number of ours.
  const double d = it->get<double>();
  return d > -2147483648.0 && d < 2147483648.0 ? static_cast<int>(d) : fallback;
}

// Returns a copy, or null for a missing key. The lookup uses find because operator[] on a const
// json needs the key to exist.
json value_of(const json& record, const char* key) {
  if (!record.is_object()) return nullptr;
  auto it = record.find(key);
  return it == record.end() ? json(nullptr) : *it;
}

}  // namespace

// The manager as the board sees it: the session the rules read, and the bus the board's events
// leave through, so the manager learns of the end of play by the rules with or without a
// match screen.
class GameManager::SessionBridge final : public IGameSession, public IGameBus {
 public:
  explicit SessionBridge(GameManager& mgr) : mgr_(mgr) {}

  std::optional<int> get_game_move_num() override { return mgr_.gameData_.moveNum; }
  int getMatchTotal() override { return mgr_.matchTotal_.total; }
  void setGameStatus(int status) override { mgr_.gameData_.gameStatus = status; }
  std::optional<std::vector<int>> pack_complace_map_data(int index, int color) override {
    return mgr_.complace_.pack_complace_map_data(index, color);
  }

  void send(const std::string& name, const json& payload) override {
    // Listeners get the event before the match is settled, so when they handle "stop_game" the
    // status is not yet moved on by this call. A payload without a numeric win_state counts as a
    // loss.
    mgr_.broadcast(name, payload);
    if (name == "stop_game") mgr_.end_play(int_of(payload, "win_state", GameConst::LOSS_RESULT), SettleReason::kRules);
  }

 private:
  GameManager& mgr_;
};

// The initialisers follow the declaration order of the members: the bridge must exist before the
// board, which receives it as both session and bus, and the board before the deployments, which
// keep its address. The bridge is built from a manager still under construction, so its
// constructor may only store the reference.
GameManager::GameManager(GameServices board, GameSessionServices session, FileReader reader)
    : boardServices_(board),
      services_(session),
      reader_(std::move(reader)),
      bridge_(std::make_unique<SessionBridge>(*this)),
      board_(GameServices{bridge_.get(), board.random, board.dayStore, board.rewards, bridge_.get()}),
      complace_(&board_, session.store) {}

GameManager::~GameManager() = default;

void GameManager::init() {
  tieAgreeCfg_ =
      services_.params ? services_.params->getClientParam("tiecfg", "agree", json::object()) : json::object();
  if (!tieAgreeCfg_.is_object()) tieAgreeCfg_ = json::object();
  quickAi_ = services_.params && services_.params->getBoolValue("quickAi");
  foolAi_ = services_.params && services_.params->getBoolValue("foolAi");

  // A missing or unsound setting leaves a board without cells; the manager still stands.
  board_.initialize(GameOperator::load_json_file("game_setting", reader_));
  // Comes after the board is set up, since the deployments take their camps from its geometry.
  complace_.initialize();

  matchTotal_ = {};
  gameData_ = {};
  settleHis_.clear();
  bPlayColorAct_ = false;
  enemyUserData_ = json::object();
  requestOpenMatching_ = false;
  requestCompleteMatching_ = false;
  firstLoginSeen_ = false;
  // Bumped rather than reset to zero: a timer started earlier still holds the old number and must
  // not match again.
  ++timeOutGeneration_;
}

void GameManager::toast(const std::string& text) const {
  if (services_.toast) services_.toast->addToast(text);
}

void GameManager::broadcast(const std::string& name, const json& payload) const {
  if (boardServices_.bus) boardServices_.bus->send(name, payload);
}

void GameManager::exitGame() {
  gameData_.gameStatus = 0;
  ++timeOutGeneration_;
}

// ---------------------------------------------------------------------------------------------
// Rooms and openings

void GameManager::enterRoom(const json& roomId) {
  if (gameData_.gameStatus == 2) {
    // An unsettled match blocks the new room. The flag read on the next line tells the two cases
    // apart: set means a settlement is on its way, now or from before; clear means the request
    // could not be sent.
    requestCompleteMatch(gameData_.gameResult, SettleReason::kResettle);
    toast(std::string(requestCompleteMatching_ ? kSettleWaitingToast : kSettleOfflineToast));
    return;
  }
  gameData_.roomId = roomId;
  broadcast("event_enter_room", {{"code", 200}});
}

void GameManager::requestOpenMatch() {
  if (requestOpenMatching_) return;
  if (gameData_.gameStatus == 1 || gameData_.gameStatus == 2) {
#if !JUNQI_IS_RELEASE
    game_log(LogLevel::Debug, "MANAGER",
                gameData_.gameStatus == 1 ? "牌局尚未结束！！ 无法重开局" : "牌局已结束，但是尚未结算，不允许开局");
#endif
    return;
  }
  if (!services_.server) return;
  // The callback holds only a weak pointer, so it can test whether the manager still exists before
  // it touches any member. The check has to come first, because the captured this may dangle by
  // then.
  std::weak_ptr<bool> alive = alive_;
  const bool sent = services_.server->sendGameServer(
      {{"room_id", gameData_.roomId}},
      [this, alive](const ServerReply& reply) {
        if (!alive.expired()) responseOpenMatch(reply);
      },
      "RtOpenMatch");
  // Set only when the request really went out; otherwise nothing would clear the flag and each
  // later attempt would return at the top.
  if (sent) requestOpenMatching_ = true;
}

void GameManager::setHeiUserData(json& robot) {
  robot["headId"] = boardServices_.random ? boardServices_.random->uniform(1, 6) : 1;
  const int level = int_of(robot, "level", 0);
  const auto row = services_.user ? services_.user->getLevelData(level) : std::nullopt;
  // Without a level row that carries "dw", whatever value the server sent stays in place.
  if (row && row->is_object() && row->contains("dw")) robot["dw"] = (*row)["dw"];
}

void GameManager::responseOpenMatch(const ServerReply& reply) {
  requestOpenMatching_ = false;
  if (reply.code != 200) {
    toast("开局失败(code = " + std::to_string(reply.code) + ")");
    return;
  }
  json data = reply.data.is_object() ? reply.data : json::object();
  gameData_.matchId = value_of(data, "match_id");
  // Indexing a missing key inserts null, which is no object either, so absent and malformed
  // opponent data both become an empty object that can be filled in.
  if (!data["robot_data"].is_object()) data["robot_data"] = json::object();
  setHeiUserData(data["robot_data"]);
  if (services_.scene) services_.scene->startMatching();
  broadcast("responseOpenMatch", {{"data", data}, {"code", 200}});
}

// ---------------------------------------------------------------------------------------------
// Settlement

void GameManager::requestCompleteMatch(int result, int reason) {
  // While a settlement waits for its reply, a second one is dropped before it reaches the history.
  if (requestCompleteMatching_) return;
  // A settled match (or none at all) is not settled again.
  if (!is_play_game()) {
    game_log(LogLevel::Info, "MANAGER", "no match to settle; request dropped");
    return;
  }
  // Recorded before sending, so the history also holds attempts that never left the device. One
  // match can appear several times, for example first with reason 1 and later with -9.
  settleHis_.push_back(
      {gameData_.matchId, gameData_.roomId, services_.clock ? services_.clock->GetCurrentTime() : 0, result, reason});
  if (!services_.server) return;
  std::weak_ptr<bool> alive = alive_;
  const bool sent = services_.server->sendGameServer(
      {{"result", result}, {"match_id", gameData_.matchId}, {"reason", reason}},
      [this, alive, result, reason](const ServerReply& reply) {
        if (!alive.expired()) responseCompleteMatch(reply, result, reason);
      },
      "RtCompleteMatch");
  if (sent) requestCompleteMatching_ = true;
}

void GameManager::responseCompleteMatch(const ServerReply& reply, int result, int reason) {
  requestCompleteMatching_ = false;
  json data = reply.data.is_object() ? reply.data : json::object();
  // The result and reason come from the request, overwriting any the reply carries, so listeners
  // see what was actually settled.
  data["result"] = result;
  data["reason"] = reason;
  if (reply.code == 200) {
    gameData_.gameStatus = 3;
    const json user = services_.user ? services_.user->getUserData() : json::object();
    // The level, "dw" and experience are copied before the user update below; taken afterwards,
    // they could no longer show the state before this match.
    data["prepData"] = {
        {"level", value_of(user, "level")}, {"dw", value_of(user, "dw")}, {"exp", value_of(user, "exp")}};
    if (services_.user) services_.user->updUserProperty(data);
    // A total missing from the reply keeps its present value.
    matchTotal_.total = int_of(data, "match_total", matchTotal_.total);
    matchTotal_.winTotal = int_of(data, "match_win_total", matchTotal_.winTotal);
    matchTotal_.loseTotal = int_of(data, "match_lose_total", matchTotal_.loseTotal);
    matchTotal_.tieTotal = int_of(data, "match_tie_total", matchTotal_.tieTotal);
    // Only positive reasons count for the daily tasks: an end by the rules (1) or an agreed draw
    // (10) does, while leaving (-2) or a repeated settlement (-9) does not.
    if (reason > 0 && services_.tasks) {
      services_.tasks->increaseDailyTaskData(kCompMatch);
      if (result == GameConst::WIN_RESULT) services_.tasks->increaseDailyTaskData(kWinMatch);
    }
  } else if (reply.code == 110) {
    // This code also closes the match, but leaves totals, user data and tasks untouched. Any other
    // failure keeps the status, so a match at 2 can still be settled later.
    gameData_.gameStatus = 3;
  } else {
    toast("结算处理错误(code=" + std::to_string(reply.code) + ")");
  }
  broadcast("responseCompleteMatch", {{"data", data}, {"code", reply.code}});
}

void GameManager::end_play(int result, int reason) {
  // Makes the first end win. A second cause arriving for the same match finds status 2 and cannot
  // replace the stored result.
  if (gameData_.gameStatus != 1) return;
  // Status and result are stored before the request goes out, so if sending fails the retry paths
  // still find 2 and know which result to send.
  gameData_.gameStatus = 2;
  gameData_.gameResult = result;
  board_.set_play_ended(true);
  ++timeOutGeneration_;
  if (services_.scene) services_.scene->stopTurns();
  requestCompleteMatch(result, reason);
}

void GameManager::calcGameResultWith(const GameResultRecord& record) { end_play(record.result, record.status); }

// ---------------------------------------------------------------------------------------------
// The player's ways out of a match

void GameManager::tieRequest() {
  if (!in_play()) return;
  const auto moveNum = gameData_.moveNum;
  if (!moveNum || *moveNum < 20) {
    toast("20步之内，不可求和");
    return;
  }
  // The setting counts pairs of actions.
  const int lo = 2 * int_of(tieAgreeCfg_, "min_count", 0);
  // With min_count 10 and max_count 30 the bounds are 20 and 60. At 61 actions the draw is
  // accepted outright; at 40 it is accepted if the random number is 39 or less; at 20 it is
  // refused, as no number from 20 up is below 20. Without a random source, the range up to the
  // upper bound always refuses.
  const int hi = 2 * int_of(tieAgreeCfg_, "max_count", 9999);
  bool accepted = false;
  if (*moveNum >= lo) {
    if (*moveNum > hi)
      accepted = true;
    else
      accepted = (boardServices_.random ? boardServices_.random->uniform(lo, hi) : hi) < *moveNum;
  }
  if (!accepted) {
    toast("对手不同意求和");
    return;
  }
  toast("对手同意求和");
  calcGameResultWith({GameConst::PEACE_RESULT, SettleReason::kTie});
}

void GameManager::didUserDrop() {
  if (in_play()) end_play(GameConst::LOSS_RESULT, SettleReason::kDrop);
}

void GameManager::didUserLeaveTable() {
  if (in_play()) end_play(GameConst::LOSS_RESULT, SettleReason::kLeaveTable);
}

void GameManager::didUserTimeOut() {
  // The status stays 1 during the delay so that the later ending is still accepted, while the
  // board's ended flag makes draw offers, resignation and leaving do nothing meanwhile.
  if (!in_play()) return;
  // Play stops at once; the loss is settled half a second later.
  board_.set_play_ended(true);
  if (services_.scene) services_.scene->stopTurns();
  if (!services_.timer) return;
  std::weak_ptr<bool> alive = alive_;
  const int generation = timeOutGeneration_;
  services_.timer->performWithDelay(0.5, [this, alive, generation] {
    // A changed generation means the match was ended, left or reset during the half second, so
    // this loss belongs to a state that is gone.
    if (alive.expired() || generation != timeOutGeneration_) return;
    end_play(GameConst::LOSS_RESULT, SettleReason::kTimeOut);
  });
}

// ---------------------------------------------------------------------------------------------
// Login and socket

bool GameManager::setMatchData(const json& match) {
  const json record = match.is_object() ? match : json::object();
  matchTotal_ = {int_of(record, "match_total", 0), int_of(record, "match_win_total", 0),
                 int_of(record, "match_lose_total", 0), int_of(record, "match_tie_total", 0)};
  // Both ids must be in place before the branches below, because a settlement sent from there
  // carries the match id.
  gameData_.matchId = value_of(record, "match_id");
  gameData_.roomId = value_of(record, "room_id");
  bool resume = false;
  if (int_of(record, "match_status", 0) == 1) {
    // Only the first record since creation is treated this way. On a later login with the match
    // still open, local status 1 returns true to resume play, status 2 sends the stored result
    // again, and other values change nothing.
    if (!firstLoginSeen_) {
      // Held open from an earlier run: lost. Marked ended so a failed settlement is retried.
      gameData_.gameStatus = 2;
      gameData_.gameResult = GameConst::LOSS_RESULT;
      requestCompleteMatch(GameConst::LOSS_RESULT, SettleReason::kOpenAtFirstLogin);
    } else if (gameData_.gameStatus == 1) {
      resume = true;
    } else if (gameData_.gameStatus == 2) {
      requestCompleteMatch(gameData_.gameResult, SettleReason::kResettle);
    }
  } else {
    gameData_.gameStatus = 0;
    gameData_.gameResult = 0;
  }
  firstLoginSeen_ = true;
  return resume;
}

void GameManager::didDisconnectedSocket() {
  // Releases both waiting flags; one left set would make later open or settle requests return at
  // once after the connection is back.
  requestOpenMatching_ = false;
  requestCompleteMatching_ = false;
}

void GameManager::didReconnectSocket() {
  if (gameData_.gameStatus == 2) requestCompleteMatch(gameData_.gameResult, SettleReason::kResettle);
}

void GameManager::onPublishSurpassInfo(const json& data) { broadcast("e_on_surpass_info", {{"data", data}}); }

// ---------------------------------------------------------------------------------------------
// Undo

bool GameManager::didMatchScreenExit() { return GameOperator::resolve_moving_chess(board_); }

RegretResult GameManager::revoteChess(IRegretView* view) {
  if (gameData_.gameStatus != 1) return RegretResult::PlayEnded;
  return regret_chess(board_, view);
}

}  // namespace game
