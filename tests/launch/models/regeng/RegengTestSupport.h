#pragma once
// A device and a resource server for hot-update tests: a package folder, a writable folder and
// the development server in-process on loopback (port 0), all on this thread's network loop. A
// "run" is one start of the game: new engine objects on the same folders, after the boot's check
// of "RegengInfo.txt" and its search order. Destroying a run mid-download is how a test kills it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/RegengPublisher.h"
#include "devserver/ResourceFiles.h"
#include "engine/crypto/Inflate.h"
#include "engine/crypto/Md5.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/platform/FileUtils.h"
#include "src/app/AppToLaunch.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/LaunchBus.h"
#include "src/launch/models/regeng/RegengLaunchManager.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"

namespace regengtest {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Stands in for a kill of the process in the middle of an installation.
struct Killed {};

// The launcher's manager with the test's handles on its state and on the installation's copies.
class TestRegeng : public launch::RegengLaunchManager {
 public:
  std::function<bool(const launch::regeng::FlistEntry&)> beforeCopy;  // false: the copy fails
  int copies = 0;

  std::vector<std::string> replaceFiles() const {
    std::vector<std::string> out;
    for (const auto& e : replaceArr_) out.push_back(e.file);
    return out;
  }
  std::vector<std::string> queueFiles() const {
    std::vector<std::string> out;
    for (const auto& e : flistArr_) out.push_back(e.file);
    return out;
  }

 protected:
  bool installFile(const launch::regeng::FlistEntry& entry, std::string_view bytes) override {
    if (beforeCopy && !beforeCopy(entry)) return false;
    ++copies;
    return RegengLaunchManager::installFile(entry, bytes);
  }
};

// The launcher's bridge with a network type the test sets.
class TestBridge : public launch::LaunchAppMiddleManager {
 public:
  explicit TestBridge(int& network) : network_(network) {}
  int app_getNetworkType() override { return network_; }

 private:
  int& network_;
};

struct Message {
  std::string name;
  Json msg;
};

class RegengScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() /
           ("junqi-regeng-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root / "pkg/res");
    fs::create_directories(root / "data");
    fs::create_directories(root / "publish");
    fs::create_directories(root / "served");
    app::resetLaunchGlobals();
    launch::setLaunchAppMiddleMgr(std::make_unique<TestBridge>(network));

    devserver::ServerOptions options;
    options.memory = true;
    options.regengDir = (root / "served").string();
    options.onResourceRequest = [this](const std::string& target) {
      served.push_back(target.substr(0, target.find('?')));
    };
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(engine::net::ioContextForTests(), &error)) << error;
  }

  void TearDown() override {
    run.reset();
    listener.reset();
    if (server) server->stop();
    engine::net::runUntil([] { return false; }, 0.02);
    server.reset();
    launch::setLaunchAppMiddleMgr(nullptr);
    app::resetLaunchGlobals();
    engine::FileUtils::getInstance().reset();
    fs::remove_all(root);
  }

  fs::path regengDir() const { return root / "data/regeng"; }
  fs::path tempDir() const { return root / "data/regeng_temp"; }

  // Files of the update to publish, path → bytes.
  void publish(const std::vector<std::pair<std::string, std::string>>& files, int code) {
    fs::remove_all(root / "publish");
    for (const auto& [path, bytes] : files) writeFile(root / "publish" / path, bytes);
    offeredCode = code;
    std::string error;
    ASSERT_TRUE(server->publishRegeng((root / "publish").string(), "1.0", code, &error)) << error;
  }

  // One start of the game: the boot's folders, search order and version check, then a fresh
  // launcher manager listening on the launcher bus.
  void newRun() {
    run.reset();  // a download in flight dies with it
    listener.reset();
    messages.clear();
    auto& files = engine::FileUtils::getInstance();
    files.reset();
    files.setDefaultResourceRootPath((root / "pkg").string());
    files.setWritablePath((root / "data").string());
    files.setSearchPaths({"src/", "res/"});
    const std::string w = files.getWritablePath();
    const std::string r = w + "regeng/";
    for (const std::string& p : {w, r, r + "src/", r + "res/"}) files.addSearchPath(p, true);
    auto& globals = app::launchGlobals();
    globals = app::LaunchGlobals{};
    globals.regengPath = r;
    globals.srvHeader = "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/resfile/brumvale/";
    globals.srvPath = "dev";
    globals.paramHttpUrl = globals.srvHeader + globals.srvPath;
    // The boot's check: a record of this app version and a higher res code raises kResVersion,
    // anything else removes the update folder.
    std::string record = readFile(regengDir() / "RegengInfo.txt");
    size_t comma = record.find(',');
    int code = 0;
    if (comma != std::string::npos && record.substr(0, comma) == globals.appVersion) {
      try {
        code = std::stoi(record.substr(comma + 1));
      } catch (...) {
        code = 0;
      }
    }
    if (code > globals.resVersion) globals.resVersion = code;
    else fs::remove_all(regengDir());

    run = std::make_unique<TestRegeng>();
    listener = std::make_unique<app::MsgTarget>();
    for (int s = 1; s <= 8; ++s) {
      std::string name(launch::RegengLaunchManager::statusMessage(s));
      app::bridge::launchBus().regMsg(
          *listener,
          [this, name](const app::MsgEvent& e) {
            messages.push_back({name, e.msg()});
            if (onMessage) onMessage(messages.back());
          },
          name);
    }
  }

  // The version reply as the launcher hands it over, after the test's changes.
  void offer(const std::function<void(Json&)>& edit = {}) {
    Json info = Json::parse(server->files().infoJson());
    if (edit) edit(info);
    run->didGetData(200, &info);
  }

  bool runUntilMessage(const std::string& name, double seconds = 20) {
    return engine::net::runUntil([&] { return sawMessage(name); }, seconds);
  }
  bool sawMessage(const std::string& name) const {
    for (const auto& m : messages)
      if (m.name == name) return true;
    return false;
  }
  std::vector<std::string> messageNames() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.name);
    return out;
  }
  // Requests for a file of the offered version.
  int servedCount(const std::string& file) const {
    const std::string tail = "/res/1.0/" + std::to_string(offeredCode) + "/" + file;
    int n = 0;
    for (const auto& s : served) n += s.ends_with(tail);
    return n;
  }

  // What the game's file lookup finds under a name.
  static std::string lookup(const std::string& name) {
    return engine::FileUtils::getInstance().getStringFromFile(name);
  }

  fs::path root;
  int network = 1;
  int offeredCode = 100002;
  std::unique_ptr<devserver::DevServer> server;
  std::unique_ptr<TestRegeng> run;
  std::unique_ptr<app::MsgTarget> listener;
  std::vector<Message> messages;
  std::function<void(const Message&)> onMessage;
  std::vector<std::string> served;  // targets of the resource requests
};

}  // namespace regengtest
