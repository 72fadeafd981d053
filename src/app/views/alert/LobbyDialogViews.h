#pragma once
// The lobby's plain dialogs under their view names: settings, profile, renaming, rank ladder.
namespace app::views {

void registerLobbyDialogViews();

}  // namespace app::views
