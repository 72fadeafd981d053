/*
 * Binds four dialog classes to the view names they are asked for by. The strings are lookup keys:
 * a name changed here must change at its callers too, and it has to be registered before its first
 * use.
 */
#include "src/app/views/alert/LobbyDialogViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/alert/ChangeNameAlertLayer.h"
#include "src/app/views/alert/LevelInfoAlertLayer.h"
#include "src/app/views/alert/ProfileAlertLayer.h"
#include "src/app/views/alert/SettingAlertLayer.h"

namespace app::views {

void registerLobbyDialogViews() {
  mvc::registerLayerView<SettingAlertLayer>("alert.SettingAlertLayer");
  mvc::registerLayerView<ProfileAlertLayer>("alert.ProfileAlertLayer");
  mvc::registerLayerView<ChangeNameAlertLayer>("alert.ChangeNameAlertLayer");
  mvc::registerLayerView<LevelInfoAlertLayer>("alert.LevelInfoAlertLayer");
}

}  // namespace app::views
