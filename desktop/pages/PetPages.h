#pragma once
// Development pages that open one dialog or widget of the pet economy on its own, from
// fixtures: the items pop-up (offering its video), the egg shop, the new-level and box
// red-diamond dialogs, the gold shortage dialog and a battle of two pets.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

const std::vector<std::string>& petPageNames();
// None for a name that is not a page.
std::shared_ptr<engine::Scene> makePetPage(std::string_view name);

}  // namespace desktop
