// The card table's seats and its match with the game server: opening, settling, leaving,
// the upload, the player's time-out and the state file.
#include <algorithm>
#include <cmath>

#include "src/app/models/chess/rummy/RummyState.h"
#include "src/app/models/chess/rummy/RummyTable.h"

namespace rummy {

namespace {

// Stands in for a drop cost of zero when startTable settles an open match. It is an amount, so it
// is divided by the stake to give points.
constexpr int kFixedDropCost = 20;

// Whole scores go out as whole numbers; the fixed drop cost over a stake may not be one.
Json scoreJson(double score) {
  // The bound lies just under 2^53 (about 9.007e15), so a score that passes converts to an integer
  // exactly and within range. A NaN fails the equality and an infinity fails the bound, so both
  // stay doubles and never reach the cast.
  const double whole = std::round(score);
  if (whole == score && std::abs(score) < 9.0e15) return Json(static_cast<std::int64_t>(whole));
  return Json(score);
}

}  // namespace

RummyTable::RummyTable(IRummyHost& host, IRummyRandom& random, IRummyClock& clock)
    : host_(host), random_(random), clock_(clock) {}

// The pointer aims into the players vector, so it must not be kept across startTable, which clears
// and refills the seats.
Player* RummyTable::player(std::int64_t userId) {
  for (Player& p : tableData_.players) {
    if (p.userId == userId) return &p;
  }
  return nullptr;
}

const Player* RummyTable::player(std::int64_t userId) const {
  // Casting const away is sound here because the other overload only reads the seats.
  return const_cast<RummyTable*>(this)->player(userId);
}

bool RummyTable::setStressTesting(bool on) {
#ifdef JUNQI_RUMMY_STRESS_TEST
  // Canned success replies never stand in for a settlement of cash.
  if (on && tableData_.betType == kBetCash) return false;
  stress_ = on;
  return true;
#else
  // Without the stress build the switch is permanently off: asking for off succeeds, asking for on
  // reports false.
  return !on;
#endif
}

void RummyTable::refuse(const char* action, std::int64_t userId) {
  host_.log(std::string("rummy: ") + action + " refused for " + std::to_string(userId) + " (status " +
            std::to_string(tableData_.gameStatus) + ", waiting for " + std::to_string(tableData_.waitUserId) + " to " +
            std::to_string(tableData_.waitAct) + ")");
}

// Reads a whole number from the open-match reply. A missing key or a value of another type gives
// 0, and the clamp to a million either way comes before the narrowing to int, so a huge value
// cannot wrap.
int RummyTable::matchInt(const char* key) const {
  const auto it = tableData_.matchData.find(key);
  if (it == tableData_.matchData.end() || !it->is_number_integer()) return 0;
  const auto v = it->get<std::int64_t>();
  return static_cast<int>(std::clamp<std::int64_t>(v, -1000000, 1000000));
}

// Applies the stake and then takes off the house share, multiplying before the single division so
// only one rounding happens. With 15 points, base 3 and rentRate 250, keep is 9750 and gross
// 438750, which gives 43; for -15 points the result is -44.
std::int64_t RummyTable::gain(std::int64_t points) const {
  const std::int64_t keep = kBasisPoints - std::clamp(tableData_.rentRate, 0, kBasisPoints);
  const std::int64_t gross = points * tableData_.base * keep;
  // Floor, also for a negative amount.
  return gross >= 0 ? gross / kBasisPoints : -((-gross + kBasisPoints - 1) / kBasisPoints);
}

// Hands out a copy of the hand. An unknown user gives nullopt, which differs from a seated player
// with no cards.
std::optional<CardIds> RummyTable::getUserCards(std::int64_t userId) const {
  const Player* p = player(userId);
  if (!p) return std::nullopt;
  return p->cards;
}

bool RummyTable::isCanFinish(std::int64_t userId) const {
  const Player* p = player(userId);
  return p && rummy::isCanFinish(deck_, p->cardGroups);
}

// ---- Table and match ----

void RummyTable::startTable(int reason) {
  // A match still open is settled first and nobody is seated in this call. Seating needs a later
  // call, after responseCompleteMatch has moved matchStatus to 2.
  if (tableData_.matchStatus == 1) {
    std::int64_t cost = getDropLostCash();
    double score = 0;
    if (cost == 0) {
      // The flag is added to the caller's reason, so 2 becomes 102 and still shows why the match
      // ended.
      reason += SettleReason::fixedDropCost;
      // Real division keeps the fraction: a stake of 8 gives 2.5 points. The floor of 1 guards
      // against a zero stake.
      score = static_cast<double>(kFixedDropCost) / static_cast<double>(std::max<std::int64_t>(tableData_.base, 1));
    } else {
      score = static_cast<double>(cost / std::max<std::int64_t>(tableData_.base, 1));
    }
    requestCompleteMatch(0, score, reason);
    return;
  }
  tableData_.tableId = random_.uniform(10, 99);
  const SeatRecord me = host_.myself();
  // isComputer, backGame and timeOut all tell the own seat by this id, so it is set before any of
  // them can matter for the new table.
  myUserId_ = me.userId;
  tableData_.players.clear();
  Player mine;
  mine.seatId = 1;
  mine.userId = me.userId;
  mine.name = me.name;
  mine.autoPlay = stress_;
  tableData_.players.push_back(mine);
  for (const SeatRecord& r : host_.computerPlayers(tableData_.pCount)) {
    Player p;
    p.seatId = r.seatId;
    p.userId = r.userId;
    p.name = r.name;
    p.autoPlay = true;
    tableData_.players.push_back(p);
  }
  for (Player& p : tableData_.players) {
    p.firster = p.dropped = p.timeout = false;
    p.cards.clear();
    p.cardGroups = CardGroups{};
  }
  tableData_.startTp = clock_.now() + 1;
  tableData_.fstUserId = 0;
  host_.send("event_start_table", Json::object());
}

void RummyTable::requestOpenMatch() {
  if (requestOpenMatching_) return;
  if (tableData_.gameStatus != GameStatus::none) {
    refuse("open match", myUserId_);
    return;
  }
  // Set before the request goes out, because responseOpenMatch may run inside the send and either
  // starts the deal or returns the status to none. Setting it afterwards would overwrite that
  // outcome.
  tableData_.gameStatus = GameStatus::opening;
  const Json data{{"room_type", tableData_.roomType}};
#ifdef JUNQI_RUMMY_STRESS_TEST
  if (stressAnswers()) {
    responseOpenMatch(200, Json{{"match_status", 1}, {"rt_type", 2}, {"win_rt_round", 40}, {"match_id", gameCount_}});
    return;
  }
#endif
  // Marked before sending: a reply may arrive inside the call.
  requestOpenMatching_ = true;
  const bool sent = host_.sendGameServer("RummyRtOpenMatch", data,
                                         [this](int code, const Json& model) { responseOpenMatch(code, model); });
  if (!sent) requestOpenMatching_ = false;
}

void RummyTable::responseOpenMatch(int code, const Json& model) {
  requestOpenMatching_ = false;
  if (code == 200) {
    ++gameCount_;
    // Anything but an object is replaced by an empty one, so later key lookups such as matchInt
    // find nothing instead of failing.
    tableData_.matchData = model.is_object() ? model : Json::object();
    const auto id = tableData_.matchData.find("match_id");
    tableData_.matchId = id != tableData_.matchData.end() && id->is_number_integer() ? id->get<std::int64_t>() : 0;
    // The deal starts before the reply event below is sent, so its listeners see a table already
    // in play.
    startGame();
  } else {
    tableData_.gameStatus = GameStatus::none;
    host_.toast("Open match error(code = " + std::to_string(code) + ")");
  }
  host_.send("responseRummyOpenMatch", Json{{"data", model}, {"code", code}});
}

void RummyTable::requestCompleteMatch(int isWin, double score, int reason) {
  if (requestCompleteMatching_) return;
  // The history records the attempt, not the server's acceptance: the entry is added before
  // sending, and a retry after an error adds another.
  settleHis_.push_back(SettleEntry{tableData_.matchId, tableData_.roomType, tableData_.betType, clock_.now(), isWin,
                                   tableData_.curRound, score, reason});
  const Json data{{"is_win", isWin}, {"match_id", tableData_.matchId}, {"score", scoreJson(score)}, {"reason", reason}};
#ifdef JUNQI_RUMMY_STRESS_TEST
  if (stressAnswers()) {
    responseCompleteMatch(200, Json{{"match_status", 2}});
    return;
  }
#endif
  requestCompleteMatching_ = true;
  const bool sent = host_.sendGameServer("RummyRtCompleteMatch", data, [this](int code, const Json& model) {
    responseCompleteMatch(code, model);
  });
  if (!sent) requestCompleteMatching_ = false;
}

void RummyTable::responseCompleteMatch(int code, const Json& model) {
  requestCompleteMatching_ = false;
  if (code == 200) {
    tableData_.matchStatus = 2;
    host_.updUserProperty(model);
  } else if (code == 110) {
    // Code 110 also closes the match, but without updating the user's properties. Other codes
    // leave matchStatus alone, so the next startTable settles again.
    tableData_.matchStatus = 2;
  } else {
    host_.toast("Match Declare error, retry later.(code=" + std::to_string(code) + ")");
  }
  host_.send("responseRummyCompleteMatch", Json{{"data", model}, {"code", code}});
}

void RummyTable::requestUpload(std::int64_t gold, int level) {
  const Json data{{"player", {{"gold", gold}, {"level", level}}}, {"cliExt", Json::object()}};
  host_.sendGameServer("Upload", data, [this](int code, const Json& model) {
    if (code == 200) {
      // Only a successful upload moves the time, in memory and in the state file; the event goes
      // out for either result.
      uploadTp_ = clock_.now();
      setValueForKey(kUploadSuccessKey, uploadTp_);
    }
    host_.send("responseUpload", Json{{"data", model}, {"code", code}});
  });
}

void RummyTable::leaveTable() {
  // The cost is worked out and sent before exitGame resets the status. Unlike startTable, a zero
  // cost is sent as a score of 0 with no fixed charge, and leaving does not wait for the reply.
  requestCompleteMatch(0, static_cast<double>(getDropLostCash() / std::max<std::int64_t>(tableData_.base, 1)),
                       SettleReason::leftTable);
  exitGame();
}

void RummyTable::exitGame() {
  // With the status back at none, requestOpenMatch is accepted again. The seats and match data
  // stay until they are replaced.
  tableData_.gameStatus = GameStatus::none;
  stopAllHandles();
}

void RummyTable::stopAllHandles() {
  confirmHandle_.reset();
  startTableHandle_.reset();
}

void RummyTable::finishGame() { tableData_.gameStatus = GameStatus::finishing; }

void RummyTable::backGame() {
  if (Player* me = player(myUserId_)) {
    me->timeout = false;
    // Undoes timeOut, except that a stress run keeps the own seat playing automatically.
    me->autoPlay = stress_;
  }
  host_.send("event_back_game", Json::object());
}

void RummyTable::timeOut() {
  Player* me = player(myUserId_);
  // Outside play and the finishing stage there is no turn to take over, so a late time-out changes
  // nothing.
  if (!me || (tableData_.gameStatus != GameStatus::playing && tableData_.gameStatus != GameStatus::finishing)) return;
  // Nothing else plays for a player who has gone: the table would wait for ever.
  me->timeout = true;
  setAutoPlay(myUserId_, true);
}

void RummyTable::confirmFirst() {
  // With no seats the upper bound of the draw below would be -1.
  if (tableData_.players.empty()) return;
  const int i = random_.uniform(0, static_cast<int>(tableData_.players.size()) - 1);
  tableData_.fstUserId = tableData_.players[static_cast<std::size_t>(i)].userId;
  host_.send("event_confirm_first", Json{{"fstUserId", tableData_.fstUserId}});
}

void RummyTable::didDisconnectedSocket() {
  // A reply lost with the connection would never clear these flags, and each later request would
  // return at its first check.
  requestOpenMatching_ = false;
  requestCompleteMatching_ = false;
}

// ---- State file ----

void RummyTable::initGameState(const std::optional<std::string>& stored) {
  std::optional<Json> table = stored ? parseStateTable(*stored) : std::nullopt;
  // Absent, unreadable and empty files are treated alike: a fresh table is saved at once, so a
  // file exists from then on.
  if (!table || table->empty()) {
    state_ = Json::object();
    host_.saveState(state_);
    return;
  }
  state_ = std::move(*table);
}

Json RummyTable::getValueForKey(const std::string& key, const Json& fallback) const {
  const auto it = state_.find(key);
  // A stored null counts as absent, so the caller's fallback is returned for it.
  return it == state_.end() || it->is_null() ? fallback : *it;
}

void RummyTable::setValueForKey(const std::string& key, const Json& value) {
  const auto it = state_.find(key);
  // An unchanged plain value skips the write to disk. Arrays and objects are not compared and are
  // saved each time.
  if (!value.is_structured() && it != state_.end() && *it == value) return;
  state_[key] = value;
  host_.saveState(state_);
}

void RummyTable::clearLocalData() {
  initLocalData();
  host_.saveState(state_);
}

void RummyTable::saveGame() {
  // The snapshot holds the time, round, stake and status only; hands and piles are not in it, so
  // it cannot resume a deal.
  setValueForKey(kGameDataKey,
                 toJson(GameRecord{clock_.now(), tableData_.curRound, tableData_.base, tableData_.gameStatus}));
}

}  // namespace rummy
