#pragma once
// What the game core needs of the rest of the game, as small interfaces. The application wires
// the real bus, stores, managers and dialogs in; tests wire recording fakes.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// The message bus: board events leave the core here, synchronously.
class IGameBus {
 public:
  virtual ~IGameBus() = default;
  virtual void send(const std::string& name, const nlohmann::ordered_json& payload) = 0;
};

// Every random draw of the core goes through one source, so a seed reproduces a deal.
class IGameRandom {
 public:
  virtual ~IGameRandom() = default;
  // A whole number drawn uniformly from lo to hi, both included (lo when hi < lo).
  virtual int uniform(int lo, int hi) = 0;
  // Weighted choice: r from 1 to the total, the first key (ascending) whose running sum reaches
  // r. Nothing for an empty map or a total of 0; negative weights count as 0.
  virtual std::optional<int> weighted(const std::map<int, int>& weights);
};

// The per-day store (days begin at midnight UTC+8).
class IDayStore {
 public:
  virtual ~IDayStore() = default;
  virtual nlohmann::ordered_json getTodayValue(const std::string& key,
                                               const nlohmann::ordered_json& fallback) = 0;
  virtual void setTodayValue(const std::string& key, const nlohmann::ordered_json& value) = 0;
};

// Red-packet piece settings of the reward manager; missing numbers count as 0.
struct RedChessData {
  int redChessLimit = 0;           // red-packet pieces a day
  int redChessNumsLeast = 0;       // least and most of one match
  int redChessNumsMost = 0;
  std::map<int, int> redChessWeights;  // piece key 1..8 -> weight
  int redChessMTotal = 0;          // matches played before red-packet pieces appear
};

// The reward, task and dialog side of a capture.
class IGameRewards {
 public:
  virtual ~IGameRewards() = default;
  virtual RedChessData getRedChessData() = 0;
  virtual void increaseMatchTaskData(int taskId) = 0;
  // Opens the red-packet amount dialog with the given options.
  virtual void showGotAmountAlert(const nlohmann::ordered_json& options) = 0;
};

// What the rules read and set on the game manager and its game data.
class IGameSession {
 public:
  virtual ~IGameSession() = default;
  // The match screen's action count; nothing before the first match screen.
  virtual std::optional<int> get_game_move_num() = 0;
  // `total` of the player's match totals (0 when unknown).
  virtual int getMatchTotal() = 0;
  virtual void setGameStatus(int status) = 0;
  // The 25 ids of the saved deployment with that index in the given colour; nothing when no
  // deployment has the index.
  virtual std::optional<std::vector<int>> pack_complace_map_data(int index, int color) = 0;
};

// The services one board works with. A missing service means "nothing there": events go
// nowhere, the day count is 0, no rewards, no deployments. The random source is required.
struct GameServices {
  IGameBus* bus = nullptr;
  IGameRandom* random = nullptr;
  IDayStore* dayStore = nullptr;
  IGameRewards* rewards = nullptr;
  IGameSession* session = nullptr;
};

// Per-day key of the red-packet pieces whose reward the player received today.
inline constexpr const char* kAmountRedGotCount = "kAmountRedGotCount";
// Ad position of the red-packet piece dialog.
inline constexpr int kAdPosRdChess = 108;

}  // namespace game
