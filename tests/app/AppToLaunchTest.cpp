/*
 * Checks how the launch server header is read from the JSON file named by JUNQI_SERVERS_FILE, and
 * how the parameter address is built from it. Each case can write its own text to a temporary
 * file, and the launch globals are reset before and after so that no address carries over.
 */
#include "src/app/AppToLaunch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace app {
namespace {

class LaunchServersTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLaunchGlobals(); }
  void TearDown() override {
    unsetenv("JUNQI_SERVERS_FILE");
    resetLaunchGlobals();
    std::filesystem::remove(file_);
  }
  void useFile(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the variable names the file.
    std::ofstream(file_) << text;
    setenv("JUNQI_SERVERS_FILE", file_.c_str(), 1);
  }

  // One file per process: CTest runs these cases side by side.
  std::string file_ = (std::filesystem::temp_directory_path() /
                       ("junqi-servers-test-" + std::to_string(::getpid()) + ".json"))
                          .string();
};

TEST_F(LaunchServersTest, OnlyAWebAddressEndingInASlashIsTaken) {
  struct Case {
    const char* text;
    const char* header;
  } cases[] = {
      {R"({"LaunchSrvHeader":"http://127.0.0.1:18080/resfile/brumvale/"})", "http://127.0.0.1:18080/resfile/brumvale/"},
      {R"({"LaunchSrvHeader":"https://res.example/resfile/brumvale/"})", "https://res.example/resfile/brumvale/"},
      {R"({"LaunchSrvHeader":"http://127.0.0.1:18080/resfile/brumvale"})", ""},
      {R"({"LaunchSrvHeader":"file:///etc/"})", ""},
      {R"({"LaunchSrvHeader":7})", ""},
      {R"({})", ""},
      {"not json", ""},
  };
  for (const Case& c : cases) {
    // Each turn overwrites the same file, so the header has to be read afresh on every call.
    useFile(c.text);
    EXPECT_EQ(readLaunchSrvHeader(), c.header) << c.text;
  }
}

TEST_F(LaunchServersTest, ParameterAddressIsTheHeaderFollowedByTheServerPath) {
  useFile(R"({"LaunchSrvHeader":"http://127.0.0.1:18080/resfile/brumvale/"})");
  launchGlobals().srvPath = "dev";
  initLaunchServers();
  EXPECT_EQ(launchGlobals().paramHttpUrl, "http://127.0.0.1:18080/resfile/brumvale/dev");

  // The globals are still filled from above, so an empty object must clear both values; srvPath is
  // still "dev", yet no bare "dev" may remain as the address.
  useFile("{}");
  initLaunchServers();
  EXPECT_EQ(launchGlobals().srvHeader, "");
  EXPECT_EQ(launchGlobals().paramHttpUrl, "");
}

TEST_F(LaunchServersTest, PackagedSettingPointsAtTheDevelopmentServer) {
  EXPECT_EQ(readLaunchSrvHeader(), "http://127.0.0.1:18080/resfile/brumvale/");
}

}  // namespace
}  // namespace app
