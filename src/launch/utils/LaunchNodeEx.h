#pragma once
// The launcher's node helpers: lookup by name (cached on the node, weakly), a delayed call on a
// node, and the launcher's click handler. The game installs its own twins later (app::ex); the
// launcher's click handler differs from the game's: it grows the widget by 5 % over 0.1 s and
// reports the click 0.1 s after the release, without a sound.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

namespace launch {

// The node's cached entry, then a direct child of that name, then breadth first below; a hit is
// cached on the node. A miss logs "can not find : " + name and gives null.
engine::Node* findViewByName(engine::Node& node, std::string_view name);
template <class T>
T* findViewByName(engine::Node& node, std::string_view name) {
  return dynamic_cast<T*>(findViewByName(node, name));
}
// Level by level below the listed nodes: the first direct child of that name of the first node
// of a level that has one.
engine::Node* getChildInSubNodes(const std::vector<engine::Node*>& nodes, std::string_view name);

// Waits, then calls, as an action of the node: dropped when its actions stop or it leaves.
engine::Action* performWithDelay(engine::Node& node, std::function<void()> callback, float seconds);

using LaunchTouchCallback = std::function<void(engine::ui::Widget*, engine::ui::TouchEventType)>;
// The cancel callback also receives the node the handler was installed on.
using LaunchCancelCallback =
    std::function<void(engine::Node*, engine::ui::Widget*, engine::ui::TouchEventType)>;
inline constexpr float kLaunchPressScale = 1.05f;
inline constexpr float kLaunchScaleSeconds = 0.1f;
inline constexpr float kLaunchLockSeconds = 0.2f;

// Replaces the widget's touch callback. Every callback may be empty.
void setClickHandler(engine::ui::Widget& widget, LaunchTouchCallback onClick, LaunchTouchCallback onBegan = {},
                     LaunchTouchCallback onMoved = {}, LaunchCancelCallback onCancel = {}, bool noScale = false);

}  // namespace launch
