#pragma once
// The display configuration handed to the engine at boot: the design size and the rule that
// chooses how it meets the screen.
#include <string_view>

#include "engine/base/Types.h"
#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"

namespace boot {

using app::DESIGN_HEIGHT;
using app::DESIGN_WIDTH;

inline constexpr std::string_view CONFIG_SCREEN_AUTOSCALE = "FIXED_WIDTH";
// 640 / 1138 to 15 decimals: a screen wider than the design fills its height instead.
inline constexpr double kFixedHeightRatio = 0.562390158172232;
inline constexpr double kFrameInterval = 1.0 / 30;

// FixedWidth, or FixedHeight when the screen's width to height is above the design's ratio.
engine::ResolutionPolicy fitPolicyFor(engine::Size frame);

}  // namespace boot
