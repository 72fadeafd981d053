#pragma once
// Where a phone would open a page and this machine has no opener (no xdg-open, or it failed):
// the address in the panel the game's web views use, over the running scene, so a person sees
// what the game asked for. A tap puts the panel away.
#include <string_view>

#include "src/app/ex/WebViewPanel.h"

namespace engine {
class Scene;
}

namespace desktop {

inline constexpr std::string_view kAddressPanelName = "desktopAddressPanel";

// Shows the address on the scene, in the panel already there when there is one; null without a
// scene.
app::ex::WebViewPanel* showAddressPanel(engine::Scene* scene, std::string_view url);

}  // namespace desktop
