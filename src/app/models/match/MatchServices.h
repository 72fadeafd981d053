#pragma once
// The game core joined to the rest of the game: the bus, the random source, the stores, the
// game socket, global timers, toasts, the server's parameters and switches, the clock and the
// log. The game manager is built here, once, behind the registry's getGameManager.
//
// The reward manager, the per-player store, the player record, the daily tasks and the match
// screen do not exist yet; until they do their services are absent ("nothing there").
namespace app {

class Manager;

// Installs the game core's log and the game manager's module in the registry; the manager is
// made (and initialised) on its first request.
void installMatchServices(Manager& registry);

}  // namespace app
