#pragma once
// What the rummy table needs of the rest of the game, as small interfaces. The table-game
// manager wires the bus, the socket, toasts, the user manager and the state file in; tests
// wire recording fakes. The random source and the clock are injected, so a seed replays a deal.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rummy {

using Json = nlohmann::ordered_json;

class IRummyRandom {
 public:
  virtual ~IRummyRandom() = default;
  // A whole number from lo to hi, both included (lo when hi < lo).
  virtual int uniform(int lo, int hi) = 0;
};

class IRummyClock {
 public:
  virtual ~IRummyClock() = default;
  // Server-corrected time in whole seconds.
  virtual std::int64_t now() = 0;
};

// A seat as the user manager makes it for a computer player.
struct SeatRecord {
  std::int64_t userId = 0;
  std::string name;
  int seatId = 0;
};

class IRummyHost {
 public:
  virtual ~IRummyHost() = default;
  // The message bus.
  virtual void send(const std::string& name, const Json& payload) = 0;
  virtual void toast(const std::string& text) = 0;
  virtual void log(const std::string& line) = 0;
  // A signed request on the game-server socket; false when it cannot be sent, in which case
  // the reply never comes. The reply gets the code (200 for success) and the reply model.
  using Reply = std::function<void(int code, const Json& model)>;
  virtual bool sendGameServer(const std::string& name, const Json& data, Reply reply) = 0;
  // The player's record: user id and name.
  virtual SeatRecord myself() = 0;
  // Records of `count` computer players, seats from 2.
  virtual std::vector<SeatRecord> computerPlayers(int count) = 0;
  // A settlement reply's model for the player's record (balance and level come from here only).
  virtual void updUserProperty(const Json& model) = 0;
  // The display amount of a computer seat; `cash` at a table that plays for the cash balance.
  virtual void creditComputer(std::int64_t userId, std::int64_t amount, bool cash) = 0;
  // Writes the state file's table (the file keeps one pending save, which writes the table as
  // it is when it fires).
  virtual void saveState(const Json& table) = 0;
};

}  // namespace rummy
