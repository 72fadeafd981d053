#pragma once
// Development pages that open one dormant reward, endgame or ad dialog on its own, driven by a
// page-made ad manager: a video plays for a second and its reward reply follows, ad records
// come from a sample table, and native ads and banners show as the desktop's test ad node.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

const std::vector<std::string>& sidePageNames();
// None for a name that is not a page.
std::shared_ptr<engine::Scene> makeSidePage(std::string_view name);

}  // namespace desktop
