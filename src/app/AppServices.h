#pragma once
// The game's process-wide services, built in one fixed order and owned here. The names the rest
// of the game knows them by (gMgr, gAppMiddleMgr, MsgManager::shared, KVTime::shared, the
// stores, gAudioMgr, gNetworkManager, gHttpClient, gSocketClient, gKVSTMgr, getLoginManager)
// are accessors into these objects (see ServiceSlot.h). The picture cache
// (DownloadManager::getInstance) is made on its first use, as before: made earlier, its folder
// would go on the search path ahead of the start-up's own.
//
// Building makes the objects and installs them; it starts nothing (timers, listeners, host
// handlers): that is the start-up sequence's work (init.h), which runs on what is built here.
// Taking them down uninstalls them in the reverse order; the program never does (they live as
// long as the process), a test does at its end.
#include <memory>
#include <string_view>

namespace app {

class AppMiddleManager;
class AudioManager;
class DialogServices;
class HttpClient;
class KVTime;
class LoginManager;
class Manager;
class MsgManager;
class NetworkManager;
class STManager;
class SocketClient;
class TodayManager;
class Toasts;
class GameReadings;
class GameRequests;
class Routing;
class CurrentGame;
class UserDefaultManager;
namespace uikit {
class MarqueeMessages;
class PictureCache;
class RewardedVideos;
}  // namespace uikit

class AppServices {
 public:
  // The bridge is chosen by platform name ("android", "ios", anything else the desktop).
  explicit AppServices(std::string_view platformName);
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // In the order they are built (the start-up sequence's order).
  Manager& registry() { return *registry_; }
  AppMiddleManager& bridge() { return *bridge_; }
  MsgManager& bus() { return *bus_; }
  KVTime& time() { return *time_; }
  UserDefaultManager& userStore() { return *userStore_; }
  TodayManager& todayStore() { return *todayStore_; }
  AudioManager& audio() { return *audio_; }
  NetworkManager& networkPoll() { return *networkPoll_; }
  HttpClient& http() { return *http_; }
  SocketClient& socket() { return *socket_; }
  STManager& statistics() { return *statistics_; }
  LoginManager& login() { return *login_; }
  Toasts& toasts() { return *toasts_; }
  GameReadings& readings() { return *readings_; }
  GameRequests& requests() { return *requests_; }
  Routing& routing() { return *routing_; }
  CurrentGame& currentGame() { return *currentGame_; }

 private:
  std::unique_ptr<Manager> registry_;
  std::unique_ptr<AppMiddleManager> bridge_;
  std::unique_ptr<MsgManager> bus_;
  std::unique_ptr<KVTime> time_;
  std::unique_ptr<UserDefaultManager> userStore_;
  std::unique_ptr<TodayManager> todayStore_;
  std::unique_ptr<AudioManager> audio_;
  std::unique_ptr<NetworkManager> networkPoll_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<SocketClient> socket_;
  std::unique_ptr<STManager> statistics_;
  std::unique_ptr<LoginManager> login_;
  std::unique_ptr<Toasts> toasts_;
  // What the dialogs reach of the screens, the host and the managers (installs its own).
  std::unique_ptr<DialogServices> dialogs_;
  std::unique_ptr<GameReadings> readings_;
  std::unique_ptr<GameRequests> requests_;
  std::unique_ptr<Routing> routing_;
  std::unique_ptr<CurrentGame> currentGame_;
  std::unique_ptr<uikit::PictureCache> pictures_;
  std::unique_ptr<uikit::RewardedVideos> videos_;
  std::unique_ptr<uikit::MarqueeMessages> marquee_;
};

// The program's services: built at the first call and kept for the rest of the process.
AppServices& appServices();

}  // namespace app
