#pragma once
// The views of the action panels, the value editors and the unlisted panels under their names
// ("test.layers." + class name, as their menu entries name them).
namespace app::views {

void registerTestStorePanels();

}  // namespace app::views
