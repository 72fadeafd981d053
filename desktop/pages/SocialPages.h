#pragma once
// Development pages that open the invitation and mail dialogs on their own, with sample data
// the page's managers answer themselves: the invitation dialog on each of its three tabs, the
// mail list and a mail with its attachments.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

const std::vector<std::string>& socialPageNames();
// None for a name that is not a page.
std::shared_ptr<engine::Scene> makeSocialPage(std::string_view name);

}  // namespace desktop
