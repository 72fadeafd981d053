#pragma once
// The table scene's controller. It leaves automatic re-login off, so a connection lost at the
// table goes straight to the network-error alert; the back key returns to the lobby.
#include <functional>

#include "src/app/controllers/ControllerBase.h"
#include "src/app/views/table/TableReturnButton.h"

namespace app {

// The table-game manager's end of a game (finishGame); empty: nothing to finish.
std::function<void()>& tableFinishGameHook();

class TableController : public ControllerBase {
 public:
  explicit TableController(const mvc::ViewArgs& params = nullptr);
  const char* getClassName() const override { return "TableController"; }

  void backOnClicked() override;

 protected:
  void initSceneRootLayer() override;
};

}  // namespace app
