#pragma once
// The dormant reward, endgame and ad dialogs under their view names, and the desktop's test
// ad node behind the bridge's native ads and banners.

namespace app::views {

void registerSideDialogViews();
// The sheets these dialogs draw from, loaded for the scene once.
void loadSideSheets();

}  // namespace app::views
