/*
 * Covers two ways of noticing a lost display: a handler planted in Xlib, which ends the process
 * itself, and a check on SDL's state, which only reports and leaves the ending to its caller.
 */
#include "LostDisplay.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

#include "src/app/utils/GameState.h"

namespace desktop {

void endForLostDisplay() {
  std::cerr << "junqi: the display is gone; pending saves are written and the game ends\n";
  app::flushAllPendingSaves();
  // _Exit skips atexit handlers too, so nothing later would write the saves: the flush has to come
  // first.
  std::_Exit(kDisplayLostStatus);
}

void catchLostXDisplay() {
  // RTLD_NOLOAD: only the Xlib that SDL loaded itself, never one of our own.
  void* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return;
  using IoHandler = int (*)(void*);
  using SetIoHandler = IoHandler (*)(IoHandler);
  if (auto set = reinterpret_cast<SetIoHandler>(::dlsym(x11, "XSetIOErrorHandler")))
    set([](void*) -> int { endForLostDisplay(); });
  ::dlclose(x11);
}

bool displayIsGone(uint32_t windowId) {
  return SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetWindowFromID(windowId) == nullptr;
}

}  // namespace desktop
