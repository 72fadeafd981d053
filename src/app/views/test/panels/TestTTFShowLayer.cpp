/*
 * Turns what is typed and ticked in the panel into one shared style record and draws a sample
 * label from it. initLayout wires the loaded layout and fills the boxes before the first sample is
 * built, because resetLabel copies the boxes back into the record. Background taps and colour
 * presets go through resetLabel, which changes the present sample where it can; check boxes and
 * alignment go through createNewTTFLabel, which replaces it. Both finish in setLabelStyle, which
 * puts colours and effects on a plain label.
 */
#include "src/app/views/test/panels/TestTTFShowLayer.h"

#include <cmath>
#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/views/alert/ChangeNameAlertLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/test/EditBoxHelper.h"
#include "src/app/views/test/panels/TestPanelWidgets.h"

namespace app::views {

namespace {

using testpanels::colorFromText;

// Indexed by Field, so the order must follow that enum: kSize is 6 and names "txtSize". A Field
// added without a name here would leave a null pointer, which initLayout would turn into a
// std::string.
constexpr const char* kFieldNames[TestTTFShowLayer::kFieldCount] = {
    "txtInput", "txtFTColor", "txtSDColor", "txtMBColor", "txtBGColor", "txtGLColor", "txtSize",
    "txtLineHeight", "txtKerning", "txtMaxWidth", "txtMaxHeight", "txtOffsetX", "txtOffsetY", "txtMBWidth"};
// Same order as the ticks array in initLayout, which is read with the same index.
constexpr const char* kBoxes[] = {"boxOnOff",  "boxRichText", "boxShadow",    "boxOutline",      "boxGlow",
                                  "boxBold",   "boxItalics",  "boxUnderline", "boxStrikethrough"};
// Where the sample stands in the output page (its centre).
constexpr engine::Vec2 kSamplePlace{300, 170};
// The record holds no width for the glow, so this fixed one is used where the outline would use
// its own.
constexpr float kGlowWidth = 3;

// An empty result means "keep the present value" to resetLabel. Text that is no number, a value
// that is not finite and a size beyond a million either way all give it: 1000000 passes, 1000001
// does not.
std::optional<float> numberOf(const std::string& text) {
  if (!readsAsNumber(text)) return std::nullopt;
  const double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v) || std::fabs(v) > 1e6) return std::nullopt;
  return static_cast<float>(v);
}

// Whole values are shown without decimals, so 23.0 fills a box as "23"; others go through
// formatFixed with 2.
std::string numberText(float v) {
  if (v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  return testpanels::formatFixed(v, 2);
}

// Takes 0 for left and 1 for centre; every other index means right, as in setAlign.
engine::TextHAlign alignOf(int index) {
  return index == 0 ? engine::TextHAlign::Left : index == 1 ? engine::TextHAlign::Center : engine::TextHAlign::Right;
}

}  // namespace

// One record shared by all instances and handed out by reference, so a write through it shows in
// the next label any of them draws.
testpanels::TTFStyle& TestTTFShowLayer::style() {
  static testpanels::TTFStyle record;
  return record;
}

bool& TestTTFShowLayer::richText() {
  static bool on = false;
  return on;
}

TestTTFShowLayer::TestTTFShowLayer(const mvc::ViewArgs& args) : TestLayerBase(args) { initLayout(); }

// Null when the layout failed to load or has no node of that name, so callers test the result
// before use.
engine::Node* TestTTFShowLayer::getWidget(const std::string& name) const {
  return layout_ ? ex::findViewByName(*layout_, name) : nullptr;
}

// Also null when the named node exists but is not a check box.
engine::ui::CheckBox* TestTTFShowLayer::getBox(const std::string& name) const {
  return dynamic_cast<engine::ui::CheckBox*>(getWidget(name));
}

