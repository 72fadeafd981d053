/*
 * Supplies the object that receives the bridges' console and log lines, from one slot that can be
 * filled or overridden. By default console lines go to standard output and log lines to the engine
 * log at Info level.
 */
#include "src/app/utils/bridge/BridgeOutput.h"

#include <iostream>

#include "engine/base/Log.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

class StandardOutput final : public BridgeOutput {
 public:
  // Flushed after each line so that a reader on a pipe sees it at once, without waiting for the
  // buffer to fill.
  void console(std::string_view line) override {
    std::cout << line << '\n';
    std::cout.flush();
  }
  void log(std::string_view tag, std::string_view line) override {
    engine::log(engine::LogLevel::Info, tag, line);
  }
};

ServiceSlot<BridgeOutput, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<BridgeOutput, WhenMissing::FirstUse> s("bridge output", []() -> std::unique_ptr<BridgeOutput> {
    return std::make_unique<StandardOutput>();
  });
  return s;
}

}  // namespace

BridgeOutput& bridgeOutput() { return slot().get(); }
void installService(BridgeOutput* output) { slot().install(output); }
void replaceService(std::unique_ptr<BridgeOutput> output) { slot().replace(std::move(output)); }

}  // namespace app
