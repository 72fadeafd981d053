#pragma once
// What the reward, cash-out, invitation and card-table dialogs reach of the screens, the host and
// the managers, built once and installed for as long as this object lives (AppServices owns it):
// the loading cover and the alert stack of the current controller, the device's clipboard and
// customer service through the bridge, the player's facts from the managers, the dialogs'
// statistics events, the lobby's progress of this run, and the dormant side dialogs' ads and
// endgame record (SideDialogServices.h).
#include <memory>

namespace app {

class DialogServices {
 public:
  DialogServices();
  ~DialogServices();
  DialogServices(const DialogServices&) = delete;
  DialogServices& operator=(const DialogServices&) = delete;

 private:
  struct Objects;
  std::unique_ptr<Objects> objects_;
};

}  // namespace app
