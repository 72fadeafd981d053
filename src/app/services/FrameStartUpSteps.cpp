/*
 * Hands each start-up step to a free function, keeping no state.
 */
#include "src/app/services/FrameStartUpSteps.h"

#include "src/app/FrameServices.h"

namespace app {

void FrameStartUpSteps::initNetworkLayer() { initNetworkServices(); }
void FrameStartUpSteps::initUiKit() { registerAllViews(); }

}  // namespace app
