#pragma once
// Enters the root layers under their factory names ("SceneRootLayer", "GuideRootLayer",
// "LoadingRootLayer", "ToastRootLayer", and "TestRootLayer" outside release builds). The alert
// root layer registers itself elsewhere.
namespace app::views {

void registerRootLayerViews();

}  // namespace app::views
