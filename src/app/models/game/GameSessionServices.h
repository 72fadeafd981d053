#pragma once
// What the game manager needs of the rest of the game besides the board's services: the game
// socket, a one-shot timer, toasts, the server's parameters and switches, the player record and
// per-player store, the daily tasks, the server clock and the match screen's root. The
// application wires the real ones in; tests wire recording fakes.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace game {

// A reply of the game server as the request layer hands it over.
struct ServerReply {
  int code = 200;                  // 200 for success, the server's code otherwise
  nlohmann::ordered_json data;     // the reply's data; null when the reply carries none
  nlohmann::ordered_json request;  // the data that was sent
};

// The game socket: answers whether the request went out; the callback runs once when its reply
// arrives, and never for a request that was not sent or whose socket closed first.
class IMatchServer {
 public:
  virtual ~IMatchServer() = default;
  virtual bool sendGameServer(const nlohmann::ordered_json& data, std::function<void(const ServerReply&)> callback,
                              const std::string& name) = 0;
};

// One-shot global timers: they outlive scenes and run on the game's one thread.
class IGameTimer {
 public:
  virtual ~IGameTimer() = default;
  virtual void performWithDelay(double seconds, std::function<void()> fn) = 0;
};

class IToastSink {
 public:
  virtual ~IToastSink() = default;
  virtual void addToast(const std::string& text) = 0;
};

// The server's client parameters and online switches.
class IGameParams {
 public:
  virtual ~IGameParams() = default;
  // Member `key` of the parsed row `rowId`, or the fallback.
  virtual nlohmann::ordered_json getClientParam(const std::string& rowId, const std::string& key,
                                                const nlohmann::ordered_json& fallback) = 0;
  virtual bool getBoolValue(const std::string& key) = 0;
};

// The per-player store.
class IPlayerStore {
 public:
  virtual ~IPlayerStore() = default;
  virtual nlohmann::ordered_json getValueForKey(const std::string& key, const nlohmann::ordered_json& fallback) = 0;
  virtual void setValueForKey(const std::string& key, const nlohmann::ordered_json& value) = 0;
};

// The player record of the user manager.
class IPlayerRecord {
 public:
  virtual ~IPlayerRecord() = default;
  virtual nlohmann::ordered_json getUserData() = 0;
  // The level table's row {id, level, title, exp, dw}, or nothing.
  virtual std::optional<nlohmann::ordered_json> getLevelData(int level) = 0;
  virtual void updUserProperty(const nlohmann::ordered_json& record) = 0;
};

class IDailyTasks {
 public:
  virtual ~IDailyTasks() = default;
  virtual void increaseDailyTaskData(int group) = 0;
};

// The server-corrected clock, whole seconds.
class IGameClock {
 public:
  virtual ~IGameClock() = default;
  virtual long long GetCurrentTime() = 0;
};

// The running scene as the session sees it.
class IMatchScene {
 public:
  virtual ~IMatchScene() = default;
  // Shows the matching overlay when the running scene is the match screen.
  virtual void startMatching() = 0;
  // Stops the turn machinery at an end of play: the pending computer move and both rings.
  virtual void stopTurns() = 0;
};

// A missing service means "nothing there": requests are not sent, timers never fire, toasts
// and tasks go nowhere, parameters take their defaults, the clock reads 0.
struct GameSessionServices {
  IMatchServer* server = nullptr;
  IGameTimer* timer = nullptr;
  IToastSink* toast = nullptr;
  IGameParams* params = nullptr;
  IPlayerStore* store = nullptr;
  IPlayerRecord* user = nullptr;
  IDailyTasks* tasks = nullptr;
  IGameClock* clock = nullptr;
  IMatchScene* scene = nullptr;
};

// Daily task groups the settlement counts.
inline constexpr int kCompMatch = 3;
inline constexpr int kWinMatch = 4;

}  // namespace game
