#pragma once
// A development page with one debug panel open, by its view name, over a plain screen: the way
// to reach the panels that no debug-menu entry names.
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Scene;
}

namespace desktop {

// "TestDataLayer", "test.layers.TestDataLayer" and "app.views.test.layers.TestDataLayer" name the
// same panel. None for a name that is no debug panel.
std::shared_ptr<engine::Scene> makePanelPage(std::string_view name);

}  // namespace desktop
