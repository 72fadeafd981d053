/*
 * Joins a chess game and a rummy table to the game's message bus, socket, player record and save
 * file. Chess reports its moves back through a listener, while the table calls the manager for
 * messages, server requests, seats, random numbers, time and saving. init() loads the saved table
 * first, then the chess configuration, and then resets the chess game. Until init() has run there
 * is no save file, so save requests are dropped and a flush reports success. Table changes are
 * written after a short delay, so clear() and the destructor flush what is still pending.
 */
#include "src/app/models/chess/ChessManager.h"

#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/chess/xiangqi/ChessRecords.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/RecordLiteral.h"
#include "src/app/utils/StoreHost.h"

namespace app {
namespace {

constexpr std::string_view kNetworkStatusEvent = "didChangeNetworkStatus";

// Seconds become whole milliseconds with the fraction cut off: 1.5 s gives 1500.
std::int64_t directorMilliseconds() {
  return static_cast<std::int64_t>(engine::Director::getInstance().getTotalTime() * 1000);
}

}  // namespace

// The base is initialised before the members, so it copies its part of the services before the
// rest are moved into extra_. Changing that to a move in the base call would leave extra_ with
// emptied members.
ChessManager::ChessManager(ChessManagerServices services)
    : PlayerManagerBase(services), extra_(std::move(services)), engine_(std::random_device{}()) {
  xiangqi::MillisecondClock clock = extra_.searchClock ? extra_.searchClock : directorMilliseconds;
  chess_ = std::make_unique<xiangqi::ChessManagerBasic>(std::move(clock),
                                                        [this](const std::string& line) { log(line); });
  chess_->setListener(this);
  // The table is handed this object three times, once per interface. The bases are private, so
  // these conversions work only inside the class.
  table_ = std::make_unique<rummy::RummyTable>(static_cast<rummy::IRummyHost&>(*this),
                                               static_cast<rummy::IRummyRandom&>(*this),
                                               static_cast<rummy::IRummyClock&>(*this));
}

ChessManager::~ChessManager() {
  // The listener is taken off first, so that chess cannot report to a manager whose members are
  // already being destroyed.
  chess_->setListener(nullptr);
  if (state_) state_->flush();
}

// The first five characters of the player store's name give way to "zq_gm". A name shorter than
// five characters would make substr throw.
std::string ChessManager::stateFileName(std::string_view srvPath) {
  // The player store's name checks the server path; the table's file differs only in its prefix.
  return "zq_gm" + UserManager::storeFileName(srvPath).substr(5);
}

void ChessManager::init() {
  PlayerManagerBase::init();
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& msg = e.msg();
    auto it = msg.is_object() ? msg.find("status") : msg.end();
    // A message without an integer status leaves the last known state in place. That state starts
    // at 1, so the network counts as reachable until a message says otherwise.
    if (it != msg.end() && it->is_number_integer()) netStatus_ = it->get<int>();
  }, kNetworkStatusEvent);
  initGameState();
  initConfig();
  chess_->resetGameData();
}

void ChessManager::clear() {
  // The pending save is written before the table is left, so the file gets the table as it stood
  // during play.
  if (state_) state_->flush();
  table_->exitGame();
  PlayerManagerBase::clear();
}

void ChessManager::initGameState() {
  // A path given in the services wins over the one built from the save folder and the server path.
  statePath_ = !extra_.statePath.empty()
                   ? extra_.statePath
                   : storeHost().userDataSavePath() + stateFileName(launchGlobals().srvPath);
  const SaveFileKeys keys = SaveFileKeys::fromSettings();
  state_ = GameState::create(keys.xxteaKey, statePath_, keys.secretKey);
  std::optional<Value> loaded = state_->load();
  // A refused file has been kept aside by the save file; the table starts clean and saves.
  table_->initGameState(loaded ? std::optional<std::string>(loaded->dump()) : std::nullopt);
}

bool ChessManager::flushState() { return !state_ || state_->flush(); }

void ChessManager::initConfig() {
  const Value* rows = registry().getConfigs("ChessConfig");
  std::optional<std::vector<xiangqi::ChessConfigRow>> config;
  // Both a missing table and one that fails to parse leave config empty, and both lead to the
  // packaged configuration.
  if (rows) config = xiangqi::chessConfigFromJson(*rows);
  // Without a readable table the packaged one stands.
  chess_->setChessConfig(config ? *config : xiangqi::defaultChessConfig());
}

void ChessManager::clearLocalData() {
  table_->clearLocalData();
  chess_->resetGameData();
}

