/*
 * Carries a rewarded video from a dialog's request to its payout. showVideoAd stores the award
 * data, locks the gate and picks a source; the outcome comes back as bus events, including those
 * loadAndShowAd sends itself, so initEventListener must have run. The reward event merely sets
 * videoStatus_, and handleClose, one frame after the close, pays if the status and
 * currentPosition_ agree. Availability rests on sdkConfig_, the sources' pause times and the day
 * counters that countPlay updates. The award data stays stored after the close, which lets later
 * events still find their statistics key.
 */
#include "src/app/models/advertisement/AdManager.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <utility>

#include "engine/scene/Director.h"
#include "src/app/AppGlobals.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdAccount.h"
#include "src/app/models/advertisement/AdReports.h"
#include "src/app/models/advertisement/AdScreen.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/advertisement/AdAwardRegistry.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/JsonFields.h"

namespace app {
namespace {

// Record fields as integers: hosts and tables write numbers or decimal text.
int64_t intOf(const AdManager::Value& record, std::string_view key, int64_t fallback = 0) {
  if (!record.is_object()) return fallback;
  const auto it = record.find(key);
  if (it == record.end()) return fallback;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number()) return fields::intValue(*it, fallback);
  // The whole text must be a number: "12" gives 12, while "12a", " 12" and "" give the fallback,
  // since from_chars skips no blanks and the end is compared.
  if (it->is_string()) {
    const auto& s = it->get_ref<const std::string&>();
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() ? value : fallback;
  }
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  return fallback;
}

// Strings are returned bare because dump() would put quotes around them; null counts as "0" and
// the number 7 becomes "7".
std::string textOf(const AdManager::Value& value) {
  if (value.is_null()) return "0";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::string msgOf(const AdManager::Value& event) {
  const auto it = event.is_object() ? event.find("msg") : event.end();
  if (!event.is_object() || it == event.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Returns a copy with its JSON type kept, null when the key is missing, so a source id passes into
// reports as the host wrote it.
AdManager::Value field(const AdManager::Value& event, std::string_view key) {
  if (!event.is_object()) return nullptr;
  const auto it = event.find(key);
  return it == event.end() ? AdManager::Value() : *it;
}

// An event without a position yields 0, which the failure handlers take as "no dialog is waiting":
// no toast is shown.
int positionOf(const AdManager::Value& event) { return static_cast<int>(intOf(event, "positionId")); }

}  // namespace

AdAwardRegistry& AdManager::awards() { return gAdAwardRegistry(); }

AdManager::AdManager() = default;

AdManager::~AdManager() {
  // The timer callbacks capture this, so pending ones must be cancelled before the object goes.
  auto& scheduler = engine::Director::getInstance().getScheduler();
  if (gateTimer_ != engine::kInvalidTimer) scheduler.cancel(gateTimer_);
  for (const auto& [id, pending] : closeTimers_) scheduler.cancel(id);
}

void AdManager::init() {
  ManagerBase::init();
  initConfig();
  initData();
}

void AdManager::initEventListener() {
  ManagerBase::initEventListener();
  const std::pair<std::string_view, void (AdManager::*)(const Value&)> events[] = {
      {"e_middle_ad_showed", &AdManager::onAdShowed},     {"e_middle_ad_loaded", &AdManager::onAdLoaded},
      {"e_middle_ad_clicked", &AdManager::onAdClicked},   {"e_middle_ad_closed", &AdManager::onAdClosed},
      {"e_middle_ad_play_end", &AdManager::onAdPlayEnd},  {"e_middle_ad_rewarded", &AdManager::onAdRewarded},
  };
  for (const auto& event : events) {
    auto handler = event.second;  // a named copy: clang 14 cannot capture a structured binding
    regMsg(*this, [this, handler](const MsgEvent& e) { (this->*handler)(e.msg()); }, event.first);
  }
  // A video whose outcome will never come must not keep every video button locked.
  regMsg(*this, [this](const MsgEvent&) { releaseGate(); }, "didSocketClose");
}

void AdManager::initConfig() {
  const Value& config = gMgr().getSdkConfig();
  // Works on a copy: err_flag is written into it at run time, and a repeated initConfig discards
  // such changes along with the sources' pause times.
  sdkConfig_ = config.is_object() ? config : Value::object();
  surportSdkIdDict_.clear();
  const std::optional<std::string> ids = gAppMiddleMgr().ad_getSurportSdkIds();
  if (!ids) return;
  std::stringstream list(*ids);
  std::string item;
  // Reads a comma-separated list leniently: "1, 9,x,," yields sources 1 and 9. Blanks around an
  // item are trimmed, and an item that is not wholly a number is skipped without dropping the
  // rest.
  while (std::getline(list, item, ',')) {
    int id = 0;
    const auto begin = item.find_first_not_of(' ');
    if (begin == std::string::npos) continue;
    const char* first = item.data() + begin;
    const char* last = item.data() + item.find_last_not_of(' ') + 1;
    const auto [end, ec] = std::from_chars(first, last, id);
    if (ec != std::errc() || end != last) continue;
    // A pause end of 0 means the source may be used at once; countPlay moves it forward after a
    // rewarded video.
    surportSdkIdDict_[id] = Value{{"id", id}, {"coolEndTime", 0}};
  }
}

void AdManager::takeLoginData(const Value& data) {
  if (!data.is_object()) return;
  auto player = data.find("player");
  if (player == data.end() || !player->is_object()) return;
  auto total = player->find("ad_total");
  // Unlike intOf, this takes JSON integers alone; a total sent as text leaves the present one
  // unchanged.
  if (total != player->end() && total->is_number_integer()) setAdTotal(total->get<int64_t>());
}

void AdManager::initData() {
  videoStatus_ = kStatusNone;
  currentPosition_.reset();
}

void AdManager::clear() {
  releaseGate();
  ManagerBase::clear();
}

int64_t AdManager::now() const { return KVTime::shared().GetCurrentTime(); }

int AdManager::registerDay() const { return adAccount().registerDay(); }

// The pointer refers into the map and is good until initConfig clears it, so callers should not
// keep it.
const AdManager::Value* AdManager::getSurportSdkData(int sdkId) const {
  const auto it = surportSdkIdDict_.find(sdkId);
  return it == surportSdkIdDict_.end() ? nullptr : &it->second;
}

const AdManager::Value* AdManager::getAwardItem(int positionId) const {
  const auto it = adAwardItemDict_.find(positionId);
  return it == adAwardItemDict_.end() ? nullptr : &it->second;
}

// Checks the source, then the registration days, then the task's daily count, and gives up at the
// first that fails. The result points at sdkConfig_ itself, not at a copy.
const AdManager::Value* AdManager::getCurSdkConfig() {
  if (!sdkConfig_.is_object() || sdkConfig_.empty()) return nullptr;
  const int64_t t = now();
  const int sdkId = static_cast<int>(intOf(sdkConfig_, "sdk_id", -1));
  const Value* source = getSurportSdkData(sdkId);
  // The end of the pause still counts as paused: with coolEndTime 1005, the source is refused at
  // 1005 and accepted at 1006.
  if (!source || t <= intOf(*source, "coolEndTime") || intOf(sdkConfig_, "err_flag") == 1) return nullptr;
  // The in-house source shows one of the channel's own ads; with none there is no video.
  if (sdkId == kSdkSelfAd) {
    const auto ads = sdkConfig_.find("appDatas");
    if (ads == sdkConfig_.end() || !ads->is_array() || ads->empty()) return nullptr;
  }
  // Both ends of the range are included: [1, 7] admits registration days 1 to 7. Without a
  // two-element array there is no day limit. The bounds are wrapped in an object so that intOf can
  // also read them as text.
  if (const auto day = sdkConfig_.find("day"); day != sdkConfig_.end() && day->is_array() && day->size() >= 2) {
    const int registered = registerDay();
    if (registered < intOf(Value{{"v", (*day)[0]}}, "v") || registered > intOf(Value{{"v", (*day)[1]}}, "v"))
      return nullptr;
  }
  const int64_t limit = intOf(sdkConfig_, "video_limit");
  const int64_t task = intOf(sdkConfig_, "task_id");
  const Value counters = TodayManager::shared().getValueForKey(kDayCountersKey, Value::array());
  if (counters.is_array()) {
    for (const Value& counter : counters) {
      if (intOf(counter, "id", -1) != task) continue;
      // The first row of the task decides. With a limit of 3, a playend of 2 still passes and 3
      // does not, and the row's own cooling time must have passed as well.
      return intOf(counter, "playend") < limit && intOf(counter, "coolEndTime") < t ? &sdkConfig_ : nullptr;
    }
  }
  // No row means the task has no counted video today, so a positive limit is enough; a missing
  // limit reads as 0 and refuses.
  return limit > 0 ? &sdkConfig_ : nullptr;
}

// True means that the request was taken, not that a video exists: when none is available, the
// dialog hears so through the showed message.
bool AdManager::showVideoAd(int positionId, const Value& awardData, const Value& suffix) {
  if (gateLocked_) {
    print_manager("AdManager: a video is under way, position {} is not started", positionId);
    return false;
  }
  const bool online = adScreen().checkNetwork();
  if (!online) {
    toast(kNoNetworkToast);
    return false;
  }
  Value award = awardData.is_object() ? awardData : Value::object();
  // Position 12 without a suffix gives "12_0", with suffix 3 "12_3". It has to be stored before
  // loadAndShowAd, whose first report already looks the key up.
  award["stLEAdId"] = std::to_string(positionId) + "_" + textOf(suffix.is_null() ? Value(0) : suffix);
  adAwardItemDict_[positionId] = std::move(award);

  // getCurSdkConfig refuses while err_flag is 1, so the flag is cleared first and an earlier error
  // does not block this attempt.
  if (sdkConfig_.is_object()) sdkConfig_["err_flag"] = 0;
  loadAdTime_ = now();
  loadAdTimeSet_ = true;
  // A reward belongs to the video that earned it: a new video starts with none.
  videoStatus_ = kStatusNone;
  currentPosition_ = positionId;
  // Position and gate are set before the video is started, because loadAndShowAd can itself send
  // the outcome; locking afterwards could shut a gate that had just been released, until the
  // timeout.
  lockGate();
  loadAndShowAd(positionId);
  return true;
}

void AdManager::loadAndShowAd(int positionId) {
  const Value* config = getCurSdkConfig();
  if (!config) {
    // Having no video is sent as if the host had reported a failure, so onAdShowed does the
    // clean-up, toast and report for both cases.
    sendToManager("e_middle_ad_showed", Value{{"code", kCodeNoVideo}, {"msg", kNotReadyToast}, {"positionId", positionId}});
    return;
  }
  const int sdkId = static_cast<int>(intOf(*config, "sdk_id"));
  Value request = {{"adType", kRewardedVideoType},
                   {"positionId", positionId},
                   {"adId", field(*config, "video_id")},
                   {"taskId", intOf(*config, "task_id")},
                   {"sdkId", sdkId}};
  report(positionId, kStRequested, "", sdkId);
  if (sdkId == kSdkSelfAd) {
    // The in-house screen gets the whole settings record, because the ads it picks from are in it.
    request["adConfig"] = *config;
    adScreen().showSelfAd(request);
    return;
  }
  if (sdkId == kSdkImmediate) {
    // No reward event follows on this route, so the status is set here; the close then takes the
    // normal way through onAdClosed and handleClose. The funnel gets no kStRewarded for it.
    videoStatus_ = kStatusRewarded;
    sendToManager("e_middle_ad_closed", Value{{"code", 200},
                                              {"sdkId", kSdkImmediate},
                                              {"msg", std::to_string(positionId)},
                                              {"positionId", positionId},
                                              {"taskId", request["taskId"]}});
    return;
  }
  gAppMiddleMgr().ad_loadAndShowVideo(request);
}

// ---- the host's events ----

void AdManager::onAdShowed(const Value& event) {
  note("showed", event);
  // A missing code reads as 0 and is therefore handled as a failure.
  const int code = static_cast<int>(intOf(event, "code"));
  const int position = positionOf(event);
  if (code == 200) {
    const bool android = targetPlatformName() == "android";
    // On success the gate stays locked; the close or the timeout opens it. handleClose resumes the
    // music on Android too, though it is not paused here.
    if (!android) gAudioMgr().pauseBackgroundMusic();
    report(position, kStShowed, "", field(event, "sdkId"));
    return;
  }
  sendMsg(kEventShowed, Value{{"code", code}, {"adType", field(event, "adType")}, {"positionId", position}});
  releaseGate();
  if (currentPosition_ == position) currentPosition_.reset();
  // Code 501 with a position tells the player to try later and reports kStNotAvailable with an
  // empty source, as none was chosen. Other codes report kStFailed with the event's source.
  if (position > 0 && code == kCodeNoVideo) {
    toast(kNotReadyToast);
    report(position, kStNotAvailable, msgOf(event), "");
  } else {
    if (position > 0) toast(kLoadFailedToast);
    report(position, kStFailed, msgOf(event), field(event, "sdkId"));
  }
}

void AdManager::onAdLoaded(const Value& event) {
  note("loaded", event);
  const int code = static_cast<int>(intOf(event, "code"));
  if (code == 200) return;
  const int position = positionOf(event);
  // A load failure without a position belongs to no waiting dialog, so it is reported but leaves
  // the gate and the current video alone.
  if (position > 0) {
    sendMsg(kEventShowed, Value{{"code", code}, {"adType", field(event, "adType")}, {"positionId", position}});
    releaseGate();
    if (currentPosition_ == position) currentPosition_.reset();
    toast(kLoadFailedToast);
  }
  report(position, kStFailed, msgOf(event), field(event, "sdkId"));
}

void AdManager::onAdClicked(const Value& event) { report(positionOf(event), kStClicked, "", field(event, "sdkId")); }

void AdManager::onAdPlayEnd(const Value& event) {
  note("playend", event);
  // Playing to the end earns nothing by itself; the payout depends on the rewarded event.
  report(positionOf(event), kStPlayEnd, "", field(event, "sdkId"));
}

void AdManager::onAdRewarded(const Value& event) {
  note("rewarded", event);
  const int position = positionOf(event);
  // Only the video in progress earns: a late reward of an earlier video, or one for another
  // position, must not pay out on the next close.
  if (currentPosition_ && *currentPosition_ == position) videoStatus_ = kStatusRewarded;
  else print_manager("AdManager: reward of position {} outside its video ignored", position);
  // Reported even when the reward was ignored above, so the funnel can hold more rewards than were
  // paid.
  report(position, kStRewarded, "", field(event, "sdkId"));
}

void AdManager::onAdClosed(const Value& event) {
  note("close", event);
  // One frame later, so a reward heard right after the close still counts.
  auto& scheduler = engine::Director::getInstance().getScheduler();
  // The id is known only after scheduleOnce returns, yet the callback needs it to remove itself
  // from closeTimers_; the shared holder bridges that. The event is captured by copy because it is
  // used a frame later.
  auto id = std::make_shared<engine::TimerId>(engine::kInvalidTimer);
  *id = scheduler.scheduleOnce(
      [this, event, id](float) {
        closeTimers_.erase(*id);
        handleClose(event);
      },
      kCloseDelay);
  closeTimers_[*id] = true;
}

void AdManager::handleClose(const Value& event) {
  const int64_t t = now();
  const int position = positionOf(event);
  const int64_t elapsed = loadAdTimeSet_ ? t - loadAdTime_ : 0;
  // Kept within 1 to 40: an elapsed 0 is sent as 1, and 95 as 40.
  const int64_t videoTime = std::clamp<int64_t>(elapsed, 1, kMaxVideoTime);
  const bool rewarded = videoStatus_ == kStatusRewarded && currentPosition_ && *currentPosition_ == position;
  // An earned reward makes the code 200 whatever the close event carried; otherwise the event's
  // own code is passed on.
  Value closed = {{"code", rewarded ? 200 : intOf(event, "code")},
                  {"adType", field(event, "adType")},
                  {"positionId", position},
                  {"adPlayEnd", rewarded},
                  {"videoTime", videoTime}};
  if (rewarded) {
    countPlay(event, t);
    // The server pays a position's reward only against a reported finished video, so the report
    // goes first; both leave before the dialogs hear of the close.
    const Value data = {{"positionId", position}};
    const bool sent = adAccount().sendOpenAd(data, [this](int code, const Value& reply) { responseAdPlayEnd(code, reply); });
    if (!sent) print_manager("AdManager: OpenAd was not sent");
    const Value* award = getAwardItem(position);
    awards().request(position, award ? *award : Value::object());
  }
  // Status and position are dropped once the reward is asked for, so a second close event for the
  // same video finds nothing to pay.
  videoStatus_ = kStatusNone;
  if (currentPosition_ == position) currentPosition_.reset();
  // Music resumes unless a stored false says otherwise; a missing or non-boolean setting counts as
  // on.
  const Value music = UserDefaultManager::shared().getValueForKey(kBgMusicState, true);
  if (!music.is_boolean() || music.get<bool>()) gAudioMgr().resumeBackgroundMusic();
  report(position, kStClosed, "", field(event, "sdkId"));
  note("closed", event);
  sendMsg(kEventClosed, closed);
  // Released last, so a showVideoAd made while the close message is being sent is still refused.
  releaseGate();
}

void AdManager::countPlay(const Value& event, int64_t t) {
  const int sdkId = static_cast<int>(intOf(event, "sdkId", -1));
  const auto source = surportSdkIdDict_.find(sdkId);
  // An unsupported source leaves both the day counter and the pause untouched.
  if (source == surportSdkIdDict_.end()) return;
  const int64_t task = intOf(event, "taskId");
  Value counters = TodayManager::shared().getValueForKey(kDayCountersKey, Value::array());
  if (!counters.is_array()) counters = Value::array();
  Value* counter = nullptr;
  for (Value& c : counters)
    if (intOf(c, "id", -1) == task) counter = &c;
  if (!counter) {
    counters.push_back(Value{{"id", task}, {"playend", 0}, {"coolEndTime", 0}});
    counter = &counters.back();
  }
  (*counter)["coolEndTime"] = t + intOf(sdkConfig_, "cool_time");
  (*counter)["playend"] = intOf(*counter, "playend") + 1;
  // Two waits start here. At t = 1000 with a cool_time of 30, the source is refused through 1005
  // and the task through 1030, so the next video of this task can start at 1031.
  source->second["coolEndTime"] = t + kSourcePauseSeconds;
  // counter points into the array being moved away, so all changes to the row must be made before
  // this.
  TodayManager::shared().setValueForKey(kDayCountersKey, std::move(counters));
}

void AdManager::responseAdPlayEnd(int code, const Value& reply) {
  if (code == 200) {
    // The server's total replaces the local one, which stays when the reply has none. The update
    // message below goes out even after a failed reply.
    adTotal_ = intOf(reply, "ad_total", adTotal_);
    adAccount().increaseDailyTaskData(kAdPlayEndTask, 1);
  }
  sendMsg(kEventUpdateAdTotal, Value::object());
}

// ---- helpers ----

std::string AdManager::statisticsKey(int positionId) const {
  const Value* award = getAwardItem(positionId);
  return award && award->contains("stLEAdId") ? textOf((*award)["stLEAdId"]) : std::string();
}

void AdManager::report(int positionId, int status, const std::string& text, const Value& sdkId) {
  const std::string key = statisticsKey(positionId);
  adReports().funnel(key, status, text, sdkId);
}

void AdManager::note(std::string_view stage, const Value& event) {
  const std::string key = statisticsKey(positionOf(event));
  adReports().note(stage, key, event);
}

void AdManager::toast(std::string_view text) {
  toasts().showToast(text);
}

// Goes over the bus rather than calling the handler directly, so self-made outcomes arrive the
// same way as the host's.
void AdManager::sendToManager(std::string_view name, const Value& payload) { sendMsg(name, payload); }

void AdManager::lockGate() {
  gateLocked_ = true;
  auto& scheduler = engine::Director::getInstance().getScheduler();
  // At most one timeout is pending; an old one left running would open the gate in the middle of a
  // later video.
  if (gateTimer_ != engine::kInvalidTimer) scheduler.cancel(gateTimer_);
  gateTimer_ = scheduler.scheduleOnce(
      [this](float) {
        // The timeout opens the gate but keeps currentPosition_ and videoStatus_, so a video
        // longer than 15 s can still earn, unless another has been started meanwhile.
        gateTimer_ = engine::kInvalidTimer;
        gateLocked_ = false;
      },
      kGateSeconds);
}

// May be called repeatedly: with no timer pending it just leaves the gate open.
void AdManager::releaseGate() {
  gateLocked_ = false;
  if (gateTimer_ != engine::kInvalidTimer) {
    engine::Director::getInstance().getScheduler().cancel(gateTimer_);
    gateTimer_ = engine::kInvalidTimer;
  }
}

// ---- offered without a caller ----

void AdManager::clearAllAd() { gAppMiddleMgr().ad_clearAll(); }

void AdManager::showInterstitialAd(int positionId) {
  const int64_t t = now();
  // After one at 1000 the next is let through from 1090; 0 means none was requested yet. The video
  // gate plays no part here.
  if (lastInterstitialTime_ != 0 && t - lastInterstitialTime_ < kInterstitialSpacing) return;
  lastInterstitialTime_ = t;
  gAppMiddleMgr().ad_loadAndShowInterstitial("", positionId);
}

// Nullopt means that no condition was met, while an empty array means that one was met but no row
// is active.
std::optional<AdManager::Value> AdManager::getAdAppConfig() {
  const Value conditions = gMgr().getClientParam("qrgame", "conditions", Value::array());
  if (!conditions.is_array()) return std::nullopt;
  const int day = registerDay();
  game::GameManager* game = gMgr().getGameManager();
  const int played = game ? game->getMatchTotal().total : 0;
  bool met = false;
  for (const Value& row : conditions) {
    if (!row.is_object()) continue;
    // Both bounds of a row must hold, and one such row is enough. A missing bound does not
    // restrict: {"reg_day": 3} is met from day 3 with any number of matches.
    const bool dayOk = !row.contains("reg_day") || intOf(row, "reg_day") <= day;
    const bool matchOk = !row.contains("match_total") || intOf(row, "match_total") <= played;
    if (dayOk && matchOk) met = true;
  }
  if (!met) return std::nullopt;
  Value rows = Value::array();
  if (const Value* table = gMgr().getConfigs("adapp_config"); table && table->is_array())
    for (const Value& row : *table)
      if (intOf(row, "active") == 1) rows.push_back(row);
  return rows;
}

bool AdManager::isAdOpen() const {
  // Both switches must be on, and one without a value counts as off.
  return gParamsManager().isAdOpen().value_or(false) && gParamsManager().isSdkOpen().value_or(false);
}

// ---- module ----

AdManager* getAdManager() {
  // Asks hasModule first, so a call before the module is installed gets null instead of reaching
  // getManager.
  if (!gMgr().hasModule(ManagerPath::kAd)) return nullptr;
  return gMgr().getManager<AdManager>(ManagerPath::kAd);
}

void installAdManagerModule() {
  // A repeated call changes nothing: the module already entered stays.
  if (!gMgr().hasModule(ManagerPath::kAd)) gMgr().addManagerModule<AdManager>(ManagerPath::kAd);
}

}  // namespace app