// The order matters: the text fields are put in place first, the boxes are then filled from the
// record, and setAlign comes last because it builds the sample and reads those boxes.
void TestTTFShowLayer::initLayout() {
  layout_ = addScreenLayout(kTTFShowLayout);
  if (!layout_) {
    addChild(testpanels::unavailableNote(std::string("缺少界面文件 ") + kTTFShowLayout), 5);
    return;
  }
  for (int f = 0; f < kFieldCount; ++f) {
    fields_[static_cast<std::size_t>(f)] = EditBoxHelper::replaceTextField(getWidget(kFieldNames[f]));
  }
  // createNewTTFLabel puts its own node in the output page, so the layout's label would only stand
  // beside it.
  if (auto* placeholder = getWidget("labOutput")) placeholder->removeFromParent();
  if (auto* colours = getWidget("Panel_Color")) colours->setVisible(false);
  // Leaves 40 units of the page's width free: a page 800 wide gives 760, the value the member
  // starts with.
  if (auto* page = getWidget("Panel_Output")) maxWidth_ = page->getContentSize().width - 40;

  // Wraps a member function as a click action. The layer is looked up from the tapped widget at
  // the time of the tap, so the closure holds no pointer to it.
  auto on = [](void (TestTTFShowLayer::*fn)()) {
    return [fn](engine::ui::Widget* w, engine::ui::TouchEventType) {
      if (auto* layer = testpanels::panelOf<TestTTFShowLayer>(w)) (layer->*fn)();
    };
  };
  auto tap = [&](const char* name, ex::ClickPhase action, float scale = 0.05f) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(getWidget(name))) {
      w->setTouchEnabled(true);
      ex::setClickHandler(*w, {nullptr, std::move(action)}, scale, "");
    }
  };
  tap("Panel_Bg", on(&TestTTFShowLayer::resetLabel), 0);
  tap("Panel_Output", on(&TestTTFShowLayer::showInput), 0);
  tap("imgAlign", on(&TestTTFShowLayer::changeAlign));
  tap("btnAlert", on(&TestTTFShowLayer::showNormalAlert));
  const char* colourButtons[] = {"btnFTColor", "btnSDColor", "btnMBColor", "btnBGColor", "btnGLColor"};
  // The target number is the button's position counted from 1, and setColor relies on it:
  // "btnMBColor" is third, passes 3 and leads to kMBColor.
  for (int t = 1; t <= 5; ++t) {
    tap(colourButtons[t - 1], [t](engine::ui::Widget* w, engine::ui::TouchEventType) {
      if (auto* layer = testpanels::panelOf<TestTTFShowLayer>(w)) layer->showColorList(t);
    });
  }

  // The first tick comes from the toolkit's font switch and the second from the rich-text switch;
  // the other seven come from the record. Each is set before its listener is attached, so this
  // set-up cannot reach onBoxChanged.
  const auto& s = style();
  const bool ticks[] = {ex::useTTF(s.fontName), richText(), s.shadow.on, s.outline.on, s.glow.on,
                        s.bold, s.italics, s.underline, s.strikethrough};
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    auto* box = getBox(kBoxes[i]);
    if (!box) continue;
    box->setSelected(ticks[i]);
    const std::string name = kBoxes[i];
    box->addEventListener([name](engine::ui::CheckBox* b, engine::ui::CheckBox::EventType event) {
      if (auto* layer = testpanels::panelOf<TestTTFShowLayer>(b))
        layer->onBoxChanged(name, event == engine::ui::CheckBox::EventType::Selected);
    });
  }
  if (auto* p = getWidget("Panel_SDShow")) p->setVisible(s.shadow.on);
  if (auto* p = getWidget("Panel_MBShow")) p->setVisible(s.outline.on);
  if (auto* p = getWidget("Panel_GLShow")) p->setVisible(s.glow.on);

  // The presets, each a clone of the template titled in its own colour.
  auto* list = dynamic_cast<engine::ui::ListView*>(getWidget("lstColor"));
  auto* model = dynamic_cast<engine::ui::Button*>(getWidget("btnTmpColor"));
  if (list && model) {
    const auto& presets = testpanels::colorPresets();
    // The click action keeps the zero-based index for setColor, while the node name counts from 1:
    // preset 0 becomes "btnColor1".
    for (std::size_t i = 0; i < presets.size(); ++i) {
      auto item = std::dynamic_pointer_cast<engine::ui::Button>(model->clone());
      if (!item) continue;
      item->setName("btnColor" + std::to_string(i + 1));
      item->setTitleText(presets[i].title);
      if (auto c = colorFromText(presets[i].color, false)) item->setTitleColor(engine::Color3B{c->r, c->g, c->b});
      item->setVisible(true);
      ex::setClickHandler(*item, {nullptr, [i](engine::ui::Widget* w, engine::ui::TouchEventType) {
                                    if (auto* layer = testpanels::panelOf<TestTTFShowLayer>(w)) layer->setColor(i);
                                  }},
                          0.05f, "");
      list->pushBackCustomItem(item);
    }
    model->setVisible(false);
  }

  colorTarget_ = 0;
  maxHeight_ = 0;
  if (auto* swatch = dynamic_cast<engine::ui::Layout*>(getWidget("Panel_BGColor"))) {
    if (auto c = colorFromText(s.bgcolor, false)) swatch->setBackGroundColor(engine::Color3B{c->r, c->g, c->b});
  }
  auto fill = [&](Field f, const std::string& text) {
    if (auto& box = fields_[f]) box->setText(text);
  };
  // These texts must be in place before setAlign below. resetLabel stores whatever the colour
  // boxes hold, so boxes left unfilled would overwrite the colours kept from an earlier panel.
  fill(kFTColor, s.color);
  fill(kSDColor, s.shadow.color);
  fill(kMBColor, s.outline.color);
  fill(kBGColor, s.bgcolor);
  fill(kGLColor, s.glow.color);
  fill(kMaxWidth, numberText(maxWidth_));
  fill(kMaxHeight, numberText(maxHeight_));
  fill(kSize, numberText(s.fontSize));
  fill(kLineHeight, numberText(s.lineHeight));
  fill(kKerning, numberText(s.kerning));
  fill(kOffsetX, numberText(s.shadow.offsetX));
  fill(kOffsetY, numberText(s.shadow.offsetY));
  fill(kMBWidth, numberText(s.outline.width));
  fill(kInput, kSampleText);
  setAlign(0);
}

