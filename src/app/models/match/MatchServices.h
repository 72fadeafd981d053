#pragma once
// The game core joined to the rest of the game: the bus, the random source, the stores, the
// game socket, global timers, toasts, the server's parameters and switches, the clock and the
// log, the player record and store, the daily and match tasks, the red-packet pieces of the
// reward manager and the match screen. The game manager is built here, once, behind the
// registry's getGameManager.
namespace app {

class Manager;

// Installs the game core's log and the game manager's module in the registry; the manager is
// made (and initialised) on its first request.
void installMatchServices(Manager& registry);

}  // namespace app
