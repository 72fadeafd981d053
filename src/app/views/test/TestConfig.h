#pragma once
// The debug menu's table. An entry has a caption `name`, and either a panel to open
// (`viewName`), a sub-menu (`viewName` kTestHomeView with its entries in `params`) or one
// action field that the dispatcher reads.
#include <nlohmann/json.hpp>

namespace app::views {

inline constexpr const char* kTestHomeView = "app.views.test.TestHomeLayer";

// Sub-menus normalised, depth first: one whose list holds exactly one entry is replaced by
// that entry in its parent's list.
nlohmann::ordered_json normaliseTestMenu(nlohmann::ordered_json entries);
// The menu table, normalised once when first read.
const nlohmann::ordered_json& TestConfig();

}  // namespace app::views
