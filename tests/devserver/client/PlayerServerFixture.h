#pragma once
// A player of the development server on the same network loop: logged in through the real
// socket client, the player record in the real user manager, the server's clock and the
// client's a number the test steps. The managers under test are made by the tests themselves,
// on the fixture's services; the server's ledger is read from its store.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/Store.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Director.h"
#include "junqi_source_dir.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/user/PlayerManagerBase.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::testing {

using Value = nlohmann::ordered_json;

class ServerTablesLauncher : public AppToLaunch {
 public:
  std::optional<LaunchValue> getGameParam() override { return tables; }
  LaunchValue tables;
};

class PlayerServerFixture : public ::testing::Test, public MsgTarget {
 public:
  static constexpr double kWait = 5;

 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    gMgr().reset();
    replies.emplace();
    // The game reads the tables the server serves.
    std::ifstream in(std::string(JUNQI_SOURCE_DIR) + "/devserver/data/game_configs.json");
    auto launcher = std::make_unique<ServerTablesLauncher>();
    launcher->tables = Value::parse(in);
    tables = &launcher->tables;
    setAppToLaunch(std::move(launcher));
    startServer();
  }

  void TearDown() override {
    others.clear();
    socket().close(true);
    if (server) server->stop();
    engine::net::runUntil([] { return false; }, 0.02);
    unregAllMsg(*this);
    replies.reset();
    setAppToLaunch(nullptr);
    gMgr().reset();
    services.reset();
    engine::Director::getInstance().reset();
  }

  // A server on a state file that survives the server, so a test can restart it.
  void startServer() {
    devserver::ServerOptions options;
    if (stateFile.empty()) options.memory = true;
    else options.dataFile = stateFile;
    options.clock = [this] { return now; };
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(engine::net::ioContextForTests(), &error)) << error;
    socket().setTimeSource([this] { return now; });
  }

  SocketClient& socket() { return services->socket(); }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server->wsPort()) + "/"; }

  bool open(SocketClient& client) {
    engine::Director::getInstance().runFor(SocketClient::kConnectLimitSeconds);
    bool opened = false;
    if (!client.connect(url(), [&] { opened = true; })) return false;
    return engine::net::runUntil([&] { return opened; }, kWait);
  }

  struct Answer {
    int code = 0;
    Value data;
  };
  std::optional<Answer> ask(SocketClient& client, const std::string& name, const Value& data = Value::object()) {
    std::optional<Answer> answer;
    auto reply = [&](RequestBase& r) {
      answer = Answer{r.getCode(), r.getResponseModel().is_object() ? r.getResponseModel() : Value::object()};
    };
    if (!client.sendGameServer(data, reply, name)) return std::nullopt;
    engine::net::runUntil([&] { return answer.has_value(); }, kWait);
    return answer;
  }
  std::optional<Answer> ask(const std::string& name, const Value& data = Value::object()) {
    return ask(socket(), name, data);
  }
  int code(const std::string& name, const Value& data = Value::object()) {
    auto a = ask(name, data);
    return a ? a->code : -1;
  }

  // Auth, Switch, FetchData on a connection; the FetchData reply.
  Value loginOn(SocketClient& client, const std::string& udid) {
    Value auth = {{"t", 0}, {"svr_ticket", ""}, {"udid", udid}, {"idfa", ""}, {"channel", 997},
                  {"ver", "t.1.0.1.100001"}, {"isp", 0}, {"phone", "Simulator|Mac|1136*640"}, {"net_state", 1}};
    EXPECT_TRUE(open(client));
    auto a = ask(client, "Auth", auth);
    EXPECT_TRUE(a && a->code == NetCode::OK);
    auto s = ask(client, "Switch");
    EXPECT_TRUE(s && s->code == NetCode::OK);
    return fetchData(client);
  }
  Value fetchData(SocketClient& client) {
    auto f = ask(client, "FetchData");
    EXPECT_TRUE(f && f->code == NetCode::OK);
    return f ? f->data : Value::object();
  }

  // The player's login: the record goes to the user manager, as the login chain hands it over.
  Value login(const std::string& udid = "player-server-test") {
    Value data = loginOn(socket(), udid);
    pid = data["player"]["pid"];
    getUserManager().setUserData(data["player"]);
    return data;
  }

  // Another player on a connection of its own; its FetchData reply.
  Value otherPlayer(const std::string& udid) {
    others.push_back(std::make_unique<SocketClient>());
    others.back()->setTimeSource([this] { return now; });
    return loginOn(*others.back(), udid);
  }

  // The services of a manager under test: the real socket and record, the test's clock.
  void fill(PlayerServices& s) {
    s.now = [this] { return now; };
    s.awards = &awards;
    s.taskCompleted = [](const Value&, const Value&) {};
  }

  void listen(std::initializer_list<const char*> names) {
    for (const char* name : names)
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
  }

  // Runs a request of a manager and waits for its broadcast.
  Value await(const std::function<bool()>& send) {
    bus.clear();
    EXPECT_TRUE(send());
    EXPECT_TRUE(engine::net::runUntil([&] { return !bus.empty(); }, kWait));
    return bus.empty() ? Value() : bus.back().second;
  }

  // A finished video reported for an ad position, as the ad manager reports it.
  void video(int position, SocketClient* client = nullptr) {
    auto a = ask(client ? *client : socket(), "OpenAd", {{"positionId", position}});
    ASSERT_TRUE(a && a->code == NetCode::OK);
  }

  // A match played to its end and settled; its balance reaches the record as the game manager's does.
  void playMatch(int result, SocketClient* client = nullptr) {
    SocketClient& c = client ? *client : socket();
    auto opened = ask(c, "RtOpenMatch", {{"room_id", 1}});
    ASSERT_TRUE(opened && opened->code == NetCode::OK);
    auto done = ask(c, "RtCompleteMatch", {{"result", result}, {"match_id", opened->data["match_id"]}, {"reason", 1}});
    ASSERT_TRUE(done && done->code == NetCode::OK);
    if (!client) getUserManager().updUserProperty(done->data);
  }

  std::int64_t serverBalance() { return server->store().account(pid)->amount; }
  std::int64_t clientBalance() { return getUserManager().getUserData().amount; }

  std::int64_t now = 1700000000;
  std::int64_t pid = 0;
  std::string stateFile;
  Value* tables = nullptr;
  std::vector<std::string> toasts;
  std::vector<std::string> layerToasts;
  app::testing::InFront<Toasts, app::testing::LayerToastsApart> shownToasts{toasts, layerToasts};
  std::optional<app::testing::FakeReplies> replies;
  std::vector<std::pair<std::string, Value>> bus;
  QuietLog quiet;
  TempWritableDir writable;
  TestServices services;
  std::unique_ptr<devserver::DevServer> server;
  std::vector<std::unique_ptr<SocketClient>> others;
  AdAwardRegistry awards;
};

}  // namespace app::testing
