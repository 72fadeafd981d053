#pragma once
// Development pages that open one match dialog on its own, with sample data, so it can be seen
// and tried without playing a match: the settlement in its three forms, the deployment editor,
// chooser and rename dialog, the mode dialog, the rules help and the guess marks; and the
// cash-out dialogs (centre, partner dialog, payout forms, history, activity, real name), whose
// red-packet requests are answered on the page with sample data.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

// The page names, in the order the usage text lists them.
const std::vector<std::string>& dialogPageNames();
// None for a name that is not a page.
std::shared_ptr<engine::Scene> makeDialogPage(std::string_view name);

}  // namespace desktop
