#pragma once
// Development pages of the lobby and its plain dialogs, with a sample player: the lobby with
// offers, badges and the match-count packet, settings, the profile card, renaming and the rank
// ladder.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

const std::vector<std::string>& lobbyPageNames();
// None for a name that is not one of these pages.
std::shared_ptr<engine::Scene> makeLobbyPage(std::string_view name);

}  // namespace desktop
