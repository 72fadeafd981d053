#pragma once
// Command-line options of the development server, shared by the program and embedded uses.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct ServerOptions {
  uint16_t httpPort = 0;  // 0: an ephemeral port, reported after start
  uint16_t wsPort = 0;
  std::string host = "127.0.0.1";
  std::string dataFile;     // SQLite file; empty together with memory = true means in memory
  bool memory = false;
  std::string keysFile;     // empty: JUNQI_KEYS_FILE, then the packaged res/settings/keys.json
  std::string tablesDir;    // empty: the packaged devserver/data
  std::string regengDir;    // hot-update lists and files; empty: none served
  std::string staticDir;    // pictures and videos; empty: none served
  // A folder published as a hot update of that app version and res code; empty: none.
  std::string publishDir;
  std::string publishAppVersion = "1.0";
  int publishResCode = 100002;

  // Fault modes for tests of the client.
  int dropAfterFrames = 0;                  // > 0: close each connection after that many frames
  int delayMs = 0;                          // delay every reply
  std::map<std::string, int> forcedCodes;   // request name → result code, state untouched

  // Sees the target of every resource request before it is answered (tests count downloads).
  std::function<void(const std::string& target)> onResourceRequest;

  // Server time in seconds; tests step it. Empty: the system clock.
  std::function<int64_t()> clock;
};

struct ParseResult {
  std::optional<ServerOptions> options;
  std::string error;  // set when options is empty
  bool help = false;
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace devserver
