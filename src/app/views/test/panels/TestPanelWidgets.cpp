/*
 * Makes the edit boxes and labels that the test panels share. Each helper fills a parameter
 * struct, lets the ex functions create the widget and then sets the anchor; placing it and adding
 * it to a parent is left to the caller.
 */
#include "src/app/views/test/panels/TestPanelWidgets.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "src/app/ex/EditBoxEx.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::views::testpanels {

std::shared_ptr<engine::ui::EditBox> newPanelEditbox(engine::Size size) {
  ex::EditBoxParams p;
  p.size = size;
  p.fontName = "Paint Boy";
  p.fontSize = 22;
  p.textColor = engine::Color3B{255, 0, 0};
  p.placeHolderFontColor = engine::Color3B{155, 155, 155};
  p.text = "";
  auto box = ex::newEditbox(p);
  // The position given by a caller is therefore the middle of the box's left edge.
  box->setAnchorPoint({0, 0.5f});
  return box;
}

std::shared_ptr<engine::Label> panelLabel(const std::string& text, float size, engine::Color4B color,
                                          engine::Vec2 anchor) {
  ex::TTFLabelParams p;
  p.text = text;
  p.size = size;
  p.color = color;
  auto label = ex::newTTFLabel(p);
  label->setAnchorPoint(anchor);
  return label;
}

std::shared_ptr<engine::Label> unavailableNote(const std::string& text) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  ex::TTFLabelParams p;
  p.text = text;
  p.size = 28;
  p.color = engine::Color4B{255, 220, 120, 255};
  p.align = engine::TextHAlign::Center;
  // Leaves 40 on each side of the screen when centred; the height of 0 sets no fixed limit.
  p.dimensions = {win.width - 80, 0};
  auto label = ex::newTTFLabel(p);
  label->setAnchorPoint({0.5f, 0.5f});
  // Only a starting place: panels with other content move the note afterwards.
  label->setPosition(win.width / 2, win.height / 2);
  label->setName("labUnavailable");
  return label;
}

}  // namespace app::views::testpanels