std::string TestTTFShowLayer::inputText() const {
  return fields_[kInput] ? testpanels::withLineBreaks(fields_[kInput]->getText()) : std::string();
}

// The word shown on screen wins; the one worked out from align_ stands in when the layout has no
// such text.
std::string TestTTFShowLayer::alignWord() const {
  if (auto* word = dynamic_cast<engine::ui::Text*>(getWidget("txtAlign"))) return word->getString();
  return align_ == 0 ? "左对齐" : align_ == 1 ? "居中" : "右对齐";
}

// Alignment is given to a label when it is made, so a change needs a new sample. resetLabel then
// takes in anything typed since the last read and brings the output page forward.
void TestTTFShowLayer::setAlign(int index) {
  align_ = index == 0 || index == 1 ? index : 2;
  const char* word = index == 0 ? "左对齐" : index == 1 ? "居中" : "右对齐";
  if (auto* text = dynamic_cast<engine::ui::Text*>(getWidget("txtAlign"))) text->setString(word);
  createNewTTFLabel();
  resetLabel();
}

// Steps 0, 1, 2 and back to 0: from right, (2 + 1) % 3 is left again.
void TestTTFShowLayer::changeAlign() { setAlign((align_ + 1) % 3); }

void TestTTFShowLayer::showInput() {
  if (auto* p = getWidget("Panel_Input")) p->setVisible(true);
  if (auto* p = getWidget("Panel_Output")) p->setVisible(false);
  if (auto* p = getWidget("Panel_Color")) p->setVisible(false);
}

// The target is remembered until a preset is tapped, when setColor uses it to choose the box to
// fill.
void TestTTFShowLayer::showColorList(int target) {
  colorTarget_ = target;
  if (auto* p = getWidget("Panel_Color")) p->setVisible(true);
}

namespace {
void showOutputPage(const TestTTFShowLayer& layer) {
  if (auto* p = layer.getWidget("Panel_Output")) p->setVisible(true);
  if (auto* p = layer.getWidget("Panel_Input")) p->setVisible(false);
  if (auto* p = layer.getWidget("Panel_Color")) p->setVisible(false);
}
}  // namespace

// The preset goes into the text box and not straight into the record; resetLabel then reads it as
// if it had been typed. With target 3, the text lands in the outline's box, then in outline.color,
// then on the label. An index past the presets shows the output page and changes nothing else.
void TestTTFShowLayer::setColor(std::size_t preset) {
  showOutputPage(*this);
  const auto& presets = testpanels::colorPresets();
  if (preset >= presets.size()) return;
  const Field target = colorTarget_ == 1   ? kFTColor
                       : colorTarget_ == 2 ? kSDColor
                       : colorTarget_ == 3 ? kMBColor
                       : colorTarget_ == 4 ? kBGColor
                                           : kGLColor;
  if (auto& box = fields_[target]) box->setText(presets[preset].color);
  resetLabel();
}

