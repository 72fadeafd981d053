/*
 * Starts the game in a fixed order: services come first because the frame connection and the
 * initialisation work on them.
 */
#include "src/app/AppMain.h"

#include <cstdio>

#include "src/app/AppServices.h"
#include "src/app/FrameServices.h"
#include "src/app/GameApp.h"
#include "src/app/init.h"

namespace app {

std::unique_ptr<GameApp> appMain() {
  std::fputs("AppMain:start\n", stderr);
  appServices();
  installFrameServices();
  initGame();
  std::fputs("app.init\n", stderr);
  auto game = GameApp::create();
  game->run();
  return game;
}

}  // namespace app
