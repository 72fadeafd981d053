#pragma once
// Gallery pages of the debug panels that no entry of the debug menu names, each opened alone
// with sample data where the game has none (development builds).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

const std::vector<std::string>& debugPanelPageNames();
// Null for a name that is not one of them.
std::shared_ptr<engine::Scene> makeDebugPanelPage(std::string_view name);

}  // namespace desktop
