/*
 * Passes the boot's result on to the caller unchanged.
 */
#include "src/main/main.h"

#include "src/disableUpdate/main.h"

namespace boot {

bool runMain() { return boot(); }

}  // namespace boot
