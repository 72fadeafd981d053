/*
 * Gives the invitation and mail dialogs one narrow way to the rest of the app. Each helper in the
 * social namespace first looks for a function set in the shared SocialServices and, if there is
 * one, its answer is final; otherwise the helper asks the app's own managers. The hooks are read
 * anew on every call, so one set or cleared later takes effect at the next call.
 */
#include "src/app/views/alert/SocialDialogs.h"

#include "engine/art/SpriteFrameCache.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/MailAlertLayer.h"
#include "src/app/views/alert/MailDetailAlertLayer.h"
#include "src/app/views/alert/ShareAlertLayer.h"

namespace app::views {

// Built on first call and shared by reference, so a change made through it reaches every helper
// below.
SocialServices& socialServices() {
  static SocialServices services;
  return services;
}

namespace social {

void toast(std::string_view text) {
  if (auto& fn = socialServices().toast) return fn(text);
  toasts().showToast(text);
}

std::int64_t now() {
  if (auto& fn = socialServices().now) return fn();
  return KVTime::shared().GetCurrentTime();
}

std::int64_t registerTime() {
  if (auto& fn = socialServices().registerTime) return fn();
  // Without a stored number the registration counts as happening now: an age taken as now minus
  // this is 0, not decades.
  const auto stored = UserDefaultManager::shared().getValueForKey(kRegisterTime, nullptr);
  return stored.is_number() ? stored.get<std::int64_t>() : now();
}

std::int64_t matchesPlayed() {
  if (auto& fn = socialServices().matchesPlayed) return fn();
  // The module is checked before its manager is fetched; with no game module or no manager the
  // count is 0, which is within the invitation's limit of 20.
  if (!gMgr().hasModule(ManagerPath::kGame)) return 0;
  game::GameManager* game = gMgr().getGameManager();
  return game ? game->getMatchTotal().total : 0;
}

std::int64_t playerLevel() {
  if (auto& fn = socialServices().playerLevel) return fn();
  return getUserManager().getUserData().level;
}

void statShare(const nlohmann::ordered_json& level) {
  if (auto& fn = socialServices().statShare) return fn(level);
  gKVSTMgr().stLEShareGameAlertClicked(level);
}

void callService() {
  if (auto& fn = socialServices().callService) return fn();
  gAppMiddleMgr().device_callService(0, "");
}

std::optional<engine::Size> frameSize(std::string_view frame) {
  if (auto& fn = socialServices().frameSize) return fn(frame);
  const engine::AtlasFrame* found = engine::SpriteFrameCache::getInstance().findSpriteFrame(frame);
  // An unknown frame gives no size instead of 0 x 0, so callers can tell a missing picture from an
  // empty one.
  if (!found) return std::nullopt;
  return found->frame.originalSize;
}

}  // namespace social

void registerSocialDialogViews() {
  mvc::registerLayerView<ShareAlertLayer>("alert.ShareAlertLayer");
  mvc::registerLayerView<MailAlertLayer>("alert.MailAlertLayer");
  mvc::registerLayerView<MailDetailAlertLayer>("alert.MailDetailAlertLayer");
}

}  // namespace app::views
