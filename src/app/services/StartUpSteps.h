#pragma once
// The start-up steps the frame's services take (init.h runs them in their place): the network
// layer's reply rules and clients' hooks, and every view class under its name. installFrameServices
// installs the game's; without it (a bare frame in a test) they do nothing.
#include <memory>

namespace app {

class StartUpSteps {
 public:
  virtual ~StartUpSteps() = default;
  virtual void initNetworkLayer() = 0;
  virtual void initUiKit() = 0;
};

StartUpSteps& startUpSteps();
// The frame's object (not owned); null takes it down.
void installService(StartUpSteps* steps);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<StartUpSteps> steps);

}  // namespace app
