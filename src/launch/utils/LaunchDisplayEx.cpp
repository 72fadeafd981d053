/*
 * Makes the launcher's text labels and cached frame animations by forwarding to the engine, adding
 * only the font choice and an optional box size.
 */
#include "src/launch/utils/LaunchDisplayEx.h"

#include "engine/platform/FileUtils.h"
#include "engine/ui/AnimationCache.h"

namespace launch {

std::shared_ptr<engine::Label> launchTTFLabel(const std::string& text, float size, engine::Color4B colour,
                                              engine::Size dimensions, engine::TextHAlign hAlign,
                                              engine::TextVAlign vAlign) {
  // The empty font name stands for the system font, so a package without the file still gets a
  // label.
  const bool font = engine::FileUtils::getInstance().isFileExist(kLaunchFont);
  auto label = engine::Label::create(text, font ? std::string(kLaunchFont) : std::string(), size);
  label->setTextColor(colour);
  // One positive side passes both on: 300 by 0 sets a width of 300, while 0 by 0 skips the call.
  if (dimensions.width > 0 || dimensions.height > 0) label->setDimensions(dimensions.width, dimensions.height);
  label->setAlignment(hAlign, vAlign);
  return label;
}

const engine::ui::Animation& launchAnimationCache(std::string_view name, std::string_view suffix, int first,
                                                  int count, float delay, bool reversed) {
  return engine::ui::cacheFrameAnimation(name, suffix, first, count, delay, reversed);
}

}  // namespace launch
