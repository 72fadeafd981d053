#pragma once
// The network runs on the game's one thread: every socket and HTTP completion is a handler that
// waits until the frame loop calls poll(). Nothing in this module starts a thread that calls back.
#include <functional>

namespace engine::net {

// Runs the handlers that are ready and returns at once; call it once per frame.
void poll();

// Runs network handlers, waiting for them in short slices, until done() holds or the time-out
// passes. For tests and tools only: the game never waits on the network. True when done() held.
bool runUntil(const std::function<bool()>& done, double timeoutSeconds);

// Whether the program waits on the network: an HTTP request in flight, or a NetWait held. A
// run whose time is simulated holds that time back while it is true, so that no time-out fires
// before a reply that a run in real time would have had.
bool isWaiting();

// Held while the program waits on the network for something this module cannot see (a reply
// matched to its request, a socket's connect). Destroying it ends that wait.
class NetWait {
 public:
  NetWait();
  ~NetWait();
  NetWait(NetWait&& other) noexcept;
  NetWait& operator=(NetWait&& other) noexcept;
  NetWait(const NetWait&) = delete;
  NetWait& operator=(const NetWait&) = delete;

 private:
  bool held_ = true;
};

// Aborts every request and socket without reporting anything, then drains what was pending.
// Live WebSocket objects are left Closed and can connect again.
void shutdown();

}  // namespace engine::net
