#pragma once
// The launcher's main object: leads the launch from the logo to the start of the game.
#include <functional>

namespace launch {

// Loads the game's main module; supplied by the program that hosts the launcher, since the
// launcher stands below the game and must not know its screens.
void setGameEntry(std::function<void()> entry);

// Starts the launcher (the boot calls it once).
void startLaunch();

}  // namespace launch
