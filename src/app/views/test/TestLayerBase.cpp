/*
 * Provides the frame shared by the debug panels, made of a blocking backdrop, an optional title
 * and a close button, along with factory methods for their controls. The constructor builds the
 * frame from the arguments, which stay in params_ for subclasses. The factories only create and
 * configure nodes; the caller positions them and adds them to a parent. Plain and two-state
 * buttons both come from labelButton(), and newInput() builds on newEditbox().
 */
#include "src/app/views/test/TestLayerBase.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/uikit/button/SwitchButton.h"
#include "src/app/views/test/KVSwitchButton.h"

namespace app::views {

namespace {

constexpr float kTitleSize = 34;
constexpr float kCloseSize = 40;
constexpr float kTopBand = 40;  // centre line of the title and the close button from the top

std::shared_ptr<engine::Label> label(const std::string& text, float size, engine::Color4B color) {
  ex::TTFLabelParams p;
  p.text = text;
  p.size = size;
  p.color = color;
  return ex::newTTFLabel(p);
}

// Makes a button from text alone. An empty node of the caption's size stands in for the
// background, so the button is exactly as large as its normal caption. That box is measured once,
// from the normal text, and is not measured again for the selected one.
std::shared_ptr<uikit::KVButton> labelButton(const std::string& normal, const std::string& selected, float size,
                                             engine::Color4B color) {
  auto text = label(normal, size, color);
  engine::Size box = text->getContentSize();
  auto background = std::make_shared<engine::Node>();
  background->setContentSize(box);
  auto button = uikit::KVButton::createWithNode(box, background, nullptr, nullptr, nullptr, text);
  uikit::TitleProperties props;
  props.fontSize = size;
  props.fontColor = engine::Color3B{color.r, color.g, color.b};
  button->setTitlePropertiesForState(props);
  button->setTitleForState(normal);
  // Without a selected text the button gets no title of its own for that state.
  if (!selected.empty()) {
    button->setTitlePropertiesForState(props, uikit::kSelectedButtonState);
    button->setTitleForState(selected, uikit::kSelectedButtonState);
  }
  button->setOnScale(1.06f);
  return button;
}

}  // namespace

// Arguments that are not an object, null included, become an empty object, so the key lookups here
// and in subclasses need no check of their own.
TestLayerBase::TestLayerBase(const mvc::ViewArgs& args) : params_(args.is_object() ? args : mvc::ViewArgs::object()) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  setContentSize(win);
  addBlockLayer(kTestBackdrop);
  // The type is tested as well, because get<std::string>() throws on a value that is not a string.
  if (params_.contains("name") && params_["name"].is_string()) {
    auto title = label(params_["name"].get<std::string>(), kTitleSize, {255, 255, 255, 255});
    title->setAnchorPoint({0, 0.5f});
    title->setPosition(10, win.height - kTopBand);
    addChild(title, 10);
  }
  auto close = labelButton("关闭", "", kCloseSize, {255, 255, 255, 255});
  close->setName("btnClose");
  close->setAnchorPoint({1, 0.5f});
  close->setPosition(win.width - 20, win.height - kTopBand);
  // The layer is not owned yet while it is constructed: the button finds it as its parent.
  close->setClickedListener([](uikit::KVButton& b, bool) {
    if (auto* layer = dynamic_cast<TestLayerBase*>(b.getParent())) layer->close();
  });
  // The button must stay a direct child of the layer: its handler finds the layer through
  // getParent() and does nothing under another parent.
  addChild(close, 10);
}

void TestLayerBase::addBackdrop() {
  engine::Size win = engine::Director::getInstance().getWinSize();
  // Order 1 keeps the backdrop beneath the title and the close button at 10.
  addChild(engine::LayerColor::create(kTestBackdrop, win.width, win.height), 1);
}

std::shared_ptr<engine::Label> TestLayerBase::newLabel(const std::string& text, float size,
                                                       engine::Color4B color) const {
  auto l = label(text, size, color);
  // With the anchor at the left middle, a caller's x is where the text starts, whatever its
  // length.
  l->setAnchorPoint({0, 0.5f});
  return l;
}

