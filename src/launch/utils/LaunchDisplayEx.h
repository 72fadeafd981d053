#pragma once
// The launcher's display helpers.
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Label.h"
#include "engine/ui/Animate.h"

namespace launch {

inline constexpr std::string_view kLaunchFont = "fonts/font_use.ttf";

// A text label in the launcher's font when the package has it, else in the system font. A zero
// dimension is free: a width alone wraps the text and lets the height follow.
std::shared_ptr<engine::Label> launchTTFLabel(const std::string& text, float size, engine::Color4B colour,
                                              engine::Size dimensions = {},
                                              engine::TextHAlign hAlign = engine::TextHAlign::Left,
                                              engine::TextVAlign vAlign = engine::TextVAlign::Top);

// The animation cached under `name` in the engine's cache, made on the first call from the
// frames name + suffix + ".png" for first .. first + count - 1. No launcher screen plays one.
const engine::ui::Animation& launchAnimationCache(std::string_view name, std::string_view suffix, int first,
                                                  int count, float delay, bool reversed = false);

}  // namespace launch
