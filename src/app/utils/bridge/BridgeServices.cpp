/*
 * Keeps one process-wide set of function hooks, filled with defaults, and gives the bridges plain
 * functions to call through it. The wrappers look their hook up again at each call, so a hook
 * installed later takes effect at once. They also test it for emptiness first, because calling an
 * empty std::function throws; an empty hook then gives no action, false, an empty value or the
 * packaged version. The user store readers add conversion to numbers and text on top of the same
 * lookup.
 */
#include "src/app/utils/bridge/BridgeServices.h"

#include <cstdio>
#include <iostream>

#include "engine/base/Log.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Utils.h"
#include "src/app/utils/bridge/SimulatedVideo.h"
#include "src/app/utils/JsonFields.h"

namespace app::bridge {

namespace {

constexpr int kPackagedResVersion = 100001;

// Leaves showTestAd, both clipboard hooks and the two bus pointers unset, so code that uses those
// directly must test them first.
BridgeServices makeDefaults() {
  BridgeServices s;
  s.toast = [](std::string_view text, float) {
    engine::log(engine::LogLevel::Info, "TOAST", text);
  };
  s.showAdAlertLayer = [](const Payload& request) { SimulatedVideo::start(request); };
  s.userValue = [](std::string_view) { return std::optional<Payload>{}; };
  s.launchStoreValue = [](std::string_view) { return std::optional<Payload>{}; };
  s.launchSrvPath = [] { return std::string(); };
  s.launchDeviceNo = [] { return std::optional<std::int64_t>{}; };
  s.resVersion = [] { return kPackagedResVersion; };
  s.onlineSwitch = [](std::string_view) { return false; };
  s.didPay = [](const Payload& result) {
    // The JSON default lets a code of whatever type be dumped as it stands: a missing code logs 0,
    // a text code keeps its quotes. The result must be a JSON object, since value() throws on
    // other types.
    engine::log(engine::LogLevel::Info, "PAY",
                "payment result code " + result.value("code", Payload(0)).dump());
  };
  s.playSpeechEffect = [](std::string_view) {};
  s.playEffect = [](std::string_view) {};
  s.openUrl = [](std::string_view) { return false; };
  s.exitProcess = [] { app::utils::exit(); };
  s.console = [](std::string_view line) {
    std::cout << line << '\n';
    std::cout.flush();
  };
  s.log = [](std::string_view tag, std::string_view line) {
    engine::log(engine::LogLevel::Info, tag, line);
  };
  return s;
}

}  // namespace

BridgeServices& bridgeServices() {
  static BridgeServices services = makeDefaults();
  return services;
}

// Assigns into the same object, so references already taken stay valid while installed hooks and
// bus pointers are dropped. The fallback launcher bus is a separate static and keeps its state.
void resetBridgeServices() { bridgeServices() = makeDefaults(); }

MsgManager& launchBusFallback() {
  static MsgManager bus;
  return bus;
}

MsgManager& gameBus() {
  // The bus is not owned here; whoever installs one must keep it alive until the pointer is
  // cleared.
  auto* bus = bridgeServices().gameBus;
  return bus ? *bus : MsgManager::shared();
}

MsgManager& launchBus() {
  auto* bus = bridgeServices().launchBus;
  return bus ? *bus : launchBusFallback();
}

void toast(std::string_view text, float seconds) {
  if (bridgeServices().toast) bridgeServices().toast(text, seconds);
}

void console(std::string_view line) {
  if (bridgeServices().console) bridgeServices().console(line);
}

void logLine(std::string_view tag, std::string_view line) {
  if (bridgeServices().log) bridgeServices().log(tag, line);
}

std::string launchSrvPath() {
  return bridgeServices().launchSrvPath ? bridgeServices().launchSrvPath() : std::string();
}

bool onDevServerPath() { return launchSrvPath() == "dev"; }

std::optional<std::int64_t> launchDeviceNo() {
  return bridgeServices().launchDeviceNo ? bridgeServices().launchDeviceNo() : std::nullopt;
}

int resVersion() {
  return bridgeServices().resVersion ? bridgeServices().resVersion() : kPackagedResVersion;
}

std::optional<Payload> userValue(std::string_view key) {
  return bridgeServices().userValue ? bridgeServices().userValue(key) : std::nullopt;
}

std::int64_t userInt(std::string_view key, std::int64_t fallback) {
  auto v = userValue(key);
  return v ? fields::intValue(*v, fallback) : fallback;
}

std::string userText(std::string_view key, std::string fallback) {
  auto v = userValue(key);
  if (!v || v->is_null()) return fallback;
  // Text is returned as it is because dump() would wrap it in quotes. Other types become their
  // JSON form, so 12 gives "12" and true gives "true".
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

bool isOpenableUrl(std::string_view url) {
  std::string_view rest;
  // substr clamps to the length, so an address shorter than the scheme compares unequal instead of
  // throwing. The comparison is case-sensitive.
  if (url.substr(0, 8) == "https://") {
    rest = url.substr(8);
  } else if (url.substr(0, 7) == "http://") {
    rest = url.substr(7);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/' || rest.size() > 4096) return false;
  // Unsigned, because bytes of 0x80 and above could be negative as plain char and would then fail
  // the test against 0x20.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

bool openUrl(std::string_view url) {
  if (!isOpenableUrl(url)) {
    logLine("APP", "refused to open an address that is not http or https");
    return false;
  }
  return bridgeServices().openUrl && bridgeServices().openUrl(url);
}

}  // namespace app::bridge
