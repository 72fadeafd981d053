#pragma once
// Internal to the server: what the listeners and their connections share. Connections hold it
// weakly, so a connection that outlives the server finds it gone and closes.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "devserver/Options.h"

namespace devserver {

class GameService;
class HttpApi;
class ResourceFiles;

// After a failed accept (no descriptor left, most often) the loop waits instead of retrying at once.
constexpr std::chrono::milliseconds kAcceptPause{100};

struct Hub : std::enable_shared_from_this<Hub> {
  Hub(boost::asio::io_context& io, const ServerOptions& options, GameService& game, const ResourceFiles& files,
      HttpApi& api)
      : io(io), options(options), game(game), files(files), api(api), httpAcceptor(io), wsAcceptor(io),
        httpPause(io), wsPause(io) {}

  boost::asio::io_context& io;
  const ServerOptions& options;
  GameService& game;
  const ResourceFiles& files;
  HttpApi& api;
  boost::asio::ip::tcp::acceptor httpAcceptor;
  boost::asio::ip::tcp::acceptor wsAcceptor;
  // One pause per accept loop; destroyed with the hub, which cancels a pause in progress.
  boost::asio::steady_timer httpPause;
  boost::asio::steady_timer wsPause;
  // Closers of the live connections, so that stop() can end them.
  std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> live;

  void track(std::weak_ptr<void> owner, std::function<void()> closer);
  void closeAll();
  // Calls `accept` again after kAcceptPause on `pause`, unless the server has stopped by then.
  void acceptLater(boost::asio::steady_timer& pause, void (*accept)(const std::shared_ptr<Hub>&));
};

// Accept loops; each accepted socket becomes a connection object that owns itself.
void acceptHttp(const std::shared_ptr<Hub>& hub);
void acceptWs(const std::shared_ptr<Hub>& hub);

}  // namespace devserver
