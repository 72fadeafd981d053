/*
 * Answers feature switches and evaluates downloaded parameter tables. Switch lookups go from the
 * debug override to a cached host answer and then to the default map. Tables come from a save file
 * or an HTTP reply; initGameState and saveParams put them in record_, and initParams derives
 * onlineParams_, the version and the path from it. setOnlineParams takes tables of its own and
 * turns their rule lists into flags and levels for a channel, version and area. getPlayTimeLimit
 * reads the limits which that call left behind.
 */
#include "src/app/utils/OnlineParamManager.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/crypto/ByteTransform.h"
#include "engine/net/HttpClient.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/configs/Keys.h"
#include "src/app/manager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/RecordLiteral.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utils.h"

namespace app {

namespace {

using Value = OnlineParamManager::Value;

void console(std::string_view line) { engine::log(engine::LogLevel::Warning, "APP", line); }

// A whole number from a number or its digits.
std::optional<std::int64_t> integerOf(const Value& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d)) return static_cast<std::int64_t>(d);
    return std::nullopt;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
  }
  return std::nullopt;
}

// Takes fractions as numbers, but text only when it is a whole number: "8" gives 8, "8.5" gives
// none.
std::optional<double> numberOf(const Value& v) {
  if (v.is_number()) return v.get<double>();
  if (auto n = integerOf(v)) return static_cast<double>(*n);
  return std::nullopt;
}

// A scalar counts as a list of one.
template <class F>
bool anyEntry(const Value& list, F&& matches) {
  if (list.is_array()) {
    for (const Value& entry : list) {
      if (matches(entry)) return true;
    }
    return false;
  }
  // Null and records match nothing, so a rule that lacks a list is not met by it.
  return !list.is_null() && !list.is_object() && matches(list);
}

// Reads a missing member, or any member of a non-record, as null. The null is static because a
// reference is returned; a found member lasts only as long as its record.
const Value& member(const Value& record, std::string_view name) {
  static const Value null;
  if (!record.is_object()) return null;
  auto it = record.find(name);
  return it == record.end() ? null : *it;
}

}  // namespace

OnlineParamManager::OnlineParamManager(UserDefaultManager* userStore, StoreHost* host,
                                       std::optional<SaveFileKeys> keys, const KVTime* time)
    : userStore_(userStore),
      host_(host),
      keys_(keys ? std::move(*keys) : SaveFileKeys::fromSettings()),
      time_(time) {}

OnlineParamManager::~OnlineParamManager() { *alive_ = false; }

UserDefaultManager& OnlineParamManager::userStore() const {
  return userStore_ ? *userStore_ : UserDefaultManager::shared();
}

const KVTime& OnlineParamManager::time() const { return time_ ? *time_ : KVTime::shared(); }

void OnlineParamManager::init() {
  clearCaches();
  initGameState();
}

void OnlineParamManager::clearCaches() {
  valueCache_.clear();
  stringCache_.clear();
  boolCache_.clear();
}

// ---- switch lookups ----

std::optional<Value> OnlineParamManager::defaultOf(std::string_view key) const {
  const Value& defaults = ConfigDefaultValueMap();
  auto it = defaults.find(key);
  if (it == defaults.end()) return std::nullopt;
  return *it;
}

std::string OnlineParamManager::hostString(std::string_view key) {
  return gAppMiddleMgr().config_getStringForKey(key, kAbsent);
}

// While the override is switched on, a key missing or null in the debug record gets its default,
// so the host is not asked for any key that has one. A release build compiles the override out.
std::optional<Value> OnlineParamManager::getTestValue(SwitchKey key) const {
  if constexpr (kIsRelease) {
    return std::nullopt;
  } else {
    if (!key) return std::nullopt;
    if (!utils::boolWithString(userStore().getValueForKey(kDebugOlineParamOpen), false)) return std::nullopt;
    Value config = userStore().getValueForKey(kDebugOlineParamConfig);
    if (config.is_object()) {
      if (auto it = config.find(*key); it != config.end() && !it->is_null()) return *it;
    }
    return defaultOf(*key);
  }
}

