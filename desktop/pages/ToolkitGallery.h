#pragma once
// Development pages that show the game's own views one kind at a time: the message alert, toasts,
// the loading cover, red points, buttons, rich text, the grid and the match board mid-game. Each page is a scene built in code with
// a caption naming what it shows, so a screenshot of it can be read without the game.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

// The page names, in the order the usage text lists them.
const std::vector<std::string>& toolkitPageNames();
// None for a name that is not a page.
std::shared_ptr<engine::Scene> makeToolkitPage(std::string_view name);

}  // namespace desktop
