#pragma once
// The floor for the load test's figures: a WebSocket server on one loop that does only the least
// a request costs (read the frame's JSON, check its md5 signature, one prepared SQLite UPDATE,
// a small reply) and answers the load's requests just well enough for its clients to go on.
// What the game server costs above it is its own work; what both cost is the machine's.
#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace devserver::loadtest {

class FloorServer {
 public:
  // Listens on 127.0.0.1 on a free port; nullptr and the reason when it cannot.
  static std::unique_ptr<FloorServer> start(boost::asio::io_context& io, std::string signKey, std::string* error);
  virtual ~FloorServer() = default;

  virtual uint16_t port() const = 0;
  // Stops listening and ends the open connections; call on the loop's thread.
  virtual void stop() = 0;
};

}  // namespace devserver::loadtest
