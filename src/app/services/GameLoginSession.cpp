/*
 * Forwards each session call to the login manager, the socket client or the game manager. It holds
 * no state, and the managers are fetched anew on every call.
 */
#include "src/app/services/GameLoginSession.h"

#include <optional>

#include "src/app/manager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/SocketClient.h"

namespace app {

void GameLoginSession::setIsLogin(bool on) { getLoginManager().setIsLogin(on); }
bool GameLoginSession::isSwitchSuccess() { return getLoginManager().isSwitchSuccess(); }
void GameLoginSession::closeConnect() { getLoginManager().closeConnect(); }
void GameLoginSession::stopSendHeadbeat() { gSocketClient().stopSendHeadbeat(); }
void GameLoginSession::startSendHeadbeat() { gSocketClient().startSendHeadbeat(); }

void GameLoginSession::clearEnterHomeTime() {
  // Storing nullopt is what clears the time; without a game manager there is nothing to clear.
  if (auto* manager = gMgr().getGameManager()) manager->setEnterHomeTime(std::nullopt);
}

}  // namespace app
