/*
 * Registers four root layer classes with the view factory by name. Call it before any of them is
 * created by name; the strings must match the names used for that lookup.
 */
#include "src/app/views/root/RootLayerViews.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "src/app/views/root/ToastRootLayer.h"

namespace app::views {

void registerRootLayerViews() {
  mvc::registerView<SceneRootLayer>("SceneRootLayer");
  mvc::registerView<GuideRootLayer>("GuideRootLayer");
  mvc::registerView<LoadingRootLayer>("LoadingRootLayer");
  mvc::registerView<ToastRootLayer>("ToastRootLayer");
}

}  // namespace app::views
