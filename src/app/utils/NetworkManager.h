#pragma once
// Asks the host every 2 s which kind of network the device has (0 none, 1 Wi-Fi, 2 mobile) and
// announces every change on the bus as "didChangeNetworkStatus" {status}.
#include <functional>
#include <optional>

#include "engine/scene/Scheduler.h"

namespace app {

class NetworkManager {
 public:
  static constexpr float kPollInterval = 2.0f;
  using TypeSource = std::function<int()>;

  // No source: the host bridge's app_getNetworkType.
  explicit NetworkManager(TypeSource source = {});
  ~NetworkManager();
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  // The last known type; the first call asks the host.
  int getNetStatus();
  void setNetStatus(int status) { netStatus_ = status; }
  // Starts the repeating poll when none runs (the names are spelled so).
  void startLinstener();
  void stopLinstener();
  bool isListening() const { return schedulerHandle_ != engine::kInvalidTimer; }
  // One poll.
  void tick();

 private:
  int current() const;

  TypeSource source_;
  std::optional<int> netStatus_;
  engine::TimerId schedulerHandle_ = engine::kInvalidTimer;
};

// The process-wide poll.
// The network-type poll, which app_main builds (AppServices); used before that, a development
// build stops with the service's name.
NetworkManager& gNetworkManager();
void installService(NetworkManager* poll);

}  // namespace app
