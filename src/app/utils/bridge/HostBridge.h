#pragma once
// The one mechanism under the game's and the launcher's host bridges: a profile of operation rows
// (desktop, Android or iOS) run by one dispatcher, the way to the host class that the profile's
// rows call, and the device values the rows keep for the process. This class also holds the
// operations both bridges have; each bridge adds its own as one-line calls of the dispatcher.
//
// The operations stay virtual, so a test can replace one and the operations built on it
// (names, version text, device ids) read the replacement.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/utils/bridge/BridgeTable.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace app::bridge {

// Settings of the desktop build.
struct DesktopSettings {
  std::string packageName = "org.junqi.desktop";
  std::string storePageUrl = "https://apps.apple.com/app/id000000000";
  // The simulated authorisation's ticket. The server never takes it as a credential: login type
  // 1 goes on without the partner platform.
  std::string testTicket = "Gp4Lw9KxQ2bR7vNc0Ts3h";
};

// Where the game's and the launcher's bridges differ beyond their rows.
struct BridgeTraits {
  struct EntryKey {
    std::string_view key;
    void (*entry)(std::string_view line);
  };
  struct Name {
    int code;
    std::string_view name;
  };
  std::vector<EntryKey> handlerKeys;  // the keys handleEvent takes, with their entries
  std::string_view eventLogTag;       // where builds that are not release builds log host events
  std::vector<Name> apnNames;         // network kinds by code
  std::string_view apnOther;          // the name of a code the list lacks
};

// The backends the phone profiles call through; a profile uses the one of its form.
struct HostLink {
  AndroidStaticCall* android = nullptr;
  IosStaticCall* ios = nullptr;
};

class HostBridge {
 public:
  HostBridge(const BridgeTraits& traits, const Profile& profile, HostLink link = {});
  virtual ~HostBridge();
  HostBridge(const HostBridge&) = delete;
  HostBridge& operator=(const HostBridge&) = delete;

  // The operations both bridges have, and their derived answers.
  virtual void registerScriptHandler(ScriptHandler handler);
  // Lines under the traits' keys go to their entries; other keys are ignored.
  void handleEvent(std::string_view eventKey, std::string_view resultStr);
  int getResVersion();
  std::string getVersion();
  std::string getOperatorName();
  std::string getApnTypeName();
  virtual int getPlatform();
  virtual std::string getAudioFileSuffix();
  virtual std::string config_getStringForKey(std::string_view key, std::string_view defaultValue);
  virtual std::string device_getVersion();
  virtual int device_getVersionCode();
  virtual std::string device_getDeviceInfo();
  virtual int device_getChannelId();
  virtual int device_getOperator();
  virtual int device_getApnType();
  virtual std::string device_getUserDataSavePath();
  virtual std::string device_getUUID();
  virtual std::string device_getUDID();
  virtual std::string device_getIDFA();
  virtual std::string device_getIMEI();
  virtual int app_getNetworkType();
  virtual std::optional<std::string> ad_getSurportSdkIds();
  virtual void ad_loadAndShowSplash(const HostValue& params);
  virtual void report_vemo_info(std::string_view event, std::string_view value);

  // The desktop device id: md5 of this bridge's save path, with the launcher's device number
  // appended on the "dev" server path.
  std::string commonUDID();

  DesktopSettings& desktopSettings() { return settings_; }
  const Profile& profile() const { return profile_; }

  // Runs the profile's row of `op`. An operation without a row is a fault of ours: it is logged
  // and answers nothing.
  HostValue run(Reading reading, std::string_view op, const Args& args = {},
                ScriptHandler handler = {});

  // The operations of this class, which the launcher's profiles take over from the game's.
  static const std::vector<std::string_view>& sharedOperations();

 protected:
  // The answer of a row made with `own`: a behaviour of the class itself, reached without
  // knowing its type from the table. Nothing by default.
  virtual HostValue ownAnswer(std::string_view op, const Args& args);

  // Hands handleEvent to registerScriptHandler.
  void registerHandleEvent();

  // One-line forms of `run` for the typed operations.
  void none(std::string_view op, const Args& args = {});
  std::string text(std::string_view op, const Args& args = {});
  int integer(std::string_view op, const Args& args = {});
  bool flag(std::string_view op, const Args& args = {});
  std::optional<std::string> optText(std::string_view op, const Args& args = {});
  std::vector<int> list(std::string_view op, const Args& args = {});
  std::optional<std::vector<int>> optList(std::string_view op, const Args& args = {});

 private:
  HostValue produce(const OpRow& row, Reading reading, const Args& args, ScriptHandler handler);
  HostAnswer callHost(const OpRow& row, const Args& hostArgs, ScriptHandler handler);
  HostValue read(const OpRow& row, Reading reading, const HostAnswer& answer, const Args& args);
  HostValue fallbackOf(const OpRow& row, Reading reading, const Args& args);

  const BridgeTraits& traits_;
  const Profile& profile_;
  JniCaller jni_;
  KeyedCaller keyed_;
  // The values of cached rows, by operation (version_, channelId_, ... of the platform bridges).
  std::map<std::string, HostValue, std::less<>> cache_;
  DesktopSettings settings_;
};

HostValue str(std::string_view text);

}  // namespace app::bridge
