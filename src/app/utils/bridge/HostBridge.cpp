/*
 * Answers each operation by looking up its row in the profile and turning the result into the type
 * the caller asked for. A typed call goes to run, which takes a cached value or has produce make
 * one, from a guard, the class itself, local data or the host. A host answer passes through read,
 * and a failed one through fallbackOf. Calls in the other direction arrive at handleEvent, which
 * picks an entry from the traits by key. The cache lives as long as the bridge and is keyed by
 * operation alone, so different readings of one operation share a value.
 */
#include "src/app/utils/bridge/HostBridge.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/crypto/Md5.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/utils/bridge/GameReadings.h"
#include "src/app/utils/bridge/HostLine.h"

namespace app::bridge {

HostValue str(std::string_view text) { return HostValue(std::string(text)); }

// Traits and profile are kept by reference, so both have to outlive the bridge. Both callers are
// built whatever the profile's form is; callHost later uses just the one that matches.
HostBridge::HostBridge(const BridgeTraits& traits, const Profile& profile, HostLink link)
    : traits_(traits),
      profile_(profile),
      jni_(kAndroidHostClass, profile.jniMethods()),
      keyed_(kIosHostClass, profile.keyedMethods()) {
  // A null backend is allowed: the caller then answers not ok and the row's fallback applies.
  jni_.setBackend(link.android);
  keyed_.setBackend(link.ios);
}

HostBridge::~HostBridge() = default;

// The views point at string literals, so they stay valid for the whole process. An operation added
// to the shared ones below needs its name here too, or profiles built from this list go without
// its row.
const std::vector<std::string_view>& HostBridge::sharedOperations() {
  static const std::vector<std::string_view> ops = {
      "registerScriptHandler", "getPlatform", "getAudioFileSuffix", "config_getStringForKey",
      "device_getVersion", "device_getVersionCode", "device_getDeviceInfo", "device_getChannelId",
      "device_getOperator", "device_getApnType", "device_getUserDataSavePath", "device_getUUID",
      "device_getUDID", "device_getIDFA", "device_getIMEI", "app_getNetworkType",
      "ad_getSurportSdkIds", "ad_loadAndShowSplash", "report_vemo_info",
  };
  return ops;
}

// ---- The dispatcher ----

HostValue HostBridge::run(Reading reading, std::string_view op, const Args& args,
                          ScriptHandler handler) {
  const OpRow* row = profile_.find(op);
  // The null returned here still reaches the typed forms, which make it "", 0, false, an empty
  // list or nullopt, so a missing row doesn't stop the caller.
  if (!row) {
    engine::log(engine::LogLevel::Error, "BRIDGE", "no row for operation " + std::string(op));
    return nullptr;
  }
  // A row that isn't cached gets end() and so goes to produce each time. The lookup takes the
  // string_view as it is, because the map compares with std::less<>.
  auto kept = row->cached ? cache_.find(op) : cache_.end();
  HostValue value =
      kept != cache_.end() ? kept->second : produce(*row, reading, args, std::move(handler));
  // Runs on cached values as well, and its result is what gets stored. On a cached row the adjust
  // function therefore receives its own earlier result from the second call on and must be able to
  // take it.
  if (row->adjust) value = row->adjust(*this, std::move(value));
  // A fallback is stored like a real answer, so a cached row whose first host call failed keeps
  // the fallback and doesn't ask the host again.
  if (row->cached) cache_[std::string(op)] = value;
  return value;
}

HostValue HostBridge::ownAnswer(std::string_view, const Args&) { return nullptr; }

// The order decides who answers: a guard can end the call before anything else runs, then comes
// the class's own answer, then the local function or fixed data, and the host last.
HostValue HostBridge::produce(const OpRow& row, Reading reading, const Args& args,
                              ScriptHandler handler) {
  if (row.guard) {
    if (auto early = row.guard(*this, args)) return *early;
  }
  if (row.ownAnswer) return ownAnswer(row.op, args);
  if (!row.callsHost()) return row.local ? row.local(*this, row, args) : row.data;
  // The row reshapes the arguments for the host, while read gets the caller's original list. A
  // row's fallbackArg therefore counts positions in what the caller passed, not in what the host
  // received.
  HostAnswer answer = callHost(row, row.args.apply(args), std::move(handler));
  // The line is written before the fallback is worked out, and just for host calls: a guard or
  // local answer has returned by now.
  if (!answer.ok && !row.failLine.empty()) {
    if (row.failLog.empty()) {
      console(row.failLine);
    } else {
      logLine(row.failLog, row.failLine);
    }
  }
  return read(row, reading, answer, args);
}

// The profile's form alone picks the caller. The script handler travels on the keyed way; a JNI
// call has no place for it and drops it.
HostAnswer HostBridge::callHost(const OpRow& row, const Args& hostArgs, ScriptHandler handler) {
  switch (profile_.form()) {
    case HostForm::Jni: return jni_.call(row.method, hostArgs);
    case HostForm::Keyed: return keyed_.call(row.method, hostArgs, std::move(handler));
    case HostForm::None: break;
  }
  // Reached when a profile without a host form has a row that calls the host. The empty answer
  // then takes the fallback path like a failed call.
  engine::log(engine::LogLevel::Error, "BRIDGE", "no host to call for " + std::string(row.op));
  return {};
}

HostValue HostBridge::read(const OpRow& row, Reading reading, const HostAnswer& answer,
                           const Args& args) {
  // Failure is tested before successIsTrue, so such a row gives true for a call that went through,
  // whatever value came back, and its fallback otherwise.
  if (!answer.ok) return fallbackOf(row, reading, args);
  if (row.successIsTrue) return true;
  const HostValue& v = answer.value;
  switch (reading) {
    case Reading::None: return nullptr;
    case Reading::Text:
      // A JNI text result of nothing counts as no answer; a keyed answer is taken as text.
      if (v.is_null() && profile_.form() == HostForm::Jni) return fallbackOf(row, reading, args);
      return toText(v);
    // Unlike a JNI text, a null number or flag doesn't take the fallback: toInt makes it 0 and
    // toBool false.
    case Reading::Int: return toInt(v);
    case Reading::Flag: return toBool(v);
    case Reading::OptText: return v.is_null() ? HostValue() : HostValue(toText(v));
    case Reading::List:
      if (!v.is_string()) return fallbackOf(row, reading, args);
      return parseNumberList(v.get<std::string>());
    case Reading::OptList:
      // An empty string is where the two list readings differ: List gives an empty list for it,
      // OptList the fallback, so that optList can report nullopt.
      if (!v.is_string() || v.get<std::string>().empty()) return fallbackOf(row, reading, args);
      return parseNumberList(v.get<std::string>());
    case Reading::Share: return {{"shared", toBool(v)}, {"installed", true}};
  }
  return nullptr;
}

// Tries the sources in a fixed order: the share answer, the row's function, one of the caller's
// arguments, then the row's constant. A row that sets several uses the first.
HostValue HostBridge::fallbackOf(const OpRow& row, Reading reading, const Args& args) {
  // A share whose app is there but whose call failed.
  if (reading == Reading::Share) return {{"shared", false}, {"installed", true}};
  if (row.fallbackFn) return row.fallbackFn(*this, row);
  // A negative index means no argument is used. With 1, the arguments {key, defaultValue} of
  // config_getStringForKey give back defaultValue; an index past the end gives null.
  if (row.fallbackArg >= 0) {
    auto i = static_cast<std::size_t>(row.fallbackArg);
    return i < args.size() ? args[i] : HostValue();
  }
  return row.fallback;
}

void HostBridge::none(std::string_view op, const Args& args) { run(Reading::None, op, args); }
// Converts once more after run, because guard, local, fixed and cached values come back without
// passing through read.
std::string HostBridge::text(std::string_view op, const Args& args) {
  return toText(run(Reading::Text, op, args));
}
int HostBridge::integer(std::string_view op, const Args& args) {
  return toInt(run(Reading::Int, op, args));
}
bool HostBridge::flag(std::string_view op, const Args& args) {
  return toBool(run(Reading::Flag, op, args));
}

std::optional<std::string> HostBridge::optText(std::string_view op, const Args& args) {
  HostValue v = run(Reading::OptText, op, args);
  if (v.is_null()) return std::nullopt;
  return toText(v);
}

namespace {
std::vector<int> intList(const HostValue& v) {
  std::vector<int> out;
  // A fallback or local value that isn't an array counts as an empty list.
  if (!v.is_array()) return out;
  for (const auto& n : v) out.push_back(toInt(n));
  return out;
}
}  // namespace

std::vector<int> HostBridge::list(std::string_view op, const Args& args) {
  return intList(run(Reading::List, op, args));
}

std::optional<std::vector<int>> HostBridge::optList(std::string_view op, const Args& args) {
  HostValue v = run(Reading::OptList, op, args);
  if (v.is_null()) return std::nullopt;
  return intList(v);
}

// ---- Entry and derived answers ----

void HostBridge::registerScriptHandler(ScriptHandler handler) {
  run(Reading::None, "registerScriptHandler", {}, std::move(handler));
}

void HostBridge::registerHandleEvent() {
  // The lambda holds this, so the bridge has to live for as long as the host may call the handler.
  // Going through the virtual registerScriptHandler lets a replacement receive it too.
  registerScriptHandler([this](std::string_view key, std::string_view line) { handleEvent(key, line); });
}

void HostBridge::handleEvent(std::string_view eventKey, std::string_view resultStr) {
  // Release builds leave this block out at compile time. Elsewhere the key is cut to 32 characters
  // and the line is redacted, since it can carry account data.
  if constexpr (!kIsRelease) {
    if (!traits_.eventLogTag.empty()) {
      logLine(traits_.eventLogTag, "host event " + std::string(eventKey.substr(0, 32)) + ": " +
                                       redactHostLine(resultStr));
    }
  }
  // The first matching key wins and gets the whole line, unparsed.
  for (const auto& k : traits_.handlerKeys) {
    if (k.key == eventKey) {
      k.entry(resultStr);
      return;
    }
  }
}

int HostBridge::getResVersion() { return gameReadings().resVersion(); }

// Joins the two parts with a dot: device version "1.2" and resource version 345 give "1.2.345".
std::string HostBridge::getVersion() {
  return device_getVersion() + "." + std::to_string(getResVersion());
}

std::string HostBridge::getOperatorName() {
  // An unusable host answer is read as 0 and so ends in the default name.
  switch (device_getOperator()) {
    case 1: return "移动";
    case 2: return "联通";
    case 3: return "电信";
    default: return "未知";
  }
}

std::string HostBridge::getApnTypeName() {
  int code = device_getApnType();
  for (const auto& n : traits_.apnNames) {
    if (n.code == code) return std::string(n.name);
  }
  return std::string(traits_.apnOther);
}

std::string HostBridge::commonUDID() {
  std::string path = device_getUserDataSavePath();
  // The number goes into the hashed text, not behind the hash: path "/save/" with device number 2
  // hashes "/save/2". Without a number the path is hashed alone.
  if (onDevServerPath()) {
    if (auto no = gameReadings().launchDeviceNo()) path += std::to_string(*no);
  }
  return engine::md5Hex(path);
}

// ---- The operations both bridges have ----

int HostBridge::getPlatform() { return integer("getPlatform"); }
std::string HostBridge::getAudioFileSuffix() { return text("getAudioFileSuffix"); }
std::string HostBridge::config_getStringForKey(std::string_view key, std::string_view defaultValue) {
  return text("config_getStringForKey", {str(key), str(defaultValue)});
}
std::string HostBridge::device_getVersion() { return text("device_getVersion"); }
int HostBridge::device_getVersionCode() { return integer("device_getVersionCode"); }
std::string HostBridge::device_getDeviceInfo() { return text("device_getDeviceInfo"); }
int HostBridge::device_getChannelId() { return integer("device_getChannelId"); }
int HostBridge::device_getOperator() { return integer("device_getOperator"); }
int HostBridge::device_getApnType() { return integer("device_getApnType"); }
std::string HostBridge::device_getUserDataSavePath() { return text("device_getUserDataSavePath"); }
std::string HostBridge::device_getUUID() { return text("device_getUUID"); }
std::string HostBridge::device_getUDID() { return text("device_getUDID"); }
std::string HostBridge::device_getIDFA() { return text("device_getIDFA"); }
std::string HostBridge::device_getIMEI() { return text("device_getIMEI"); }
int HostBridge::app_getNetworkType() { return integer("app_getNetworkType"); }
std::optional<std::string> HostBridge::ad_getSurportSdkIds() { return optText("ad_getSurportSdkIds"); }
void HostBridge::ad_loadAndShowSplash(const HostValue& params) {
  none("ad_loadAndShowSplash", {params});
}
void HostBridge::report_vemo_info(std::string_view event, std::string_view value) {
  none("report_vemo_info", {str(event), str(value)});
}

}  // namespace app::bridge
