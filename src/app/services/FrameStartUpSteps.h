#pragma once
// The frame's start-up steps: registerAllViews and initNetworkServices (FrameServices.h).
#include "src/app/services/StartUpSteps.h"

namespace app {

class FrameStartUpSteps final : public StartUpSteps {
 public:
  void initNetworkLayer() override;
  void initUiKit() override;
};

}  // namespace app