bool ChessManager::checkNetwork() const { return netStatus_ != 0; }

bool ChessManager::setMatchData(const Value& match) {
  // An id sent as text is ignored and the old match id stays, but the first fetch is marked as
  // done in either case.
  if (match.is_object() && match.contains("match_id") && match["match_id"].is_number_integer())
    chess_->setMatchId(match["match_id"].get<std::int64_t>());
  firstFetchData_ = true;
  return false;
}

std::optional<ChessManager::Value> ChessManager::getLuaTable(std::string_view text) {
  return parseRecordLiteral(text);
}

std::int64_t ChessManager::computerAmount(std::int64_t userId) const {
  auto it = computerAmounts_.find(userId);
  return it == computerAmounts_.end() ? 0 : it->second;
}

// ---- chess reports ----

void ChessManager::onMoveChess(const xiangqi::MoveReport& report) {
  broadcast("event_move_chess", xiangqi::moveChessPayload(report));
}

void ChessManager::onRevoteChess(const xiangqi::RevoteReport& report) {
  broadcast("event_revote_chess", xiangqi::revoteChessPayload(report));
}

void ChessManager::log(const std::string& line) { print_manager("{}", line); }

// ---- the card table's host ----

void ChessManager::send(const std::string& name, const rummy::Json& payload) { broadcast(name, payload); }

void ChessManager::toast(const std::string& text) { showToast(text); }

bool ChessManager::sendGameServer(const std::string& name, const rummy::Json& data, Reply reply) {
  return PlayerManagerBase::send(name, data, [reply = std::move(reply)](int code, const Value& model, const Value&) {
    reply(code, model);
  });
}

rummy::SeatRecord ChessManager::myself() {
  const Value user = userData();
  rummy::SeatRecord me;
  // Seat 1 is the player's, and computerPlayers() counts on that by starting at seat 2. A missing
  // or wrongly typed field keeps the record's default.
  me.seatId = 1;
  if (auto it = user.find("pid"); it != user.end() && it->is_number_integer()) me.userId = it->get<std::int64_t>();
  if (auto it = user.find("name"); it != user.end() && it->is_string()) me.name = it->get<std::string>();
  return me;
}

std::vector<rummy::SeatRecord> ChessManager::computerPlayers(int count) {
  // Negative ids: never a player's id on the server, never the empty 0.
  std::vector<rummy::SeatRecord> seats;
  // A count of 3 gives ids -2, -3 and -4 in seats 2, 3 and 4. The guest numbers are drawn
  // separately, so two seats may get the same name.
  for (int i = 0; i < count; ++i)
    seats.push_back({-(i + 2), "Guest" + std::to_string(uniform(1000, 9999)), i + 2});
  return seats;
}

void ChessManager::updUserProperty(const rummy::Json& model) {
  if (services_.updUserProperty) services_.updUserProperty(model);
}

void ChessManager::creditComputer(std::int64_t userId, std::int64_t amount, bool) {
  // The first credit for an id starts from 0 and later ones add up. The cash flag is ignored, so
  // both kinds go into one sum.
  computerAmounts_[userId] += amount;
}

void ChessManager::saveState(const rummy::Json& table) {
  // The save file writes the record as it is when the pending save fires.
  stateRecord_ = table;
  // The record is a member so that it outlives this call. A second change within the delay
  // overwrites it, and the save that fires writes the newer table.
  if (state_) state_->delaySave(stateRecord_, kSaveDelay);
}

int ChessManager::uniform(int lo, int hi) {
  // Both bounds are included. A reversed range returns lo, because the standard distribution
  // requires lo to be no greater than hi.
  if (hi < lo) return lo;
  if (extra_.uniform) return extra_.uniform(lo, hi);
  return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

// ---- registry ----

void installChessManager(Manager& registry, ChessManagerServices services) {
  Manager::Module module = Manager::managerModule<ChessManager>();
  // Each manager gets a copy of the services, so the maker can be called again without finding
  // them moved away.
  module.make = [services = std::move(services)] {
    return std::static_pointer_cast<void>(std::make_shared<ChessManager>(services));
  };
  registry.addModule(ManagerPath::kChess, std::move(module));
}

ChessManager& getChessManager() {
  Manager& registry = gMgr();
  // An installation made earlier, with services of its own, is kept; the default one is added only
  // when the registry has no chess module.
  if (!registry.hasModule(ManagerPath::kChess)) installChessManager(registry);
  return *registry.getManager<ChessManager>(ManagerPath::kChess);
}

}  // namespace app
