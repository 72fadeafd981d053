/*
 * Turns the records of configKeys_ into a one-column grid of captions and controls, and carries
 * edits back to the store. The first onEnter() fills the records and then builds the grid, which
 * asks gridCellAtIndex() for its rows. Controls are filled through getConfigValue(). Typed text
 * and picker choices both pass through storeRowText(), which converts them as the row says, while
 * a switch stores its boolean directly.
 */
#include "src/app/views/test/TestGameStateLayerBase.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/test/TestPickerNode.h"

namespace app::views {

namespace {

// A flag counts as unset when it is missing, null or false. Any other value sets it, even 0 or an
// empty string.
bool isSet(const TestValue& row, const char* key) {
  auto it = row.find(key);
  return it != row.end() && !it->is_null() && !(it->is_boolean() && !it->get<bool>());
}

}  // namespace

TestGameStateLayerBase::TestGameStateLayerBase(const mvc::ViewArgs& args) : TestLayerBase(args) { addBackdrop(); }

void TestGameStateLayerBase::onEnter() {
  TestLayerBase::onEnter();
  // A layer can enter more than once; without this guard each entry would add another grid on top
  // of the last.
  if (built_) return;
  built_ = true;
  // Has to run before initLayout(), which takes the number of cells from configKeys_.
  initConfigKeys();
  initLayout();
}

void TestGameStateLayerBase::initLayout() {
  engine::Size win = engine::Director::getInstance().getWinSize();
  grid_ = uikit::GridViewLayer::create();
  grid_->setTarget(this);
  // topBand_ is read here, so a subclass that needs more room must change it before this runs.
  // With a window 640 high and the default 66, the grid is 574 high.
  grid_->setSize({win.width, win.height - topBand_});
  grid_->setAnchorPoint({0.5f, 0});
  grid_->setPosition(win.width / 2, 0);
  grid_->setColumn(1);
  grid_->setCellNumber(static_cast<int>(configKeys_.size()));
  grid_->setCellSize({win.width - 40, kRowHeight});
  grid_->setCellPaddingSize({2, 2});
  grid_->setViewPaddingRect({20, 0, 20, 20});
  grid_->setIsFillTopDown(true);
  grid_->setIsFillLeftRight(true);
  grid_->setAutoEnableScroll(true);
  grid_->setOnceUpdateCellCount(-1);
  addChild(grid_, 5);
  grid_->reloadView();
}

void TestGameStateLayerBase::setConfigNumberValue(std::string_view key, std::string_view text) {
  // A minimal row with just the key and one kind flag lets this setter share the conversion used
  // for real rows.
  storeRowText({{"key", key}, {"isNumber", true}}, text);
}
void TestGameStateLayerBase::setConfigDateValue(std::string_view key, std::string_view text) {
  storeRowText({{"key", key}, {"isDate", true}}, text);
}
void TestGameStateLayerBase::setConfigJsonValue(std::string_view key, std::string_view text) {
  storeRowText({{"key", key}, {"isJson", true}}, text);
}

void TestGameStateLayerBase::storeRowText(const TestValue& row, std::string_view text) {
  TestEdit edit = testStoredValue(row, text);
  // When the conversion reports nothing to store, the old value stays untouched.
  if (edit.store) setConfigValue(row.value("key", ""), std::move(edit.value));
}

std::shared_ptr<engine::Node> TestGameStateLayerBase::gridCellAtIndex(uikit::GridViewLayer& grid, int index) {
  // The grid counts from 1 and the array from 0, so index 1 is record 0.
  if (index < 1 || index > static_cast<int>(configKeys_.size())) return nullptr;
  const TestValue& row = configKeys_[static_cast<std::size_t>(index - 1)];
  engine::Size size = grid.getCellSize();
  auto cell = engine::LayerColor::create({160, 160, 160, 255}, size.width, size.height);
  ex::TTFLabelParams p;
  p.text = row.value("title", "");
  p.size = 26;
  p.color = ex::rgb(0, 0, 0);
  p.align = engine::TextHAlign::Right;
  auto caption = ex::newTTFLabel(p);
  caption->setAnchorPoint({1, 0.5f});
  caption->setPosition(size.width / 2 - 10, size.height / 2);
  // A long caption shrinks to the row's left half instead of running off the row.
  const float room = size.width / 2 - 20;
  // In a cell 600 wide the room is 280, so a caption 350 wide is scaled by 0.8. It is anchored at
  // its right edge, which therefore stays 10 left of the middle.
  if (const float w = caption->getContentSize().width; w > room && w > 0) caption->setScale(room / w);
  cell->addChild(caption, 1);
  if (auto control = newValueControl(row)) {
    // Right of the middle, but kept inside the row.
    const float w = control->getContentSize().width;
    // In a cell 600 wide, a control of 100 starts at 310, just right of the middle. One of 304
    // would run over the edge from there, so it starts at 292 and ends 4 short of it.
    const float left = std::max(0.0f, std::min(size.width / 2 + 10, size.width - w - 4));
    control->setPosition(left + control->getAnchorPoint().x * w, size.height / 2);
    control->setName("valueControl");
    cell->addChild(control, 1);
  }
  return cell;
}

// The kinds are tried in a fixed order and the first match wins: switch, detail button, picker,
// text box, plain label. The value is read once, when the control is built, so a later change in
// the store does not show until the cell is made again.
std::shared_ptr<engine::Node> TestGameStateLayerBase::newValueControl(const TestValue& row) {
  const std::string key = row.value("key", "");
  const TestValue fallback = row.contains("defaultValue") ? row["defaultValue"] : TestValue();
  std::optional<TestValue> value = getConfigValue(key, fallback);
  engine::WeakRef<engine::Node> self(this);
  if (isSet(row, "isBool")) {
    auto button = newSwitchButton("否", "是", 32, {0, 120, 255, 255});
    button->setSelected(testValueIsOn(value));
    button->setClickedListener([self, key](uikit::KVButton& b, bool) {
      // The handler flips the selected state itself and then stores the new state, so the order of
      // the two steps matters.
      b.setSelected(!b.getSelected());
      if (auto* editor = static_cast<TestGameStateLayerBase*>(self.get())) editor->setConfigBoolValue(key, b.getSelected());
    });
    button->setAnchorPoint({0, 0.5f});
    return button;
  }
  if (isSet(row, "isStatic")) {
    auto button = uikit::createButtonWithType(1, std::string("详情"));
    button->setAnchorPoint({0, 0.5f});
    button->setName("btnDetail");
    const std::string title = row.value("title", "");
    const std::string text = testValueText(value);
    // Title and text are captured as copies, so the alert shows the value as it was when the row
    // was built.
    button->setClickedListener([title, text](uikit::KVButton&, bool) {
      if (auto* alerts = alertRootOf(currentController())) {
        alerts->addAlertLayer({{"titleImg", title}, {"msg", text}, {"alignment", "左对齐"}, {"needCloseBtn", 1}});
      }
    });
    return button;
  }
  // An empty or malformed source falls through to the text box or the label below.
  if (auto it = row.find("pickerDataSource"); it != row.end() && it->is_array() && !it->empty()) {
    TestValue args = {{"title", ""}, {"inputWidth", 70}, {"defaultText", testValueText(value)}, {"dataSource", *it}};
    if (row.contains("pickerColumn")) args["column"] = row["pickerColumn"];
    auto picker = std::make_shared<TestPickerNode>(args, this);
    // The picker carries its row because itemPickerDidChangeValue() gets only the picker and the
    // record, and needs the key and the kind from the row.
    picker->setRow(row);
    picker->setAnchorPoint({0, 0.5f});
    picker->setName("picker");
    return picker;
  }
  // A row is editable unless it says otherwise.
  if (row.value("isEditable", true)) {
    auto box = engine::LayerColor::create({211, 211, 211, 255}, 304, 48);
    box->setAnchorPoint({0, 0.5f});
    auto edit = engine::ui::EditBox::create({300, 44});
    edit->setFontSize(32);
    edit->setFontColor(engine::Color3B{255, 0, 0});
    edit->setInputMode(engine::ui::EditBoxInputMode::EmailAddress);
    edit->setText(testShownValue(row, value));
    edit->setAnchorPoint({0.5f, 0.5f});
    // The centre of the 304 by 48 box, which leaves a rim of 2 around the 300 by 44 field.
    edit->setPosition(152, 24);
    edit->setName("editValue");
    // A copy, because row is only a reference and the handler runs long after this call has
    // returned.
    TestValue kept = row;
    // Stored when the edit ends, so the steps of typing never reach the store.
    edit->setEventHandler([self, kept](engine::ui::EditBoxEvent event, engine::ui::EditBox* e) {
      if (event != engine::ui::EditBoxEvent::Returned && event != engine::ui::EditBoxEvent::Ended) return;
      if (auto* editor = static_cast<TestGameStateLayerBase*>(self.get())) editor->storeRowText(kept, e->getText());
    });
    box->addChild(edit);
    return box;
  }
  // Read-only rows.
  ex::TTFLabelParams p;
  p.text = testShownValue(row, value);
  p.size = 44;
  p.color = ex::rgb(255, 255, 0);
  auto label = ex::newTTFLabel(p);
  label->setAnchorPoint({0, 0.5f});
  return label;
}

void TestGameStateLayerBase::itemPickerDidChangeValue(TestPickerNode& picker, const TestValue& record) {
  if (!picker.getRow()) return;
  // The id is turned into text first, so that a choice takes the same conversion as typed input.
  storeRowText(*picker.getRow(), testValueText(TestPickerRecords::getDataId(record)));
}

}  // namespace app::views
