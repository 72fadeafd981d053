#include "src/app/models/st/STManager.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/FrameStatistics.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utils.h"

namespace app {
namespace {

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// Fractions are cut toward zero, so 3.9 gives 3; strings, booleans and null give none.
std::optional<std::int64_t> asInt(const STManager::Value& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Converting a double outside the 64-bit range is undefined, so the bounds stay just inside
    // its limit of about 9.22e18.
    if (std::isfinite(d) && d >= -9e18 && d <= 9e18) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// A flag counts as set when it is present and not false; any number counts, 0 included.
bool flagSet(const STManager::Value& flag) { return !flag.is_null() && flag != STManager::Value(false); }

}  // namespace

STManager::STManager(STSources sources, HttpClient* http) : sources_(std::move(sources)), http_(http) {}

STManager::~STManager() {
  // The timer's callback captures `this`, so it must not outlive the manager. The scheduler is
  // reached through the director, which may already be gone at exit.
  if (engine::Director::isAlive()) scheduler().cancel(flushTimer_);
}

// ---- facts ----

std::int64_t STManager::now() const { return sources_.now ? sources_.now() : KVTime::shared().GetCurrentTime(); }

std::int64_t STManager::currentUid() const {
  return asInt(UserDefaultManager::shared().getValueForKey(kPid, 0)).value_or(0);
}

std::string STManager::currentVersion() const {
  std::optional<std::string> v = sources_.version ? sources_.version() : std::optional(gAppMiddleMgr().getVersion());
  // A missing version and an empty one both become kUnknownVersion, so an event never carries a
  // blank.
  return v && !v->empty() ? *v : std::string(kUnknownVersion);
}

std::int64_t STManager::currentChannel() const {
  return sources_.channel ? sources_.channel() : gAppMiddleMgr().device_getChannelId();
}

std::string STManager::networkName() const {
  return sources_.networkTypeName ? sources_.networkTypeName() : gAppMiddleMgr().getApnTypeName();
}

std::string STManager::getSceneName() const {
  std::string name;
  if (sources_.sceneName) {
    name = sources_.sceneName();
  } else if (engine::Director::isAlive()) {
    if (const engine::Scene* scene = engine::Director::getInstance().getRunningScene()) name = scene->getClassName();
  }
  return name.empty() ? std::string(kUnknownScene) : name;
}

// ---- queue ----

int STManager::nextSeq() {
  UserDefaultManager& store = UserDefaultManager::shared();
  // With nothing usable stored the count starts from 1, so the first number handed out is 2 %
  // kSeqModulo.
  const std::int64_t stored = asInt(store.getValueForKey(kStnumber, nullptr)).value_or(1);
  // In C++ the remainder of a negative number is negative, so the modulo is added and taken again.
  // With a modulo of 100, a stored -5 would give -4 and then 96.
  const int seq = static_cast<int>((((stored + 1) % kSeqModulo) + kSeqModulo) % kSeqModulo);
  // Changes only the store's data in memory; addEvent asks for the delayed save afterwards.
  store.data()[std::string(kStnumber)] = seq;
  return seq;
}

// User, version and channel are stamped now, not at sending, so an event that waits through a
// change of account still belongs to the one it happened under.
void STManager::addEvent(int id, std::string label) {
  STEvent e;
  e.seq = nextSeq();
  e.id = id;
  e.label = std::move(label);
  e.uid = currentUid();
  e.ver = currentVersion();
  e.chn = currentChannel();
  e.time = now();
  if constexpr (!kIsRelease) {
    printEvent("{};{};{}", KVTime::GetTimeString("%H:%M:%S", e.time), e.id, e.label);
  }
  queue_.push_back(std::move(e));
  // Before the check runs, nothing would ever send them: they leave at once.
  if (!isSchedulerRunning()) sendEvent(1);
  UserDefaultManager::shared().delaySave(kStoreSaveDelay);
}

void STManager::startSendEventScheduler() {
  sendEvent(1);
  // Cancelling first keeps a second start from leaving two timers running, of which only the newer
  // could be stopped.
  scheduler().cancel(flushTimer_);
  flushTimer_ = scheduler().scheduleGlobal([this](float) { checkSend(); }, kFlushSeconds, true);
}

void STManager::stopSendEventScheduler() {
  scheduler().cancel(flushTimer_);
  flushTimer_ = engine::kInvalidTimer;
}

bool STManager::isSchedulerRunning() const {
  // The stored id alone is not enough: a timer the scheduler no longer knows counts as stopped,
  // and addEvent then goes back to sending at once.
  return flushTimer_ != engine::kInvalidTimer && engine::Director::isAlive() && scheduler().isScheduled(flushTimer_);
}

// Before kSlowSeconds have passed, only a queue longer than kBusyCount is sent; exactly kBusyCount
// still waits. From kSlowSeconds up to kLateSeconds at least kSlowMinimum events are needed, and
// from kLateSeconds on a single one is enough.
void STManager::checkSend() {
  const std::int64_t elapsed = now() - lastSendTime_;
  if (elapsed < kSlowSeconds && queue_.size() <= kBusyCount) return;
  sendEvent(elapsed >= kSlowSeconds && elapsed < kLateSeconds ? static_cast<int>(kSlowMinimum) : 1);
}

void STManager::sendEvent(int minimum) {
  if (minimum < 1) minimum = 1;
  // Returning here leaves lastSendTime_ alone, so the wait keeps growing until even a small queue
  // qualifies as late.
  if (queue_.empty() || queue_.size() < static_cast<std::size_t>(minimum)) return;
  if (!sink_) {
    HttpClient& http = http_ ? *http_ : gHttpClient();
    // No address yet: the events wait for one.
    if (http.logUrl().empty()) return;
  }
  lastSendTime_ = now();
  // The queue is swapped for an empty one before posting, so an event added while post runs lands
  // in the new queue and not in the list being walked.
  post(std::exchange(queue_, {}));
}

// Sends whatever is queued, with no minimum. Unlike sendEvent it does not wait for an address:
// without one the events are discarded.
void STManager::flush() {
  if (queue_.empty()) return;
  if (!sink_) {
    HttpClient& http = http_ ? *http_ : gHttpClient();
    if (http.logUrl().empty()) {
      print_st("dropped {} events: no statistics address", queue_.size());
      queue_.clear();
      return;
    }
  }
  lastSendTime_ = now();
  post(std::exchange(queue_, {}));
}

void STManager::post(std::vector<STEvent> events) {
  // A sink receives the whole list in one call, without the split into batches.
  if (sink_) {
    sink_(events);
    return;
  }
  HttpClient& http = http_ ? *http_ : gHttpClient();
  // Each request carries at most kBatchLimit events, in queue order: one event more than twice the
  // limit makes three requests, the last with a single event.
  for (std::size_t from = 0; from < events.size(); from += kBatchLimit) {
    const std::size_t to = std::min(events.size(), from + kBatchLimit);
    Value batch = buildBatch(std::vector<STEvent>(events.begin() + static_cast<std::ptrdiff_t>(from),
                                                  events.begin() + static_cast<std::ptrdiff_t>(to)));
    // The reply is not examined: a lost batch is not sent again, and the player is not told.
    if (!http.sendLogServer(batch, [](const HttpPayload&) {}, kRequestName))
      print_st("a batch of {} events was not sent", to - from);
  }
}

// User, version and channel are written once for the batch, and an event repeats one only where it
// differs. If the user is now 8, an event recorded under 7 carries its own uid 7, and those of
// user 8 carry none.
STManager::Value STManager::buildBatch(const std::vector<STEvent>& events) const {
  const std::int64_t uid = currentUid();
  const std::string ver = currentVersion();
  const std::int64_t chn = currentChannel();
  Value list = Value::array();
  for (const STEvent& e : events) {
    Value entry{{"id", e.id}, {"time", e.time}, {"label", e.label}, {"seq", e.seq}};
    if (e.uid != uid) entry["uid"] = e.uid;
    if (e.ver != ver) entry["ver"] = e.ver;
    if (e.chn != chn) entry["chn"] = e.chn;
    list.push_back(std::move(entry));
  }
  Value batch{{"uid", uid}, {"ver", ver}, {"chn", chn}, {"events", std::move(list)}};
  const Value& store = UserDefaultManager::shared().data();
  // The uuid is left out entirely when it is absent or null.
  if (auto it = store.find(kUuid); it != store.end() && !it->is_null()) batch["uuid"] = *it;
  return batch;
}

// ---- labels ----

std::string STManager::partText(const Value& value) {
  // Null still yields a text, so a missing part keeps its place and the later parts do not shift.
  if (value.is_null()) return "nil";
  // Strings go in as they are; a semicolon inside one would read as a separator, which is what
  // changeString prevents.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) return utils::numberText(value.get<double>());
  return value.dump();
}

// Parts are told apart by position only, so their order must stay fixed for each event id. For
// example "ok", null and true become "ok;nil;true".
std::string STManager::joinLabel(std::initializer_list<Value> parts) {
  std::string out;
  bool first = true;
  for (const Value& part : parts) {
    if (!first) out += ';';
    out += partText(part);
    first = false;
  }
  return out;
}

// Replaces separators, quotes and line breaks one for one, so "a;b" becomes "a*b" and the length
// stays. All of these are ASCII, so multi-byte UTF-8 characters are not split.
std::string STManager::changeString(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    switch (c) {
      case ';': case ',': case '$': case '"': case '\n': case '\r': case '\t': c = '*'; break;
      default: break;
    }
  }
  return out;
}

STManager::Value STManager::changeStringValue(const Value& value) {
  // Numbers, booleans and null pass through with their type, which partText needs to format them.
  return value.is_string() ? Value(changeString(value.get<std::string>())) : value;
}

void STManager::stLEActive() {
  const std::string device = sources_.deviceInfo ? sources_.deviceInfo() : gAppMiddleMgr().device_getDeviceInfo();
  const std::string udid = sources_.udid ? sources_.udid() : gAppMiddleMgr().device_getUDID();
  const std::string idfa = sources_.idfa ? sources_.idfa() : gAppMiddleMgr().device_getIDFA();
  addEvent(kLEActive, joinLabel({now(), networkName(), device, udid, idfa}));
}

void STManager::stLELoadingTime(std::string_view text) { addEvent(kLELoadingTime, std::string(text)); }

void STManager::stLENetworkError(std::string_view reason) {
  addEvent(kLENetworkError, joinLabel({networkName(), getSceneName(), std::string(reason)}));
}

void STManager::stLEClientError(std::string_view error) {
  addEvent(kLEClientError, joinLabel({getSceneName(), changeString(error)}));
}

void STManager::stLEClientError(const ClientErrorReport& report) {
  // Uses the scene named in the report, not the one running now, and the event id comes from the
  // report as well.
  const std::string scene = report.sceneName.empty() ? std::string(kUnknownScene) : report.sceneName;
  addEvent(report.id, joinLabel({scene, changeString(report.text)}));
}

void STManager::stLESceneButtonClicked(const Value& name, const Value& flag, const Value& extra) {
  const int inLobby = getSceneName() == "LobbyScene" ? 1 : 2;
  addEvent(kLESceneButtonClicked,
           joinLabel({name, flagSet(flag) ? 1 : 0, inLobby, extra.is_null() ? Value(0) : extra}));
}

void STManager::stLEMatchButtonClicked(const Value& name, const Value& flag) {
  addEvent(kLEMatchButtonClicked, joinLabel({name, flagSet(flag) ? 1 : 0}));
}

void STManager::stLEHongzuanAlertClicked(const Value& button, const Value& amount) {
  addEvent(kLEHongzuanAlertClicked, joinLabel({button, amount}));
}

void STManager::stLERmbFuncActived(const Value& adKey, const Value& status, const Value& text, const Value& sdkId) {
  addEvent(kLERmbFuncActived, joinLabel({adKey, status, text, sdkId}));
}

void STManager::stLETaskCompleted(const Value& taskId, const Value& description) {
  addEvent(kLETaskCompleted, joinLabel({taskId, description}));
}

void STManager::stLESettleButtonClicked(const Value& result, const Value& button) {
  addEvent(kLESettleButtonClicked, joinLabel({result, button}));
}

void STManager::stLEWxCashoutAlertClicked(const Value& button) {
  addEvent(kLEWxCashoutAlertClicked, partText(button));
}

void STManager::stLEAliCashoutAlertClicked(const Value& button) {
  addEvent(kLEAliCashoutAlertClicked, partText(button));
}

void STManager::stLEShareGameAlertClicked(const Value& value) { addEvent(kLEShareGameAlertClicked, partText(value)); }

void STManager::stLEDataChanged(const Value& a, const Value& b) { addEvent(kLEDataChanged, joinLabel({a, b})); }

void STManager::stLESceneDuration(std::string_view sceneName, double seconds) {
  addEvent(kEventSceneDuration, joinLabel({std::string(sceneName), seconds}));
}

// ---- ad notes ----

void STManager::setSDKMsg(const Value& stage, const Value& code, const Value& adKey, const Value& sdkId) {
  // Release builds keep no notes, so the list grows only in other builds.
  if constexpr (kIsRelease) return;
  // With code 0, sdkId 5, time 1000 and stage "load" the note reads "c = 0, sdkId = 5, t = 1000
  // (load)", filed under the ad key.
  sdkMsgs_.push_back(SDKMsg{partText(adKey), "c = " + partText(code) + ", sdkId = " + partText(sdkId) +
                                                 ", t = " + std::to_string(now()) + " (" + partText(stage) + ")"});
}

// ---- holders ----

STManager::Value STManager::getTodayValue(std::string_view key, const Value& fallback) const {
  return TodayManager::shared().getValueForKey(key, fallback);
}

bool STManager::getDidLogin() const { return getLoginManager().getIsLogin(); }
std::string STManager::getOperatorName() const { return gAppMiddleMgr().getOperatorName(); }
bool STManager::getWifi() const { return gAppMiddleMgr().app_getNetworkType() == 1; }
// Any type but 0 counts as good, so a connection can be good without being Wi-Fi, which is type 1
// alone.
bool STManager::getIsGoodNet() const { return gAppMiddleMgr().app_getNetworkType() != 0; }

namespace {
ServiceSlot<STManager>& statisticsSlot() {
  // A function-local static is built on first use, so the slot is ready even for a caller that
  // runs during static initialisation.
  static ServiceSlot<STManager> slot("gKVSTMgr");
  return slot;
}
}  // namespace

STManager& gKVSTMgr() { return statisticsSlot().get(); }
void installService(STManager* statistics) { statisticsSlot().install(statistics); }

}  // namespace app
