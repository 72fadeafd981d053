#pragma once
// An in-memory development server on the test network loop and the test's clock, with the
// game's own socket client logged in to it: what every scenario against the server starts with.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "devserver/DevServer.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "src/app/AppToLaunch.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"

namespace app::testing {

// What the game sends to authorise, as a device of the test's own.
inline nlohmann::ordered_json scenarioAuth(std::string_view udid) {
  return {{"t", 0},         {"svr_ticket", ""},         {"udid", udid},
          {"idfa", ""},     {"channel", 997},           {"ver", "t.1.0.1.100001"},
          {"isp", 0},       {"phone", "Simulator|Mac|1136*640"}, {"net_state", 1}};
}

class ScenarioServer {
 public:
  static constexpr double kWait = 5;

  // The server on a store in memory, reading `clock`; other options as given.
  ::testing::AssertionResult start(std::function<std::int64_t()> clock, devserver::ServerOptions options = {}) {
    options.memory = true;
    options.clock = std::move(clock);
    std::string error;
    server_ = devserver::DevServer::create(std::move(options), &error);
    if (!server_) return ::testing::AssertionFailure() << "no server: " << error;
    if (!server_->start(engine::net::ioContextForTests(), &error))
      return ::testing::AssertionFailure() << "server did not start: " << error;
    return ::testing::AssertionSuccess();
  }

  // The launcher's globals pointing at this server, as the launcher sets them from its answers.
  void pointLauncherHere() const {
    auto& g = launchGlobals();
    const std::string http = "http://127.0.0.1:" + std::to_string(server_->httpPort());
    g.srvHeader = http + "/resfile/brumvale/";
    g.srvPath = "dev";
    g.paramHttpUrl = g.srvHeader + g.srvPath;
    g.userUrl = wsUrl();
    g.authHttpUrl = http + "/sdk/auth";
  }

  std::string wsUrl() const { return "ws://127.0.0.1:" + std::to_string(server_->wsPort()) + "/"; }

  ::testing::AssertionResult connect() {
    bool opened = false;
    if (!gSocketClient().connect(wsUrl(), [&] { opened = true; }))
      return ::testing::AssertionFailure() << "no connection started";
    if (!engine::net::runUntil([&] { return opened; }, kWait)) return ::testing::AssertionFailure() << "not opened";
    return ::testing::AssertionSuccess();
  }

  // Connected, authorised as `udid` and switched to the game.
  ::testing::AssertionResult login(std::string_view udid) {
    if (auto opened = connect(); !opened) return opened;
    for (const char* name : {"Auth", "Switch"}) {
      const auto code = ask(name, name == std::string_view("Auth") ? scenarioAuth(udid) : nlohmann::ordered_json::object());
      if (code != 200) return ::testing::AssertionFailure() << name << " answered " << code.value_or(-1);
    }
    return ::testing::AssertionSuccess();
  }

  // One request through the game's socket client: its code (the reply's model into `reply`),
  // none when it could not go out or no answer came in time.
  std::optional<int> ask(const std::string& name, const nlohmann::ordered_json& data = nlohmann::ordered_json::object(),
                         nlohmann::ordered_json* reply = nullptr) {
    std::optional<int> code;
    const bool sent = gSocketClient().sendGameServer(data, [&](RequestBase& r) {
      code = r.getCode();
      if (reply) *reply = r.getResponseModel();
    }, name);
    if (!sent) return std::nullopt;
    engine::net::runUntil([&] { return code.has_value(); }, kWait);
    return code;
  }

  // The client closed, the server stopped and the loop left to finish both.
  void stop() {
    gSocketClient().close(true);
    if (server_) server_->stop();
    engine::net::runUntil([] { return false; }, 0.02);
  }

  // The server object gone (after its stop), as a test that restarts it wants.
  void reset() { server_.reset(); }

  explicit operator bool() const { return server_ != nullptr; }
  devserver::DevServer* operator->() const { return server_.get(); }
  devserver::DevServer& operator*() const { return *server_; }

 private:
  std::unique_ptr<devserver::DevServer> server_;
};

}  // namespace app::testing
