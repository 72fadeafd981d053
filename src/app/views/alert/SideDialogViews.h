#pragma once
// The notice board, the feedback dialog and the terms dialog under their view names.
namespace app::views {
void registerSideViews();
}
