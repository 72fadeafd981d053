#include "src/launch/utils/LaunchDisplayEx.h"

#include "engine/platform/FileUtils.h"

namespace launch {

std::shared_ptr<engine::Label> launchTTFLabel(const std::string& text, float size, engine::Color4B colour,
                                              engine::Size dimensions, engine::TextHAlign hAlign,
                                              engine::TextVAlign vAlign) {
  const bool font = engine::FileUtils::getInstance().isFileExist(kLaunchFont);
  auto label = engine::Label::create(text, font ? std::string(kLaunchFont) : std::string(), size);
  label->setTextColor(colour);
  if (dimensions.width > 0 || dimensions.height > 0) label->setDimensions(dimensions.width, dimensions.height);
  label->setAlignment(hAlign, vAlign);
  return label;
}

}  // namespace launch
