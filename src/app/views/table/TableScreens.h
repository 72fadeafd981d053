#pragma once
// The table scene under its name, "TableScene", and the table's views under theirs
// ("table.TableRootLayer", "table.TableMainLayer", "table.ChessNode").
namespace app::views {

void registerTableViews();
// The views and the scene; nothing of the game enters it.
void installTableScreens();

}  // namespace app::views
