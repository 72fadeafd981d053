#pragma once
// Development builds: the rummy table opened straight from the command line ("--open rummy"):
// a chip table against computer players in the table scene, its matches opened and settled
// with the development game server, without the launcher and the login screens.
#include <memory>
#include <string>

namespace app {
class GameApp;
}

namespace desktop {

struct OpenRummyOptions {
  std::string serverUrl = "ws://127.0.0.1:18081/";  // JUNQI_WS_URL overrides it
  bool autoplay = false;                            // the player's turns played automatically too
  int computers = 3;
};

// Logs in as a new player, seats the table and enters the table scene; the game's application
// object, or null with the reason when the server does not answer.
std::unique_ptr<app::GameApp> openRummy(const OpenRummyOptions& options, std::string* error);

}  // namespace desktop
