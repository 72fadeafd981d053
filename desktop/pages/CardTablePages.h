#pragma once
// Development pages that open the card table's phone and cash dialogs on their own: the phone
// login (a code asked for, its count-down running), the binding, the bank, add cash and
// withdraw, with sample amounts and options. The page answers the code request itself; every
// order gets the game's own answer, that payments are not available.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace desktop {

const std::vector<std::string>& cardTablePageNames();
// None for a name that is not a page.
std::shared_ptr<engine::Scene> makeCardTablePage(std::string_view name);

}  // namespace desktop
