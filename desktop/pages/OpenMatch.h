#pragma once
// Development builds: the match screen opened straight from the command line ("--open match"),
// against the development game server, without the launcher and the login screens.
#include <memory>
#include <string>

namespace app {
class GameApp;
}

namespace desktop {

struct OpenMatchOptions {
  std::string mode = "fanfanqi_mode";        // or "anqi_mode"
  std::string serverUrl = "ws://127.0.0.1:18081/";  // JUNQI_WS_URL overrides it
  bool autoplay = false;                     // the player's turns played by the computer opponent
};

// Builds the game as its main module does and logs in to the development game server at `url`
// (JUNQI_WS_URL overrides it) as a new player whose device id starts with `udidPrefix`; the
// game's application object, or null with the reason.
std::unique_ptr<app::GameApp> loginForDevelopment(std::string url, const std::string& udidPrefix, std::string* error);

// Builds the game as its main module does, logs in to the server ("Auth", "Switch"), and enters
// the match scene in the mode; the game's application object is handed back. Null with the
// reason when the server does not answer.
std::unique_ptr<app::GameApp> openMatch(const OpenMatchOptions& options, std::string* error);

}  // namespace desktop
