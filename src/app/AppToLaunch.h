#pragma once
// What the game reads of the launcher: the globals it leaves behind and the few operations the
// game calls on it. The launcher installs its own AppToLaunch when it hands over; until then (and
// in tests) the defaults below answer as a launcher that downloaded nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

using LaunchValue = nlohmann::ordered_json;

inline constexpr int DESIGN_WIDTH = 640;
inline constexpr int DESIGN_HEIGHT = 1138;
inline constexpr int kLaunchPackagedResVersion = 100001;
// kAppVersion of the packaged program.
inline constexpr std::string_view kLaunchPackagedAppVersion = "1.0";
// The installed hot update's folder, below the writable folder.
inline constexpr std::string_view kRegengFolder = "regeng/";

// Key of the launcher's store under which the splash switch is written.
inline constexpr std::string_view kLuanchSplashOpen = "splashOpen";
// Names of the launcher store's test keys.
struct LaunchTestKeys {
  std::string_view TestTimeOut = "TestTimeOut";
  std::string_view TestVersion = "TestVersion";
  std::string_view TestVersionData = "TestVersionData";
  std::string_view TestVersionInfo = "TestVersionInfo";
  std::string_view TestVersionInfoData = "TestVersionInfoData";
  std::string_view TestWifi = "TestWifi";
};
inline constexpr LaunchTestKeys LauchTestKey{};

struct LaunchReportFlags {
  bool role_loaded = false;
  bool role_play = false;
};

struct LaunchGlobals {
  // kAppVersion; a field so that a test can play an installed app-package update.
  std::string appVersion{kLaunchPackagedAppVersion};
  std::string regengPath;                // kRegengPath: writable folder + kRegengFolder
  int resVersion = kLaunchPackagedResVersion;  // kResVersion
  int dataVerNum = 0;                    // LaunchDataVerNum: 0 until the launcher learns it
  int custVerNum = 0;                    // LaunchCustVerNum
  std::string srvHeader;                 // LaunchSrvHeader: the resource server's base address
  std::string srvPath = "pdenv";         // LaunchSrvPath ("dev": the development server)
  std::string paramHttpUrl;              // LaunchParamHttpUrl: srvHeader + srvPath
  std::string resPath;                   // LaunchResPath: srvHeader + "static/"
  // Chosen from the version reply; none until a good reply listed a usable address.
  std::optional<std::string> userUrl;    // LaunchUserUrl: the game server
  std::optional<std::string> logUrl;     // LaunchLogUrl: statistics
  std::string authHttpUrl;               // LaunchAuthHttpUrl: SDK authorisation
  std::string smsHttpUrl;                // LaunchSmsHttpUrl: stays empty
  std::string payCallbackUrl;            // LaunchPayCallbackUrl: nothing reads it
  std::string logHttpUrl;                // LaunchLogHttpUrl: nothing reads it
  std::optional<std::int64_t> deviceNo;  // LaunchDeviceNo
  LaunchReportFlags reportState;         // LaunchReportState
};

LaunchGlobals& launchGlobals();
void resetLaunchGlobals();

// The resource server's base address is a setting: "LaunchSrvHeader" of the packaged
// "settings/servers.json", or of the file JUNQI_SERVERS_FILE names. Only an http or https
// address ending in "/" is taken; anything else is logged and leaves it empty.
std::string readLaunchSrvHeader();
// Sets LaunchSrvHeader, LaunchParamHttpUrl and LaunchResPath from the setting.
void initLaunchServers();

class AppToLaunch {
 public:
  virtual ~AppToLaunch() = default;

  // The parameter tables downloaded and decoded during this start (table name -> table), or
  // none when the launcher downloaded none.
  virtual std::optional<LaunchValue> getGameParam() { return std::nullopt; }
  // The channel's entry of the customisation data's "sdk_config", or an empty record.
  virtual LaunchValue getSdkConfig() { return LaunchValue::object(); }
  // Stores a value in the launcher's own store. The default keeps it in memory.
  virtual void setValueForKey(std::string_view key, LaunchValue value);
  // The launcher store's value of the key, with its defaults; null when none. The default reads
  // what setValueForKey kept.
  virtual LaunchValue getValueForKey(std::string_view key);
  // Asks the launcher's app-update manager for a check of its own. The default does nothing.
  virtual void checkUpdate(bool /*flag*/) {}
  virtual void autoShowUpdateAlert() {}

  // What the default store holds (none when the key was never set).
  std::optional<LaunchValue> storedValue(std::string_view key) const;

 private:
  std::map<std::string, LaunchValue, std::less<>> store_;
};

AppToLaunch& appToLaunch();
// Null puts back the default.
void setAppToLaunch(std::unique_ptr<AppToLaunch> launcher);

}  // namespace app
