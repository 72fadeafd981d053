#pragma once
// Development pages that open one reward dialog of the lobby on its own, with sample data: the
// amount pop-up open and in its three covered forms, the red-packet box, the lucky wheel, the
// daily and match task lists and the sign-in wheel.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

const std::vector<std::string>& rewardPageNames();
// None for a name that is not a page.
std::shared_ptr<engine::Scene> makeRewardPage(std::string_view name);

}  // namespace desktop
