#pragma once
// Enters the shared views under their factory names ("public.BlockLayer", ...).
namespace app::views {

void registerPublicViews();

}  // namespace app::views
