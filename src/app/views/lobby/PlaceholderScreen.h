#pragma once
// A full-screen stand-in for a screen that is not built yet: a dark backdrop, a large title and
// one line of text, centred and readable at the design size.
#include <memory>
#include <string_view>

namespace engine {
class Node;
}

namespace app::views {

// The node is named "placeholder_screen"; its labels "lab_title" and "lab_coming".
std::shared_ptr<engine::Node> makePlaceholderScreen(std::string_view title, std::string_view text);

}  // namespace app::views
