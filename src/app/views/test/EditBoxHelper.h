#pragma once
// Puts an edit box where a layout's text field was (same place, size, anchor, z order, name,
// tag, text and placeholder), so a debug panel's inputs take the keyboard as edit boxes do.
#include <memory>
#include <optional>

#include "engine/base/Types.h"

namespace engine {
class Node;
namespace ui {
class EditBox;
class Scale9Sprite;
}  // namespace ui
}  // namespace engine

namespace app::views {

class EditBoxHelper {
 public:
  static constexpr const char* kDefaultBackground = "#public_input_bg_01.png";
  static constexpr engine::Rect kDefaultCapInsets{7, 21, 1, 1};

  // Null, and nothing changes, unless the node is a text field. Without a nine-patch
  // background the box is drawn on the input frame, cut by its cap insets.
  static std::shared_ptr<engine::ui::EditBox> replaceTextField(engine::Node* textField,
                                                               std::optional<int> maxLength = std::nullopt,
                                                               engine::ui::Scale9Sprite* background = nullptr);
};

}  // namespace app::views
