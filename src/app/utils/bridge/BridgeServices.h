#pragma once
// What the host bridges need from the rest of the program: toasts, the ad dialog, the user store,
// the launcher's globals, online switches, the payment result, audio, the URL opener, the
// desktop clipboard, the process exit and the two buses. Each is a hook with a working default,
// so the bridge runs before the subsystems that own these exist; they install their own at start.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {
class MsgManager;
}

namespace app::bridge {

using Payload = nlohmann::ordered_json;

struct BridgeServices {
  // Toast on the current controller's toast layer. Default: a log line.
  std::function<void(std::string_view text, float seconds)> toast;
  // The simulated rewarded-video dialog (showAdAlertLayer of the alert root). Default: the
  // stand-in of SimulatedVideo.h, which reports the ad lines a dialog would.
  std::function<void(const Payload& request)> showAdAlertLayer;
  // The desktop's stand-in for a native ad or banner {positionId, adType} (the test ad node).
  // Default: none, so nothing shows, as on a desktop without it.
  std::function<void(const Payload& request)> showTestAd;
  // A value of the user store, or none when absent. Default: always none.
  std::function<std::optional<Payload>(std::string_view key)> userValue;
  // A value of the launcher's store, or none. Default: always none.
  std::function<std::optional<Payload>(std::string_view key)> launchStoreValue;
  // The launcher's globals LaunchSrvPath, LaunchDeviceNo and kResVersion.
  std::function<std::string()> launchSrvPath;
  std::function<std::optional<std::int64_t>()> launchDeviceNo;
  std::function<int()> resVersion;
  // An online switch (getBoolValue of the parameters manager). Default: off.
  std::function<bool(std::string_view key)> onlineSwitch;
  // didPay of the user manager. Default: a log line.
  std::function<void(const Payload& result)> didPay;
  // playSpeechEffect (full effect volume, whatever the sound setting) and playEffect.
  std::function<void(std::string_view path)> playSpeechEffect;
  std::function<void(std::string_view path)> playEffect;
  // Opens an http or https address with the system; true when it was handed over. The bridge
  // checks the scheme before calling. Default: nothing is opened (false).
  std::function<bool(std::string_view url)> openUrl;
  // The desktop's clipboard (the desktop host installs SDL's). Default: none, so copying fails.
  std::function<bool(std::string_view text)> setClipboardText;
  std::function<std::optional<std::string>()> getClipboardText;
  // Ends the process. Default: app::utils::exit.
  std::function<void()> exitProcess;
  // One console line (standard output in every build).
  std::function<void(std::string_view line)> console;
  // A log line of the "APP" or launcher log; already redacted.
  std::function<void(std::string_view tag, std::string_view line)> log;
  // The buses. Defaults: MsgManager::shared() and launchBusFallback().
  MsgManager* gameBus = nullptr;
  MsgManager* launchBus = nullptr;
};

BridgeServices& bridgeServices();
// Back to the defaults (tests, and a second start in one process).
void resetBridgeServices();

// A bus for launcher messages while the launcher has installed none of its own.
MsgManager& launchBusFallback();

// ---- Shortcuts the bridges use ----
MsgManager& gameBus();
MsgManager& launchBus();
void toast(std::string_view text, float seconds = 3.0f);
void console(std::string_view line);
void logLine(std::string_view tag, std::string_view line);
std::string launchSrvPath();
bool onDevServerPath();
std::optional<std::int64_t> launchDeviceNo();
int resVersion();
std::optional<Payload> userValue(std::string_view key);
std::int64_t userInt(std::string_view key, std::int64_t fallback);
std::string userText(std::string_view key, std::string fallback);

// True for an http or https address with a host part and no control characters or spaces.
bool isOpenableUrl(std::string_view url);
// Opens the address when it is openable; false otherwise or when the opener refused.
bool openUrl(std::string_view url);

}  // namespace app::bridge