// The host is asked once per key until the caches are cleared, because the absent marker is cached
// as well. A host answer is returned as text, while a default keeps the JSON type it has in the
// map.
std::optional<Value> OnlineParamManager::getNormalValue(SwitchKey key) {
  if (!key) return std::nullopt;
  if (std::optional<Value> test = getTestValue(key)) return test;
  std::optional<Value> fallback = defaultOf(*key);
  std::string name(*key);
  if (auto it = stringCache_.find(name); it != stringCache_.end()) {
    if (it->second == kAbsent) return fallback;
    return it->second;
  }
  std::string answer = hostString(*key);
  stringCache_.emplace(name, answer);
  if (answer == kAbsent) return fallback;
  return Value(std::move(answer));
}

// Keeps its own cache of parsed answers. Only an absent answer falls back to the default; a host
// text such as "yes" is not an accepted word and reads as false even if the default is true.
bool OnlineParamManager::getBoolValue(SwitchKey key) {
  if (!key) return false;
  if (std::optional<Value> test = getTestValue(key)) return boolWithString(*test);
  std::optional<Value> d = defaultOf(*key);
  bool fallback = d && boolWithString(*d);
  std::string name(*key);
  if (auto it = boolCache_.find(name); it != boolCache_.end()) {
    if (it->second.is_string()) return fallback;  // the absent marker
    return it->second.get<bool>();
  }
  std::string answer = hostString(*key);
  if (answer == kAbsent) {
    boolCache_.emplace(name, Value(kAbsent));
    return fallback;
  }
  bool on = boolWithString(Value(answer));
  boolCache_.emplace(name, on);
  return on;
}

// With no key the answer comes from shenhe_, which setOnlineParams sets, not from a switch.
bool OnlineParamManager::getBoolValueWithVersionCode(SwitchKey key) {
  if (!key) return shenhe_ == 1;
  return getBoolValue(key);
}

Value OnlineParamManager::getValue(SwitchKey key) {
  valueCache_.insert_or_assign(std::string(key.value_or("")), Value(kAbsent));
  return Value(kAbsent);
}

// Numbers are true only when equal to 1, so 2 is false, and text must match an entry exactly, so
// "tRUE" is false. Null, lists and records are false.
bool OnlineParamManager::boolWithString(const Value& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() == 1;
  if (!value.is_string()) return false;
  static constexpr std::array<std::string_view, 6> kTrue = {"true", "t", "True", "T", "TRUE", "1"};
  const std::string& s = value.get_ref<const std::string&>();
  for (std::string_view t : kTrue) {
    if (s == t) return true;
  }
  return false;
}

// A list is "0" for every version, "-1" for none, plain versions to include, or "-1" first and
// then versions to exclude. With "-1,20501,20502" the answer starts as true; 20501 matches and
// gives false, 20503 matches nothing and keeps true. With "20501,20502" the results are the other
// way round.
bool OnlineParamManager::isContainValue(std::optional<std::string_view> list, std::string_view version) {
  if (!list || list->empty()) return false;
  if (*list == "0") return true;
  if (*list == "-1") return false;
  bool exclusion = false;
  bool answer = false;
  std::size_t pos = 0;
  for (bool first = true; pos <= list->size(); first = false) {
    std::size_t end = list->find(',', pos);
    if (end == std::string_view::npos) end = list->size();
    std::string_view item = list->substr(pos, end - pos);
    pos = end + 1;
    if (first && item == "-1") {
      exclusion = true;
      answer = true;
      continue;
    }
    if (item == version) return !exclusion;
  }
  return answer;
}

// ---- stored tables ----

void OnlineParamManager::initGameState() {
  StoreHost& h = host_ ? *host_ : storeHost();
  state_ = GameState::create(keys_.xxteaKey, h.userDataSavePath() + std::string(kOnlineConfigFileName),
                             keys_.secretKey);
  std::optional<Value> loaded = state_->load();
  if (!loaded || !loaded->is_object() || loaded->empty()) {
    record_ = Value::object();
    state_->delaySave(record_, kSaveDelay);  // creates the file
  } else {
    record_ = std::move(*loaded);
    dump_app(record_, "LocalData:");
  }
  initParams();
}

