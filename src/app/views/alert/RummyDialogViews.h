#pragma once
// The rummy table's menu and score board under their view names.
namespace app::views {

void registerRummyDialogViews();

}  // namespace app::views
