#pragma once
// The development server: a resource server over HTTP and a game server over WebSocket in one
// process, on one io_context, one thread. Embeddable: start it on a caller's io_context (tests
// run client and server on the same loop) or on its own.
#include <cstdint>
#include <memory>
#include <string>

#include "devserver/Options.h"

namespace boost::asio {
class io_context;
}

namespace devserver {

class Store;
class GameService;
class HttpApi;
class ResourceFiles;
struct ServerData;
struct Keys;
struct Hub;

class DevServer {
 public:
  // Loads keys, tables and the state file; nothing listens yet.
  static std::unique_ptr<DevServer> create(ServerOptions options, std::string* error);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds both ports on the given loop; false with a reason when a port cannot be had.
  bool start(boost::asio::io_context& io, std::string* error);
  // Closes the listeners and every open connection. Safe to call twice.
  void stop();
  // Ends every open connection as a lost network would; the listeners stay (tests of drops).
  void dropConnections();

  // Publishes the folder's files as the hot update of that app version and res code, in place
  // of an earlier one; false with a reason when the folder cannot be published.
  bool publishRegeng(const std::string& folder, const std::string& appVersion, int resCode, std::string* error);

  uint16_t httpPort() const;
  uint16_t wsPort() const;
  // {"http_port":N,"ws_port":M}, the line the program prints for scripts.
  std::string portsLine() const;

  const ServerOptions& options() const { return options_; }
  Store& store() { return *store_; }
  GameService& game() { return *game_; }
  const ResourceFiles& files() const { return *files_; }
  HttpApi& api() { return *api_; }

 private:
  DevServer() = default;
  ServerOptions options_;
  std::unique_ptr<Keys> keys_;
  std::unique_ptr<ServerData> data_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<GameService> game_;
  std::unique_ptr<ResourceFiles> files_;
  std::unique_ptr<HttpApi> api_;
  std::shared_ptr<Hub> hub_;
};

}  // namespace devserver
