#pragma once
// The launcher's own bridge to the host: version, channel and device identity for its requests,
// the network type for hot-update downloads, the app-package update operations and the partner
// platform's load reports. It runs on the game's bridge mechanism: its profiles take over the
// game's rows for the operations both have and keep only their differences (this file's .cpp for
// the desktop, the _android and _ios files for the phones). The desktop simulates an app-package
// download. Its module also holds the launcher's callback entry, which knows the six update
// events only, until the game's entry replaces it.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/utils/bridge/HostBridge.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace launch {

using BridgeValue = nlohmann::ordered_json;

class LaunchAppMiddleManager : public app::bridge::HostBridge {
 public:
  static constexpr int kDefaultDownloadStart = 100;
  static constexpr int kDownloadStep = 10;
  static constexpr float kDownloadTick = 1.0f;

  // The desktop bridge.
  LaunchAppMiddleManager();
  ~LaunchAppMiddleManager() override;

  // Installs the launcher's callback entry when none exists, then registers handleEvent.
  void init();

  virtual bool update_isSupportUpdate();
  // Opens the address with the system on every platform (http and https only); the digest is
  // not used. False when the address was refused or could not be handed over.
  bool update_download(std::string_view url, std::string_view md5);
  virtual void update_pauseDownload();
  virtual void update_resumeDownload();
  virtual bool update_install();
  // Only the boolean true counts as true.
  virtual void update_setWifiOnlyDownload(const BridgeValue& value);
  virtual void update_setSilenceDownload(const BridgeValue& value);

  // md5 of this class's save path, with the device number appended on the "dev" server path.
  std::string desktopUDID() { return commonUDID(); }
  // The desktop's app-package download: progress from the launcher store's "TestTimeOut" (or
  // 100) up by 10 every second, then the finished message. A second start restarts it.
  void startSimulatedDownload();
  bool isSimulatingDownload() const;

  // The launcher's handler key and network-kind names.
  static const app::bridge::BridgeTraits& traits();
  static const app::bridge::Profile& profile();

 protected:
  LaunchAppMiddleManager(const app::bridge::Profile& profile, app::bridge::HostLink link);
  // The desktop's resume starts the simulated download.
  app::bridge::HostValue ownAnswer(std::string_view op, const app::bridge::Args& args) override;

 private:
  void stopSimulatedDownload();
  engine::TimerId downloadTimer_ = engine::kInvalidTimer;
  int downloadProgress_ = 0;
};

// The launcher's callback entry: the six update events, 0.05 s later, on the launcher's bus.
void launchEventCallBack(std::string_view line);

// The class by platform name ("ios", "android", anything else the desktop).
std::unique_ptr<LaunchAppMiddleManager> createLaunchAppMiddleManager(
    std::string_view platformName, app::bridge::AndroidStaticCall* android = nullptr,
    app::bridge::IosStaticCall* ios = nullptr);

// The launcher's bridge, kept for the whole process; a desktop one until one is installed.
LaunchAppMiddleManager& launchAppMiddleMgr();
void setLaunchAppMiddleMgr(std::unique_ptr<LaunchAppMiddleManager> bridge);

}  // namespace launch
