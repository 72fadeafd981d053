#pragma once
// Development builds: the dormant Chinese-chess table opened straight from the command line
// ("--open chess"), to play against the computer with the mouse. It needs no server.
#include <memory>

namespace app {
class GameApp;
}

namespace desktop {

struct OpenTableOptions {
  bool autoplay = false;  // the player's turns played by the computer as well
};

// Builds the game as its main module does and enters the table scene; the game's application
// object is handed back.
std::unique_ptr<app::GameApp> openTable(const OpenTableOptions& options);

}  // namespace desktop
