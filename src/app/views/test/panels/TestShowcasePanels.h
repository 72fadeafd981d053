#pragma once
// The showcase panels that no entry of the debug menu names: their views and the entries that
// open them (a caption and the view), for the desktop's development options.
#include <nlohmann/json.hpp>

namespace app::views {

void registerShowcasePanels();
// {name, viewName} per panel, in a fixed order.
const nlohmann::ordered_json& showcasePanelEntries();

}  // namespace app::views
