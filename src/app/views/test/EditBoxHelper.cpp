/*
 * Swaps a layout's text field for an edit box by reading the field's state, detaching it and
 * giving a newly created box that state under the same parent.
 */
#include "src/app/views/test/EditBoxHelper.h"

#include <string>

#include "engine/ui/EditBox.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/TextField.h"

namespace app::views {

std::shared_ptr<engine::ui::EditBox> EditBoxHelper::replaceTextField(engine::Node* node, std::optional<int> maxLength,
                                                                     engine::ui::Scale9Sprite* background) {
  auto* field = dynamic_cast<engine::ui::TextField*>(node);
  // The cast also accepts derived types, so the class name must match exactly; a null node fails
  // the cast and returns here too.
  if (!field || std::string(field->getClassName()) != "TextField") return nullptr;
  engine::Node* parent = field->getParent();
  if (!parent) return nullptr;
  // Everything the box takes over is copied out while the field is still attached.
  const engine::Vec2 position = field->getPosition();
  const engine::Vec2 anchor = field->getAnchorPoint();
  const engine::Size size = field->getContentSize();
  const int z = field->getLocalZOrder();
  const std::string name = field->getName();
  const std::string placeholder = field->getPlaceHolder();
  const std::string text = field->getString();
  const int tag = field->getTag();
  const float fontSize = field->getFontSize();
  // Kept alive until the box stands in its place.
  auto keep = field->shared_from_this();
  field->removeFromParent();

  // The given nine-patch (its picture and cap insets), else the input frame; no art for the
  // other states.
  auto box = engine::ui::EditBox::create(size);
  // A nine-patch without a resource name counts as none and gets the default frame.
  if (background && !background->getResourceName().empty())
    box->setBackground(*background);
  else
    box->setBackground(kDefaultBackground, kDefaultCapInsets);
  box->setAnchorPoint(anchor);
  box->setPosition(position);
  box->setLocalZOrder(z);
  box->setName(name);
  box->setTag(tag);
  // Typed text is 4 smaller than the field's, while the placeholder keeps the full size: a field
  // at 26 gives 22 and 26.
  box->setFontSize(fontSize - 4);
  box->setFontColor(engine::Color3B{0, 0, 0});
  if (maxLength) box->setMaxLength(*maxLength);
  box->setText(text);
  box->setPlaceHolder(placeholder);
  box->setPlaceholderFontSize(fontSize);
  parent->addChild(box, z);
  return box;
}

}  // namespace app::views
