// junqi-devserver: the local resource and game server for play and integration tests.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <iostream>

#include "devserver/DevServer.h"

// Exits with 2 for bad arguments, 1 when the server cannot be created or started, and 0 after help
// or a signal.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  devserver::ParseResult parsed = devserver::parseOptions(args);
  if (parsed.help) {
    std::cout << devserver::usageText();
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "junqi-devserver: " << parsed.error << "\n" << devserver::usageText();
    return 2;
  }
  std::string error;
  auto server = devserver::DevServer::create(std::move(*parsed.options), &error);
  boost::asio::io_context io(1);
  if (!server || !server->start(io, &error)) {
    std::cerr << "junqi-devserver: " << error << "\n";
    return 1;
  }
  // std::endl flushes, so a process reading the ports through a pipe gets them before run()
  // blocks.
  std::cout << server->portsLine() << std::endl;
  // The pending wait also keeps run() from returning for lack of work.
  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) {
    server->stop();
    io.stop();
  });
  io.run();
  return 0;
}
