#pragma once
// The process-wide bridge of the game and of the launcher: chosen by platform name, kept for the
// whole process, a desktop one until start installs the chosen one.
#include <memory>
#include <string_view>
#include <utility>

#include "src/app/utils/bridge/StaticCall.h"

namespace app::bridge {

// "android" and "ios" give the phone classes over the given backends, any other name the desktop.
template <class Desktop, class Android, class Ios>
std::unique_ptr<Desktop> createForPlatform(std::string_view platformName, AndroidStaticCall* android,
                                           IosStaticCall* ios) {
  if (platformName == "android") return std::make_unique<Android>(android);
  if (platformName == "ios") return std::make_unique<Ios>(ios);
  return std::make_unique<Desktop>();
}

template <class Bridge>
class BridgeSlot {
 public:
  Bridge& get() {
    if (!bridge_) bridge_ = std::make_unique<Bridge>();
    return *bridge_;
  }
  // Null puts back a fresh desktop bridge at the next use.
  void set(std::unique_ptr<Bridge> bridge) { bridge_ = std::move(bridge); }

 private:
  std::unique_ptr<Bridge> bridge_;
};

}  // namespace app::bridge
