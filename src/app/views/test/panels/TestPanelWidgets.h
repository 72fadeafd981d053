#pragma once
// Small pieces the showcase panels share.
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
namespace ui {
class EditBox;
}
}  // namespace engine

namespace app::views::testpanels {

// The panel a widget lies in, found through its parents when the widget calls back: a panel
// is not owned yet while its constructor wires the widgets, so it cannot hand out a handle to
// itself then. Null once the widget has left the panel.
template <class Panel>
Panel* panelOf(engine::Node* node) {
  for (; node; node = node->getParent()) {
    if (auto* panel = dynamic_cast<Panel*>(node)) return panel;
  }
  return nullptr;
}

// The panel frame's edit box: no art, anchored at its left middle, 22 pt red text, grey
// placeholder, empty.
std::shared_ptr<engine::ui::EditBox> newPanelEditbox(engine::Size size);
// A system-font label anchored as given.
std::shared_ptr<engine::Label> panelLabel(const std::string& text, float size, engine::Color4B color,
                                          engine::Vec2 anchor = {0, 0.5f});
// A centred note saying what this build cannot do here.
std::shared_ptr<engine::Label> unavailableNote(const std::string& text);

}  // namespace app::views::testpanels