// Opens the store first when needed, because loading replaces record_ and would drop values set
// before it.
void OnlineParamManager::saveParams(std::int64_t verNum, Value tables) {
  if (!state_) initGameState();
  record_["verNum"] = verNum;
  record_["params"] = std::move(tables);
  record_["srvPath"] = launchGlobals().srvPath;
  initParams();
  state_->delaySave(record_, kSaveDelay);
}

// Rebuilds the derived fields from record_; members of the wrong type become an empty record, 0 or
// empty text. The caches are dropped too, so the next switch lookup asks the host again.
void OnlineParamManager::initParams() {
  const Value& params = member(record_, "params");
  onlineParams_ = params.is_object() ? params : Value::object();
  verNum_ = integerOf(member(record_, "verNum")).value_or(0);
  const Value& path = member(record_, "srvPath");
  srvPath_ = path.is_string() ? path.get<std::string>() : std::string();
  clearCaches();
}

Value OnlineParamManager::getCwdOptDatas() const { return member(onlineParams_, "withdraw_opt"); }
Value OnlineParamManager::getPayOptDatas() const { return member(onlineParams_, "pay_opt"); }

// ---- decisions ----

bool OnlineParamManager::checkChannel(const Value& list, std::int64_t channel) {
  return anyEntry(list, [channel](const Value& entry) {
    std::optional<std::int64_t> n = integerOf(entry);
    // -1 stands for every channel, and entries may be numbers or digits in text: ["3", 7] matches
    // channels 3 and 7.
    return n && (*n == -1 || *n == channel);
  });
}

// Text is compared as written, a number by its digits, so 20501 and "20501" both match version
// 20501 but "020501" does not. -1 in either form matches every version.
bool OnlineParamManager::checkVersion(const Value& list, std::string_view version) {
  return anyEntry(list, [version](const Value& entry) {
    if (integerOf(entry) == -1) return true;
    if (entry.is_string()) return entry.get_ref<const std::string&>() == version;
    if (auto n = integerOf(entry)) return std::to_string(*n) == version;
    return false;
  });
}

// An area matches when it contains the listed name, so "广东" covers "广东省深圳市". An empty name is
// refused because it would be found in every area.
bool OnlineParamManager::checkArea(const Value& list, std::string_view area) {
  return anyEntry(list, [area](const Value& entry) {
    if (!entry.is_string()) return false;
    const std::string& name = entry.get_ref<const std::string&>();
    return name == "全国" || (!name.empty() && area.find(name) != std::string_view::npos);
  });
}

// Type 2 needs channel and version to match; any other or missing type needs one of them. For
// channel [3] and ver ["20501"], channel 3 with version 20400 passes without type 2 and fails with
// it. A type 2 rule without one of its lists cannot match.
bool OnlineParamManager::getParamResult(const Value& rules, std::int64_t channel, std::string_view version) {
  if (!rules.is_array()) return false;
  for (const Value& rule : rules) {
    if (!rule.is_object()) continue;
    bool ch = checkChannel(member(rule, "channel"), channel);
    bool ver = checkVersion(member(rule, "ver"), version);
    bool both = integerOf(member(rule, "type")) == 2;
    if (both ? (ch && ver) : (ch || ver)) return true;
  }
  return false;
}

// The first matching rule decides, so the order of rules matters. A level of 0, a missing level
// and no match all give 1; 0 is therefore never returned.
int OnlineParamManager::getLevelResult(const Value& rules, std::int64_t channel, std::string_view area) {
  if (!rules.is_array()) return 1;
  for (const Value& rule : rules) {
    if (!rule.is_object()) continue;
    bool ch = checkChannel(member(rule, "channel"), channel);
    bool ar = checkArea(member(rule, "area"), area);
    bool both = integerOf(member(rule, "type")) == 2;
    if (both ? (ch && ar) : (ch || ar)) {
      int level = static_cast<int>(integerOf(member(rule, "level")).value_or(0));
      return level == 0 ? 1 : level;
    }
  }
  return 1;
}

