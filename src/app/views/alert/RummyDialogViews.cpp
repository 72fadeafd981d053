/*
 * Binds the menu and score layers to string names, so that they can be created by name once this
 * has run.
 */
#include "src/app/views/alert/RummyDialogViews.h"

#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/alert/MenuAlertLayer.h"
#include "src/app/views/alert/ScoreAlertLayer.h"

namespace app::views {

void registerRummyDialogViews() {
  mvc::registerLayerView<MenuAlertLayer>("alert.MenuAlertLayer");
  mvc::registerLayerView<ScoreAlertLayer>("alert.ScoreAlertLayer");
}

}  // namespace app::views