std::shared_ptr<uikit::KVButton> TestLayerBase::newButton(const std::string& text, float size,
                                                          engine::Color4B color) const {
  return labelButton(text, "", size, color);
}

// The two captions belong to the normal and the selected state. No click handler is set here, so
// the caller has to supply the one that changes the state.
std::shared_ptr<uikit::KVButton> TestLayerBase::newSwitchButton(const std::string& offText, const std::string& onText,
                                                                float size, engine::Color4B color) const {
  return labelButton(offText, onText, size, color);
}

std::shared_ptr<TestSwitchNode> TestLayerBase::newSwitchButtonEx(const std::string& text, bool on,
                                                                 std::optional<engine::Color4B> color) {
  auto node = std::make_shared<TestSwitchNode>();
  auto caption = label(text, 26, color.value_or(engine::Color4B{255, 255, 255, 255}));
  auto button = uikit::createSwitchButton();
  // If no switch could be created its size counts as zero: the node then holds just the caption
  // and has a height of 0.
  const engine::Size sw = button ? button->getContentSize() : engine::Size{};
  const float labelWidth = caption->getContentSize().width;
  caption->setAnchorPoint({0, 0.5f});
  caption->setPosition(0, sw.height / 2);
  caption->setName("labTitle");
  node->addChild(caption);
  if (button) {
    button->setOn(on);
    button->setAnchorPoint({0, 0.5f});
    button->setPosition(labelWidth, sw.height / 2);
    node->addChild(button);
  }
  // May be null, so callers have to test it before use.
  node->switchButton = button;
  // A caption 100 wide beside a switch of 80 by 40 makes a node of 180 by 40.
  node->setContentSize({labelWidth + sw.width, sw.height});
  return node;
}

std::shared_ptr<engine::ui::EditBox> TestLayerBase::newEditbox(engine::Size size) {
  auto edit = engine::ui::EditBox::create(size);
  edit->setAnchorPoint({0, 0.5f});
  edit->setFontSize(22);
  edit->setFontColor(engine::Color3B{255, 0, 0});
  edit->setPlaceholderFontColor(engine::Color3B{155, 155, 155});
  edit->setText("");
  return edit;
}

// Builds an optional title with a grey box and an edit field to its right. With a title 90 wide
// and a width of 200, the box starts at x = 100 and the node is 300 wide; without a title the box
// starts at 0.
std::shared_ptr<TestInputNode> TestLayerBase::newInput(const std::string& title, float width, const std::string& text,
                                                       TestInputChanged onChange,
                                                       std::optional<engine::Color4B> labelColor, bool disabled) {
  constexpr float kHeight = 58;
  auto node = std::make_shared<TestInputNode>();
  float x = 0;
  if (!title.empty()) {
    auto caption = label(title, 38, labelColor.value_or(engine::Color4B{255, 255, 255, 255}));
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(0, kHeight / 2);
    caption->setName("labTitle");
    node->addChild(caption);
    x = caption->getContentSize().width + 10;
  }
  auto box = engine::LayerColor::create({211, 211, 211, 255}, width, kHeight);
  box->setPosition(x, 0);
  node->addChild(box);
  // Being 4 narrower than the box and placed at x = 2, the field leaves a rim of 2 on both sides.
  auto edit = newEditbox({width - 4, kHeight});
  edit->setFontSize(38);
  // Set before the handler is attached, so the initial text is not reported as a change.
  edit->setText(text);
  edit->setPosition(2, kHeight / 2);
  edit->setName("input");
  if (disabled) edit->setEnabled(false);
  if (onChange) {
    // Reports each Changed event, so onChange can see half-typed text and must cope with it.
    edit->setEventHandler([onChange](engine::ui::EditBoxEvent event, engine::ui::EditBox* e) {
      if (event == engine::ui::EditBoxEvent::Changed && e) onChange(*e, e->getText());
    });
  }
  box->addChild(edit);
  // Gives the caller direct access to the field, which otherwise sits two levels down, inside the
  // box.
  node->input = edit;
  node->setContentSize({x + width, kHeight});
  return node;
}

}  // namespace app::views