// The open flags go back to true before the rules run, so a rule can only switch off and nothing
// is carried over from an earlier call. The tables are not written to record_; saveParams does the
// storing.
void OnlineParamManager::setOnlineParams(const Value& tables, std::optional<int> touched, std::string_view area) {
  AppMiddleManager& host = gAppMiddleMgr();
  const std::int64_t channel = host.device_getChannelId();
  const std::string version = host.device_getVersion();

  onlineParams_ = tables.is_object() ? tables : Value::object();
  attestLevel_ = 0;
  tlimitLevel_ = 0;
  adOpen_ = splashOpen_ = sdkOpen_ = rdOpen_ = guideOpen_ = true;
  shenhe_ = 0;

  if (checkChannel(member(onlineParams_, "guideOff"), channel)) guideOpen_ = false;

  // onlineParams is a text holding a record literal. If it is missing or does not parse, p stays
  // empty, so the off rules read from it do nothing, the limits are null and both levels become 1.
  Value p = Value::object();
  const Value& literal = member(onlineParams_, "onlineParams");
  if (literal.is_string()) {
    std::optional<Value> parsed = parseRecordLiteral(literal.get_ref<const std::string&>());
    if (parsed && parsed->is_object()) p = std::move(*parsed);
  }
  holidays_ = member(p, "holidays");
  hourLimit_ = member(p, "hourLimit");
  timeLimit_ = member(p, "timeLimit");
  shenhe_ = integerOf(member(p, "shenhe"));
  netErrorLogOpen_ = integerOf(member(p, "netErrLog")) == 1;

  if (getParamResult(member(p, "sdkOff"), channel, version)) sdkOpen_ = false;
  if (getParamResult(member(p, "splashOff"), channel, version)) splashOpen_ = false;
  appToLaunch().setValueForKey(kLuanchSplashOpen, *splashOpen_);
  if (getParamResult(member(p, "rdOff"), channel, version)) rdOpen_ = false;
  // This second list applies unless touched is 1; a missing touched counts as not 1.
  if (touched != 1 && getParamResult(member(p, "rdOff2"), channel, version)) rdOpen_ = false;

  attestLevel_ = getLevelResult(member(p, "attests"), channel, area);
  tlimitLevel_ = getLevelResult(member(p, "tlimits"), channel, area);
}

// Gives 3 outside the allowed hours, 4 when the played time exceeds the limit, otherwise 0; the
// hours are checked first.
int OnlineParamManager::getPlayTimeLimit() {
  const std::int64_t now = time().GetCurrentTime();
  if (hourLimit_.is_array() && hourLimit_.size() >= 2) {
    double hour = std::stoi(KVTime::GetTimeString("%H", now));
    std::optional<double> first = numberOf(hourLimit_[0]);
    std::optional<double> last = numberOf(hourLimit_[1]);
    // Both ends are included and minutes are ignored: with [8, 22], 22:59 is hour 22 and passes,
    // 07:30 gives 3. An end that is not a number sets no bound.
    if ((first && hour < *first) || (last && hour > *last)) return 3;
  }
  if (timeLimit_.is_array() && timeLimit_.size() >= 2) {
    const std::string today = KVTime::GetTimeString("%m-%d", now);
    bool holiday = anyEntry(holidays_, [&today](const Value& d) { return d.is_string() && d == today; });
    // Index 0 is for ordinary days and 1 for dates in holidays_, written like "10-01". With [90,
    // 180] and 100 played, an ordinary day gives 4 and a holiday 0; time equal to the limit is
    // still allowed.
    std::optional<double> limit = numberOf(timeLimit_[holiday ? 1 : 0]);
    const std::int64_t played = playTime_ ? playTime_() : 0;
    if (limit && *limit < static_cast<double>(played)) return 4;
  }
  return 0;
}

// ---- fetching the tables ----

std::string OnlineParamManager::configUrl(std::string_view base, std::int64_t verNum) {
  return std::string(base) + "/data/GameConfigs" + std::to_string(verNum) + ".json";
}

void OnlineParamManager::setHttpSender(HttpSender sender) { http_ = std::move(sender); }

