/*
 * Creates and copies text widgets that carry a font file name; the name is only stored and never
 * reaches the label.
 */
#include "engine/ui/TextBMFont.h"

namespace engine::ui {

std::shared_ptr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fntFile) {
  auto t = std::make_shared<TextBMFont>();
  t->setFntFile(fntFile);
  t->setString(text);
  return t;
}

std::shared_ptr<Widget> TextBMFont::createCloneInstance() const { return std::make_shared<TextBMFont>(); }

void TextBMFont::copySpecialProperties(const Widget& from) {
  Text::copySpecialProperties(from);
  // Copying from a plain Text leaves the name as it was.
  if (const auto* t = dynamic_cast<const TextBMFont*>(&from)) fntFile_ = t->fntFile_;
}

}  // namespace engine::ui
