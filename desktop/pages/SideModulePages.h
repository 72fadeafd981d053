#pragma once
// Development pages of the side modules with sample data: the marquee strip (its notices
// answered by the page), the notice board, the feedback and terms dialogs, the home guide's
// overlay, a small guide step with its bubble, the small widgets and the effects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

const std::vector<std::string>& sideModulePageNames();
// None for a name that is not a page.
std::shared_ptr<engine::Scene> makeSideModulePage(std::string_view name);

}  // namespace desktop