// Returns once the request is handed over; true says nothing about the outcome, which arrives as
// the responseOnlineConfig message. verNum is captured so the tables are stored under the version
// asked for.
bool OnlineParamManager::requestOnlineConfig(std::int64_t verNum) {
  engine::net::HttpRequest request;
  request.method = "GET";
  request.url = configUrl(launchGlobals().paramHttpUrl, verNum);
  request.headers.emplace_back("Content-type", "Content-Type=application/x-www-form-urlencoded");
  print_manager("----> OnlineParamManager:requestOnlineConfig");
  print_app(request.url);

  std::weak_ptr<bool> alive = alive_;
  auto onDone = [this, alive, verNum](const engine::net::HttpResponse& response) {
    // The sender may answer after this manager is gone; the check comes before any use of this.
    if (alive.expired()) return;
    if (response.status >= 200 && response.status <= 206) {
      // The body is encoded with a key, so it must be decoded before it is parsed; anything that
      // is not a record afterwards is reported as a bad reply.
      std::string text = engine::keyedByteDecode(response.body, Keys::shared().gameMd5Salt());
      Value tables = utils::jsonDecode(text, nullptr);
      if (!tables.is_object()) {
        responseOnlineConfig(kFetchBadReply, nullptr, 0);
        return;
      }
      if (!tables.contains("time")) tables["time"] = 0;
      responseOnlineConfig(kFetchOk, tables, verNum);
      return;
    }
    const int readyState = response.status == 0 ? 1 : 4;
    console("Error:statusCode " + std::to_string(response.status) + " " + std::to_string(readyState));
    responseOnlineConfig(kFetchFailed, nullptr, 0);
  };
  if (http_) {
    http_(std::move(request), std::move(onDone));
  } else {
    engine::net::httpSend(std::move(request), std::move(onDone));
  }
  return true;
}

// Saving comes before the message so that listeners already read the new tables. A failure leaves
// the stored tables alone and is still announced.
void OnlineParamManager::responseOnlineConfig(int code, const Value& tables, std::int64_t verNum) {
  print_manager("<---- OnlineParamManager:responseOnlineConfig");
  if (code == kFetchOk) saveParams(verNum, tables);
  sendMsg("responseOnlineConfig", Value{{"code", code}});
  print_manager("~~~~> OnlineParamManager:responseOnlineConfig 广播已收到请求［在线参数］的回复");
}

std::string OnlineParamManager::getOSPlatformType() {
#if defined(_WIN32) || defined(__ANDROID__)
  static const std::string type = "1";
#else
  static const std::string type = "2";
#endif
  return type;
}

// Runs with the debug channel set to 1 and restores the earlier value at the end. Results are
// printed, not asserted.
void OnlineParamManager::test() {
  // Channel lists map to a value, or to a version list that getValue would read.
  struct Sample {
    const char* key;
    const char* expected;
    bool asBool;
  };
  static constexpr Sample kSamples[] = {
      {"testBool1", "true", true},        {"testBool2", "false", true},
      {"testBool3", "true", true},        {"testBool4", "false", true},
      {"testValue1", "abc", false},       {"testValue2", "null", false},
      {"testVer1", "true", true},         {"testVer2", "false", true},
      {"testVer3", "true", true},         {"testVer4", "false", true},
      {"testValue3", "10", false},        {"testValue4", "null", false},
  };
  const Value tables = {
      {"testBool1", {{"1,2", "true"}}},
      {"testBool2", {{"2,3", "true"}}},
      {"testBool3", {{"-1,2", "true"}}},
      {"testBool4", {{"-1,1,2", "true"}}},
      {"testValue1", {{"1", "abc"}}},
      {"testValue2", {{"3", "abc"}}},
      {"testVer1", {{"1,2", "0"}}},
      {"testVer2", {{"1,2", "-1"}}},
      {"testVer3", {{"1,2", "-1,20501,20502"}}},
      {"testVer4", {{"1,2", "20501,20502"}}},
      {"testValue3", {{"-1", "10"}}},
      {"testValue4", {{"-1,1", "10"}}},
  };

  UserDefaultManager& store = userStore();
  const Value savedChannel = store.getValueForKey(kDebugChannelId);
  store.setValueForKey(kDebugChannelId, 1);
  saveParams(1, tables);
  for (const Sample& s : kSamples) {
    std::string got = s.asBool ? (getBoolValueWithVersionCode(std::string_view(s.key)) ? "true" : "false")
                               : getValue(std::string_view(s.key)).get<std::string>();
    print_app("test {}:{} == {} = {}", s.key, s.expected, got, got == s.expected);
  }
  store.setValueForKey(kDebugChannelId, savedChannel);
}

OnlineParamManager& gParamsManager() { return gMgr().getOnlineParamManager(); }

}  // namespace app
