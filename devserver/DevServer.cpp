/*
 * Puts the server together from its options and opens and closes its two listening ports, one for
 * HTTP and one for WebSocket. Creation loads keys, tables and store first, since the services are
 * built from them, and gives up at the first failure. Starting sets a hub over those services;
 * having a hub is what marks the server as running, and stopping removes it, after which it can be
 * started again.
 */
#include "devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "devserver/GameService.h"
#include "devserver/HttpApi.h"
#include "devserver/Hub.h"
#include "devserver/RegengPublisher.h"
#include "devserver/ResourceFiles.h"
#include "devserver/ServerData.h"
#include "devserver/Store.h"

namespace devserver {
namespace {

using tcp = boost::asio::ip::tcp;

bool listen(tcp::acceptor& acceptor, const std::string& host, uint16_t port, std::string* error) {
  boost::system::error_code ec;
  // Reads a numeric address only and looks no name up, so "localhost" is refused here.
  auto address = boost::asio::ip::make_address(host, ec);
  if (ec) {
    if (error) *error = "bad host " + host;
    return false;
  }
  tcp::endpoint endpoint(address, port);
  acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if the one before it succeeded, so ec keeps the first failure for the
  // message.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(boost::asio::socket_base::max_listen_connections, ec);
  if (ec) {
    if (error) *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
    // After the message is made, because close overwrites ec.
    acceptor.close(ec);
    return false;
  }
  return true;
}

// Asks the socket, so when port 0 was requested this gives the port the system chose.
uint16_t portOf(const tcp::acceptor& acceptor) {
  boost::system::error_code ec;
  auto endpoint = acceptor.local_endpoint(ec);
  return ec ? 0 : endpoint.port();
}

}  // namespace

std::unique_ptr<DevServer> DevServer::create(ServerOptions options, std::string* error) {
  std::unique_ptr<DevServer> server(new DevServer());
  auto keys = loadKeys(options.keysFile, error);
  if (!keys) return nullptr;
  auto data = loadServerData(options.tablesDir, error);
  if (!data) return nullptr;
  server->store_ = Store::open(options.memory ? ":memory:" : options.dataFile, error);
  if (!server->store_) return nullptr;
  // Filled in before the options are moved into the server, as the services take the clock from
  // there.
  if (!options.clock) {
    options.clock = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  server->options_ = std::move(options);
  server->keys_ = std::make_unique<Keys>(std::move(*keys));
  server->data_ = std::make_unique<ServerData>(std::move(*data));
  server->game_ = std::make_unique<GameService>(*server->store_, *server->data_, *server->keys_,
                                                server->options_.clock, server->options_.forcedCodes);
  server->files_ = std::make_unique<ResourceFiles>(*server->data_, *server->keys_, server->options_.regengDir,
                                                   server->options_.staticDir);
  server->api_ = std::make_unique<HttpApi>(*server->store_, *server->keys_, *server->data_, server->options_.clock);
  const ServerOptions& o = server->options_;
  // Needs files_, which receives the result. A failed publication fails the whole creation.
  if (!o.publishDir.empty() && !server->publishRegeng(o.publishDir, o.publishAppVersion, o.publishResCode, error))
    return nullptr;
  return server;
}

DevServer::~DevServer() { stop(); }

bool DevServer::publishRegeng(const std::string& folder, const std::string& appVersion, int resCode,
                              std::string* error) {
  // Built in full before it is set, so a failure leaves the earlier publication in place.
  auto publication = publishRegengFolder(folder, appVersion, resCode, error);
  if (!publication) return false;
  files_->setPublication(std::make_shared<const RegengPublication>(std::move(*publication)));
  return true;
}

bool DevServer::start(boost::asio::io_context& io, std::string* error) {
  if (hub_) {
    if (error) *error = "already started";
    return false;
  }
  auto hub = std::make_shared<Hub>(io, options_, *game_, *files_, *api_);
  if (!listen(hub->httpAcceptor, options_.host, options_.httpPort, error) ||
      !listen(hub->wsAcceptor, options_.host, options_.wsPort, error))
    return false;
  // Set only once both ports listen, so a failed start leaves the server stopped. It must precede
  // the lines below: httpPort() and wsPort() give 0 without it, and the addresses must be known
  // before the first connection is accepted.
  hub_ = hub;
  files_->setAddresses(options_.host, httpPort(), wsPort());
  std::string base = "http://" + options_.host + ":" + std::to_string(httpPort()) + "/";
  game_->setHttpBase(base);
  api_->setLinkBase(base);
  acceptHttp(hub_);
  acceptWs(hub_);
  return true;
}

// Does nothing when not running, so the destructor may call it after an explicit stop. The
// acceptors close before the connections do.
void DevServer::stop() {
  if (!hub_) return;
  boost::system::error_code ec;
  hub_->httpAcceptor.close(ec);
  hub_->wsAcceptor.close(ec);
  hub_->closeAll();
  hub_.reset();
}

// The acceptors stay open, so clients can connect again at once.
void DevServer::dropConnections() {
  if (hub_) hub_->closeAll();
}

uint16_t DevServer::httpPort() const { return hub_ ? portOf(hub_->httpAcceptor) : 0; }
uint16_t DevServer::wsPort() const { return hub_ ? portOf(hub_->wsAcceptor) : 0; }

std::string DevServer::portsLine() const {
  return nlohmann::json{{"http_port", httpPort()}, {"ws_port", wsPort()}}.dump();
}

}  // namespace devserver
