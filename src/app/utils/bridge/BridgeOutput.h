#pragma once
// Where the bridges' console lines (standard output in every build) and log lines go. Nothing
// installs one in the program: the stand-in writes them out. A test puts its own in front to
// read them.
#include <memory>
#include <string_view>

namespace app {

class BridgeOutput {
 public:
  virtual ~BridgeOutput() = default;
  virtual void console(std::string_view line) = 0;
  // A line of the "APP" or launcher log; already redacted.
  virtual void log(std::string_view tag, std::string_view line) = 0;
};

BridgeOutput& bridgeOutput();
void installService(BridgeOutput* output);
void replaceService(std::unique_ptr<BridgeOutput> output);

namespace bridge {

inline void console(std::string_view line) { bridgeOutput().console(line); }
inline void logLine(std::string_view tag, std::string_view line) { bridgeOutput().log(tag, line); }

}  // namespace bridge

}  // namespace app
