/*
 * Keeps the process's one LaunchToApp in a function-local static that is never left null, so
 * launchToApp can dereference it unchecked.
 */
#include "src/app/LaunchToApp.h"

namespace app {
namespace {

std::unique_ptr<LaunchToApp>& installed() {
  static std::unique_ptr<LaunchToApp> game = std::make_unique<LaunchToApp>();
  return game;
}

}  // namespace

LaunchToApp& launchToApp() { return *installed(); }

void setLaunchToApp(std::unique_ptr<LaunchToApp> game) {
  installed() = game ? std::move(game) : std::make_unique<LaunchToApp>();
}

}  // namespace app
