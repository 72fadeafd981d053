/*
 * Applies what a server reply demands outside the network layer: sets the shared clock, ends the
 * session, or tells whether debug toasts may show.
 */
#include "src/app/services/GameReplyEffects.h"

#include <optional>

#include "src/app/GameApp.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {

void GameReplyEffects::syncTime(double serverTime) { KVTime::shared().SynTime(serverTime); }

// Logged in elsewhere: the session is over, and only a new authorisation starts another.
void GameReplyEffects::endSession() {
  // The connection and the stored login type go before the scene change, which is skipped when no
  // application object exists.
  getLoginManager().closeConnect();
  UserDefaultManager::shared().setValueForKey(kLoginType, nullptr);
  if (auto* game = currentApp()) game->enterScene("AuthorizeScene", nullptr, std::nullopt, 0.0f);
}

bool GameReplyEffects::debugToastEnabled() {
  const auto on = UserDefaultManager::shared().getValueForKey(kShowDebugToastKey, false);
  // Only a stored boolean true counts, not 1 or "true"; the type check must come first because
  // get<bool> throws on other types.
  return on.is_boolean() && on.get<bool>() && currentApp() && currentApp()->getController();
}

}  // namespace app
