#pragma once
// What the application frame asks of parts of the game that are not built yet: the scenes, the
// login manager, the socket client, the game manager, the statistics manager (gKVSTMgr) and the
// debug alert. Each hook is optional; an empty one does nothing (or answers as noted), so the
// frame runs on its own in tests and on the desktop until the real services install theirs.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class GameController;

// One scene change, as GameApp::enterScene passes it on once its guard let it through.
struct SceneRequest {
  std::string name;                     // under "app.scenes."
  nlohmann::ordered_json args;          // the scene's parameter record, null when none
  std::string transition;               // empty when there is none
  float time = 0;                       // 0 when there is no transition
  nlohmann::ordered_json extra;         // handed to the transition (the fade colour)
};

// The client-error statistic: the statistics manager queues it as event `id`.
struct ClientErrorReport {
  static constexpr int kEventId = 104;
  int id = kEventId;
  std::string sceneName;  // class name of the running scene, empty when none runs
  std::string text;       // the message followed by the trace
};

struct AppHooks {
  // ---- scenes ----
  // Builds the scene and shows it; the new scene's controller, or null.
  std::function<std::shared_ptr<GameController>(const SceneRequest&)> showScene;
  std::function<std::shared_ptr<GameController>()> runningSceneController;
  std::function<std::string()> runningSceneName;
  // The music the running scene plays, when it has one.
  std::function<std::optional<std::string>()> runningSceneMusic;
  // A toast on the current screen.
  std::function<void(std::string_view)> addToast;

  // ---- login manager (empty isSwitchSuccess: not logged in) ----
  std::function<void(bool)> setIsLogin;
  std::function<bool()> isSwitchSuccess;
  std::function<void()> closeConnect;
  // The maintenance notice with the resource server's text.
  std::function<void(std::string_view content)> showLoginBlockNotice;

  // ---- socket client ----
  std::function<void()> stopSendHeadbeat;
  std::function<void()> startSendHeadbeat;

  // ---- game manager: setEnterHomeTime with none ----
  std::function<void()> clearEnterHomeTime;

  // ---- statistics manager ----
  std::function<void()> createStatisticsManager;
  std::function<void()> startSendEventScheduler;
  std::function<void()> stLEActive;
  std::function<void(const ClientErrorReport&)> stLEClientError;

  // ---- start-up stand-ins: network layer (no connection), UI kit classes ----
  std::function<void()> initNetworkLayer;
  std::function<void()> initUiKit;

  // ---- development builds: the error alert ----
  std::function<void(std::string_view title, std::string_view text)> showErrorAlert;
};

AppHooks& appHooks();
// Back to all-empty hooks (tests).
void resetAppHooks();

}  // namespace app