// Builds a new label because setLabelStyle can add effects but has no step that takes one off, so
// clearing the shadow needs a fresh start. Numbers and colours typed meanwhile wait for the next
// resetLabel.
void TestTTFShowLayer::onBoxChanged(const std::string& box, bool ticked) {
  showOutputPage(*this);
  applyBox(box, ticked);
  createNewTTFLabel();
}

void TestTTFShowLayer::applyBox(const std::string& box, bool ticked) {
  auto& s = style();
  auto settings = [&](const char* panel, bool on) {
    if (auto* p = getWidget(panel)) p->setVisible(on);
  };
  if (box == "boxShadow") {
    s.shadow.on = ticked;
    settings("Panel_SDShow", ticked);
  } else if (box == "boxOutline") {
    s.outline.on = ticked;
    settings("Panel_MBShow", ticked);
  } else if (box == "boxGlow") {
    s.glow.on = ticked;
    settings("Panel_GLShow", ticked);
  } else if (box == "boxBold") {
    s.bold = ticked;
  } else if (box == "boxItalics") {
    s.italics = ticked;
  } else if (box == "boxUnderline") {
    // Underline and strike-through exclude each other: ticking one clears the other's box, while
    // unticking leaves the other alone.
    testpanels::setUnderline(s, ticked);
    if (ticked) {
      if (auto* other = getBox("boxStrikethrough")) other->setSelected(false);
    }
  } else if (box == "boxStrikethrough") {
    testpanels::setStrikethrough(s, ticked);
    if (ticked) {
      if (auto* other = getBox("boxUnderline")) other->setSelected(false);
    }
  } else if (box == "boxRichText") {
    richText() = ticked;
  } else if (box == "boxOnOff") {
    // The toolkit's switch for the whole program, whatever the tick shows.
    if (ex::useTTF(s.fontName)) {
      // Turns the font off if it is in use, and otherwise on, provided its file exists; with no
      // file nothing changes.
      ex::registerTTF(s.fontName, false);
    } else if (engine::FileUtils::getInstance().isFileExist(s.fontName)) {
      ex::registerTTF(s.fontName, true);
    }
  }
}

// Replaces the sample with a rich label or a plain one, whichever the switch asks for. Without an
// output page it returns early and leaves any present sample alone.
void TestTTFShowLayer::createNewTTFLabel() {
  auto* page = getWidget("Panel_Output");
  if (!page) return;
  const std::string text = inputText();
  if (sample_) sample_->removeFromParent();
  // sample_ is a plain pointer that owns nothing, so it is cleared as soon as the page lets go of
  // the old node.
  sample_ = nullptr;
  const auto& s = style();
  std::shared_ptr<engine::Node> made;
  // The rich label takes just the text and the alignment from the panel; its size, width and
  // colour are fixed here, so the style record does not affect it.
  if (richText()) {
    uikit::RichLabelOptions o;
    o.fontSize = 23;
    o.lineSpace = 5;
    o.maxWidth = 498;
    o.align = alignOf(align_);
    o.fontColor = engine::Color3B{64, 24, 0};
    auto rich = uikit::RichLabel::create(o);
    rich->setString(text);
    made = rich;
  } else {
    ex::TTFLabelParams p;
    p.text = text;
    p.size = s.fontSize;
    p.align = alignOf(align_);
    p.font = s.fontName;
    auto label = ex::newKVLable(p);
    label->setDimensions(maxWidth_, maxHeight_);
    if (s.bold) label->enableBold();
    if (s.italics) label->enableItalics();
    if (s.underline) {
      label->enableUnderline();
    } else if (s.strikethrough) {
      label->enableStrikethrough();
    }
    made = label;
  }
  made->setName("sample");
  made->setAnchorPoint({0.5f, 0.5f});
  made->setPosition(kSamplePlace);
  page->addChild(made, 5);
  // The page's child list keeps the node alive once the local shared pointer is gone. The pointer
  // must be set before setLabelStyle, which works on sample_.
  sample_ = made.get();
  setLabelStyle();
}

