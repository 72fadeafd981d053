#pragma once
// A box of a fixed size that scrolls a tall label.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
namespace ui {
class ScrollView;
}
}  // namespace engine

namespace app::uikit {
class RichLabel;
}

namespace app::ex {

// A box of a fixed size showing a label at its top left, scrolling vertically once the label
// is taller than the box. The label may be a plain or a rich label.
class ScrollText : public engine::Node {
 public:
  using TextSetter = std::function<void(engine::Node& label, const std::string& text)>;

  ScrollText(engine::Size size, std::shared_ptr<engine::Node> label, TextSetter setter);
  const char* getClassName() const override { return "ScrollText"; }

  // Sets the label's text, then refits the scroll area.
  void setString(const std::string& text);
  // The scroll area is the label's size while the label is taller than the box, else the box;
  // the label's top sits at the area's top.
  void resetInnerSize();

  engine::ui::ScrollView* getScrollView() const { return scroll_.get(); }
  engine::Node* getLabel() const { return label_.get(); }

 private:
  std::shared_ptr<engine::ui::ScrollView> scroll_;
  std::shared_ptr<engine::Node> label_;
  TextSetter setter_;
};

std::shared_ptr<ScrollText> createScrollText(engine::Size size, std::shared_ptr<engine::Label> label);
std::shared_ptr<ScrollText> createScrollText(engine::Size size, std::shared_ptr<uikit::RichLabel> label);

}  // namespace app::ex
