#pragma once
// Simulated time for runs that talk to real sockets (a screenshot or headless run against a
// live server). Time runs as fast as the machine allows while nothing waits on the network;
// while something does (a request, a connect, a reply), simulated time is held to the wall
// clock, so no time-out fires before a reply that a run in real time would have had.
#include <functional>

namespace engine {
class Director;
}

namespace desktop {

// Steps the director for `seconds` of simulated time at its animation interval (the last step
// shortened), waiting for the network as above. `waiting` tells whether anything waits on the
// network; engine::net::isWaiting by default.
void runForPaced(engine::Director& director, double seconds, const std::function<bool()>& waiting = {});

}  // namespace desktop
