#pragma once
// Enters the root layers under their factory names ("SceneRootLayer", "GuideRootLayer",
// "LoadingRootLayer", "ToastRootLayer"). The alert root layer registers itself elsewhere, and the
// debug root layer with the debug views (registerTestViews) outside release builds.
namespace app::views {

void registerRootLayerViews();

}  // namespace app::views
