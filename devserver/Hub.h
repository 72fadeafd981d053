#pragma once
// Internal to the server: what the listeners and their connections share. Connections hold it
// weakly, so a connection that outlives the server finds it gone and closes.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "devserver/Options.h"

namespace devserver {

class GameService;
class HttpApi;
class ResourceFiles;

struct Hub {
  Hub(boost::asio::io_context& io, const ServerOptions& options, GameService& game, const ResourceFiles& files,
      HttpApi& api)
      : io(io), options(options), game(game), files(files), api(api), httpAcceptor(io), wsAcceptor(io) {}

  boost::asio::io_context& io;
  const ServerOptions& options;
  GameService& game;
  const ResourceFiles& files;
  HttpApi& api;
  boost::asio::ip::tcp::acceptor httpAcceptor;
  boost::asio::ip::tcp::acceptor wsAcceptor;
  // Closers of the live connections, so that stop() can end them.
  std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> live;

  void track(std::weak_ptr<void> owner, std::function<void()> closer);
  void closeAll();
};

// Accept loops; each accepted socket becomes a connection object that owns itself.
void acceptHttp(const std::shared_ptr<Hub>& hub);
void acceptWs(const std::shared_ptr<Hub>& hub);

}  // namespace devserver
