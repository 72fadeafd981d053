/*
 * Keeps the single process-wide hook table, created empty on first use.
 */
#include "src/app/AppHooks.h"

namespace app {

AppHooks& appHooks() {
  static AppHooks hooks;
  return hooks;
}

void resetAppHooks() { appHooks() = AppHooks{}; }

}  // namespace app
