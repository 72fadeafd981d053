#include "src/app/views/alert/LobbyDialogViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/alert/ChangeNameAlertLayer.h"
#include "src/app/views/alert/LevelInfoAlertLayer.h"
#include "src/app/views/alert/ProfileAlertLayer.h"
#include "src/app/views/alert/SettingAlertLayer.h"

namespace app::views {
namespace {

template <class T>
void enter(const char* name) {
  mvc::registerView(name, [](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
    return mvc::LayerBase::create<T>(args);
  });
}

}  // namespace

void registerLobbyDialogViews() {
  enter<SettingAlertLayer>("alert.SettingAlertLayer");
  enter<ProfileAlertLayer>("alert.ProfileAlertLayer");
  enter<ChangeNameAlertLayer>("alert.ChangeNameAlertLayer");
  enter<LevelInfoAlertLayer>("alert.LevelInfoAlertLayer");
}

}  // namespace app::views