// Lays the record's colours and effects on a plain label and does nothing for a rich one or when
// there is no sample. A colour text that cannot be read skips its own step, so a shadow with such
// a text is not enabled at all.
void TestTTFShowLayer::setLabelStyle() {
  auto* label = dynamic_cast<engine::Label*>(sample_);
  if (richText() || !label) return;
  const auto& s = style();
  if (auto c = colorFromText(s.color, false)) label->setTextColor(*c);
  if (s.shadow.on) {
    if (auto c = colorFromText(s.shadow.color, true)) label->enableShadow(*c, {s.shadow.offsetX, s.shadow.offsetY});
  }
  // With the font switched off, the text colour and shadow still apply, but glow, outline and line
  // height do not.
  if (!ex::useTTF(s.fontName)) return;
  // The glow takes the outline's place, as the engines that have it do; extra kerning has no
  // counterpart in this engine's text drawing.
  if (s.glow.on) {
    if (auto c = colorFromText(s.glow.color, true)) label->enableOutline(*c, kGlowWidth);
  } else if (s.outline.on) {
    if (auto c = colorFromText(s.outline.color, true)) label->enableOutline(*c, s.outline.width);
  }
  label->setLineHeight(s.lineHeight);
}

// Copies the boxes into the record, then brings the sample up to date with the least work: new
// text and dimensions go to the present label, and only a new font size makes another one.
void TestTTFShowLayer::resetLabel() {
  showOutputPage(*this);
  auto& s = style();
  // A missing box and an unusable number both come back empty, so the record keeps its last good
  // value.
  auto number = [&](Field f) { return fields_[f] ? numberOf(fields_[f]->getText()) : std::nullopt; };
  if (auto v = number(kOffsetX)) s.shadow.offsetX = *v;
  if (auto v = number(kOffsetY)) s.shadow.offsetY = *v;
  if (auto v = number(kMBWidth)) s.outline.width = *v;
  if (auto v = number(kLineHeight)) s.lineHeight = *v;
  if (auto v = number(kKerning)) s.kerning = *v;
  struct ColourField {
    Field field;
    std::string* into;
  };
  const ColourField colours[] = {{kFTColor, &s.color},
                                 {kBGColor, &s.bgcolor},
                                 {kSDColor, &s.shadow.color},
                                 {kMBColor, &s.outline.color},
                                 {kGLColor, &s.glow.color}};
  // The upper-case form goes back into the box as well as into the record, so both hold the same
  // text. It is stored even if it gives no colour; the drawing steps then pass over it.
  for (const auto& c : colours) {
    if (!fields_[c.field]) continue;
    const std::string upper = testpanels::upperColorText(fields_[c.field]->getText());
    fields_[c.field]->setText(upper);
    *c.into = upper;
  }
  if (auto* swatch = dynamic_cast<engine::ui::Layout*>(getWidget("Panel_BGColor"))) {
    // A text that gives no colour leaves the swatch as it was.
    if (auto c = colorFromText(s.bgcolor, false)) swatch->setBackGroundColor(engine::Color3B{c->r, c->g, c->b});
  }
  const std::string text = inputText();
  if (auto* label = dynamic_cast<engine::Label*>(sample_); label && label->getString() != text) label->setString(text);
  if (auto* rich = dynamic_cast<uikit::RichLabel*>(sample_); rich && rich->getString() != text) rich->setString(text);
  const float width = number(kMaxWidth).value_or(maxWidth_), height = number(kMaxHeight).value_or(maxHeight_);
  // New limits are kept even while the sample is rich text, and the next plain label is made with
  // them.
  if (width != maxWidth_ || height != maxHeight_) {
    maxWidth_ = width;
    maxHeight_ = height;
    if (auto* label = dynamic_cast<engine::Label*>(sample_); label && !richText()) label->setDimensions(width, height);
  }
  // Zero and negative sizes are refused. With 30 in the record, typing 36 stores 36 and rebuilds
  // the sample; typing 30 or 0 just restyles it. createNewTTFLabel calls setLabelStyle itself, so
  // one branch is enough.
  if (auto size = number(kSize); size && *size > 0 && *size != s.fontSize) {
    s.fontSize = *size;
    createNewTTFLabel();
  } else {
    setLabelStyle();
  }
}

// The message is read from the input box at the time of the tap, and alignment is passed as the
// displayed word, not as the index. With no alert root nothing is shown.
void TestTTFShowLayer::showNormalAlert() {
  if (auto* alerts = alertRootOf(currentController())) {
    alerts->addAlertLayer({{"titleImg", "通用弹窗"},
                           {"msg", inputText()},
                           {"alignment", alignWord()},
                           {"needCloseBtn", 1},
                           {"enableOutside", 1},
                           {"enableBack", 0}});
  }
}

}  // namespace app::views
