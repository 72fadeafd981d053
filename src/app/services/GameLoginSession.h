#pragma once
// The session on the game's login manager, socket client and game manager.
#include "src/app/models/login/LoginSession.h"

namespace app {

class GameLoginSession final : public LoginSession {
 public:
  void setIsLogin(bool on) override;
  bool isSwitchSuccess() override;
  void closeConnect() override;
  void stopSendHeadbeat() override;
  void startSendHeadbeat() override;
  void clearEnterHomeTime() override;
};

}  // namespace app
