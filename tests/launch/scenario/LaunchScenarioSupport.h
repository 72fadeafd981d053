#pragma once
// The launcher against the development server on loopback: the server runs in-process on the
// network loop, the launcher's requests go to it, and time is stepped frame by frame. Each frame
// first lets the loopback exchanges finish, so a reply arrives in the frame after its request
// unless a test holds the network back.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutKinds.h"
#include "src/app/AppToLaunch.h"
#include "src/launch/LaunchAppToLaunch.h"
#include "src/launch/LaunchMain.h"
#include "src/launch/LaunchOperations.h"
#include "tests/launch/LaunchTestSupport.h"
#include "junqi_source_dir.h"

namespace launchtest {

namespace fs = std::filesystem;

// A copy of the server's packaged tables with some of server.json's members replaced.
class ServerTables {
 public:
  explicit ServerTables(const std::string& dir) : dir_(dir) {
    fs::create_directories(dir_);
    for (const char* name : {"game_configs.json", "cust_datas.json", "server.json"})
      fs::copy_file(fs::path(JUNQI_SOURCE_DIR) / "devserver" / "data" / name, dir_ / name,
                    fs::copy_options::overwrite_existing);
  }
  void set(const std::string& file, const std::string& member, const nlohmann::json& value) {
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(dir_ / file));
    doc[member] = value;
    std::ofstream(dir_ / file) << doc.dump();
  }
  std::string path() const { return dir_.string(); }

 private:
  fs::path dir_;
};

class LaunchScenario : public LaunchFixture {
 protected:
  void SetUp() override {
    LaunchFixture::SetUp();
    auto& files = engine::FileUtils::getInstance();
    files.setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/res");
    engine::ui::registerLayoutKinds();
    engine::Director::getInstance().setNetworkPoller([this] {
      if (networkOn) engine::net::poll();
    });
    launch::setGameEntry([this] {
      ++gameStarts;
      gameStartTime = engine::Director::getInstance().getTotalTime();
    });
    launch::LaunchMain::resetShared();
  }
  void TearDown() override {
    launch::LaunchMain::resetShared();
    launch::setGameEntry({});
    launch::setRegengOperations(nullptr);
    launch::setUpdateOperations(nullptr);
    engine::Director::getInstance().reset();
    if (server) server->stop();
    engine::net::shutdown();
    engine::net::runUntil([] { return false; }, 0.02);
    LaunchFixture::TearDown();
  }

  void startServer(devserver::ServerOptions options = {}) {
    options.memory = true;
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(engine::net::ioContextForTests(), &error)) << error;
    pointAt(server->httpPort());
  }
  // The resource server's address, as the settings would give it.
  void pointAt(uint16_t port) {
    auto& g = app::launchGlobals();
    g.srvHeader = "http://127.0.0.1:" + std::to_string(port) + "/resfile/brumvale/";
    g.paramHttpUrl = g.srvHeader + g.srvPath;
  }
  // A fresh start of the launcher in the same folder, as at the next start of the program.
  void launch() {
    launch::installLaunchServices();
    launch::LaunchMain::shared().start();
  }
  void restartProcess() {
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setNetworkPoller([this] {
      if (networkOn) engine::net::poll();
    });
    launch::LaunchMain::resetShared();
    launch::gLaunchMgr().reset();
    const std::string header = app::launchGlobals().srvHeader;
    app::resetLaunchGlobals();
    app::launchGlobals().srvHeader = header;
    app::launchGlobals().paramHttpUrl = header + app::launchGlobals().srvPath;
    app::setAppToLaunch(nullptr);
    gameStarts = 0;
    launch();
  }

  // Frames of 1/30 s; the loopback exchanges of each frame finish before it runs.
  void step(double seconds) {
    auto& director = engine::Director::getInstance();
    const double end = director.getTotalTime() + seconds - 1e-9;
    while (director.getTotalTime() < end) {
      if (networkOn) engine::net::runUntil([] { return false; }, 0.004);
      director.mainLoop(static_cast<float>(director.getAnimationInterval()));
    }
  }
  std::string sceneName() const {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene ? scene->getClassName() : "";
  }
  // Steps until the running scene is of that class; the time it took, or none.
  std::optional<double> stepUntilScene(const std::string& name, double limit) {
    auto& director = engine::Director::getInstance();
    const double start = director.getTotalTime();
    while (director.getTotalTime() - start < limit) {
      if (sceneName() == name) return director.getTotalTime() - start;
      step(1.0 / 30);
    }
    return std::nullopt;
  }
  int reported(std::string_view event) const {
    int n = 0;
    for (const auto& line : console) n += line.find(event) != std::string::npos;
    return n;
  }
  std::string readFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<devserver::DevServer> server;
  bool networkOn = true;
  int gameStarts = 0;
  double gameStartTime = -1;
  std::vector<std::string>& console = output->consoleLines;
};

}  // namespace launchtest
