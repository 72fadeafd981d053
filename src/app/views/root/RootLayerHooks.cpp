/*
 * Holds the one hook table of the process, created on first use; a reset overwrites its contents
 * in place, so references to it stay valid.
 */
#include "src/app/views/root/RootLayerHooks.h"

namespace app::views {

RootLayerHooks& rootLayerHooks() {
  static RootLayerHooks hooks;
  return hooks;
}

void resetRootLayerHooks() { rootLayerHooks() = RootLayerHooks{}; }

}  // namespace app::views
