#pragma once
// The game's entry once the launcher has finished: builds the game's services (AppServices),
// connects the frame to them, initialises everything, creates the application object and runs it, which opens the
// authorisation scene. The desktop host calls it once.
#include <memory>

namespace app {

class GameApp;

// The application object, which the caller keeps for the rest of the process.
std::unique_ptr<GameApp> appMain();

}  // namespace app
