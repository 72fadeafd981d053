#pragma once
// Widget effects (moves, pops, bobbing) and the network image put in an editor node's place.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Types.h"

namespace engine {
class Action;
class Label;
class Node;
}  // namespace engine

namespace app::uikit {
class NetImage;
}

namespace app::ex {

// A Bézier move to `end` whose control point sits `height` off the midpoint, on the other side
// with `otherSide`; the default time is distance / 300. A move to the start point is an
// immediate no-op.
std::shared_ptr<engine::Action> getBezierAnimate(engine::Vec2 start, engine::Vec2 end,
                                                 std::optional<float> duration = std::nullopt,
                                                 bool otherSide = false, float height = 150);
engine::Vec2 bezierControlPoint(engine::Vec2 start, engine::Vec2 end, bool otherSide, float height);
// Empties the label, then after 0.2 s shows "x" + rate, scales to 2 and back in 0.2 s each.
void showRwRateAction(engine::Label& label, std::string_view rate);
// "nodeTitleAnim" / "sprite_alert_title" shows `frame`, the star timeline loops from frame 1 on
// "nodeTitleAnim", and the dialog pops: 0.01, then 1.2, 0.95, 1.1, 1 in 0.1 s each.
inline constexpr std::string_view kTitleStarTimeline = "ccs/app/vfxs/node_star_title_0.csb";
void showTitleAction(engine::Node& dialog, std::string_view frame);
// On: y = 3, shown, bobbing 6 down and 6 up (0.3 s each) for ever. Off: hidden.
void setLvupGuideAnimation(engine::Node& node, bool on);

// A network image put where the editor node was (parent, z, placement, opacity, name, and the
// parent's name cache); the node is removed. Null when the node has no parent.
std::shared_ptr<uikit::NetImage> convertCcsNodeToNetImage(engine::Node& node, const std::string& url,
                                                          std::optional<engine::Size> size = std::nullopt,
                                                          std::optional<std::string> defaultPicture = std::nullopt);

}  // namespace app::ex
