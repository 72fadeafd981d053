/*
 * Keeps a typed id, the held id_ and a caption in step with a list of records. Typing arrives
 * through textChanged and a grid choice through the picker's callback; both lead to
 * updateNameWithId, which lets resetData update the widgets and then tells the target. The
 * constructor calls resetData directly, so the default record is shown without notifying anyone.
 * An id that matches no record leaves caption and id_ as they were.
 */
#include "src/app/views/test/TestPickerNode.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/EditBox.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/views/test/TestPickerLayer.h"

namespace app::views {

namespace {

// Returns null for a record that is not an object and for a missing or null key, so the callers'
// fallback lists skip null values too. The pointer refers into the record and lives no longer than
// it.
const TestValue* field(const TestValue& record, const char* key) {
  if (!record.is_object()) return nullptr;
  auto it = record.find(key);
  return it != record.end() && !it->is_null() ? &*it : nullptr;
}

}  // namespace

TestValue TestPickerRecords::getDataId(const TestValue& record) {
  for (const char* key : {"id", "id_"}) {
    if (const TestValue* v = field(record, key)) return *v;
  }
  return nullptr;
}

// The first present key wins: {id: 5, name: "A"} gives "A", and {id: 5} gives "5". An empty string
// is present and ends the search.
std::string TestPickerRecords::getDataName(const TestValue& record, bool titleFirst) {
  if (titleFirst) {
    for (const char* key : {"title", "title_"}) {
      if (const TestValue* v = field(record, key)) return testValueText(*v);
    }
  }
  for (const char* key : {"name", "name_", "hallName", "hallName_", "id", "id_"}) {
    if (const TestValue* v = field(record, key)) return testValueText(*v);
  }
  return "";
}

TestValue TestPickerRecords::getDate(const TestValue& record) {
  for (const char* key : {"date", "date_"}) {
    if (const TestValue* v = field(record, key)) return *v;
  }
  return nullptr;
}

TestPickerNode::TestPickerNode(const mvc::ViewArgs& args, engine::Node* target)
    : target_(target), hasTarget_(target != nullptr) {
  const TestValue a = args.is_object() ? args : TestValue::object();
  if (a.contains("dataSource") && a["dataSource"].is_array()) dataSource_ = a["dataSource"];
  if (a.contains("column") && a["column"].is_number_integer()) column_ = std::max(1, a["column"].get<int>());
  if (a.contains("height") && a["height"].is_number()) height_ = a["height"].get<float>();
  const std::string title = a.contains("title") && a["title"].is_string() ? a["title"].get<std::string>() : "选择";
  const float width = a.contains("inputWidth") && a["inputWidth"].is_number() ? a["inputWidth"].get<float>() : 100;
  const std::string text = a.contains("defaultText") ? testValueText(a["defaultText"]) : "";
  std::optional<engine::Color4B> color;
  if (a.contains("labelColor") && a["labelColor"].is_array() && a["labelColor"].size() >= 3) {
    const auto& c = a["labelColor"];
    // Alpha is fixed at 255, and a fourth array element is ignored.
    color = engine::Color4B{c[0].get<uint8_t>(), c[1].get<uint8_t>(), c[2].get<uint8_t>(), 255};
  }
  const bool disabled = a.value("disableInput", false);

  // The handler looks for its node at each change; as long as the input is not yet a child of this
  // node it finds none and does nothing.
  input_ = TestLayerBase::newInput(title, width, text, [](engine::ui::EditBox& box, const std::string& typed) {
    if (auto* node = ancestorOf<TestPickerNode>(&box)) node->textChanged(typed);
  }, color, disabled);
  addChild(input_);
  const engine::Size inputSize = input_->getContentSize();

  ex::TTFLabelParams p;
  p.text = "选择";
  p.size = 30;
  p.color = kTestLabelColor;
  auto choose = ex::newTTFLabel(p);
  engine::Size box = choose->getContentSize();
  auto background = std::make_shared<engine::Node>();
  background->setContentSize(box);
  auto button = uikit::KVButton::createWithNode(box, background, nullptr, nullptr, nullptr, choose);
  button->setOnScale(1.06f);
  button->setName("btnChoose");
  button->setAnchorPoint({0, 0.5f});
  button->setPosition(inputSize.width + 10, inputSize.height / 2);
  button->setClickedListener([](uikit::KVButton& b, bool) {
    if (auto* node = ancestorOf<TestPickerNode>(&b)) node->openPicker();
  });
  addChild(button);

  p.text = "";
  p.size = 20;
  p.color = color.value_or(engine::Color4B{255, 255, 255, 255});
  caption_ = ex::newTTFLabel(p);
  caption_->setAnchorPoint({0.5f, 0});
  // Centres the caption over the box, not over the whole input: with a 120 px title and a 100 px
  // box the input is 230 wide, the box starts at 130, and 230 - 50 gives its middle, 180.
  caption_->setPosition(inputSize.width - width / 2, inputSize.height);
  caption_->setName("labCaption");
  addChild(caption_);
  setContentSize({inputSize.width + 80, inputSize.height + 20});
  // This has to come last, since it writes to the caption and the input made above.
  resetData(text);
}

std::string TestPickerNode::getText() const { return getInput() ? getInput()->getText() : std::string(); }
void TestPickerNode::setText(const std::string& id) {
  if (getInput()) getInput()->setText(id);
}
std::string TestPickerNode::getLabelString() const { return caption_ ? caption_->getString() : std::string(); }
void TestPickerNode::setLabelString(const std::string& text) {
  if (caption_) caption_->setString(text);
}

// Ids are compared as text because the input can only supply text. The pointer leads into
// dataSource_ and is invalid once that list changes; with duplicate ids the first record is
// returned.
const TestValue* TestPickerNode::getDataWithId(const std::string& id) const {
  for (const TestValue& record : dataSource_) {
    if (testValueText(TestPickerRecords::getDataId(record)) == id) return &record;
  }
  return nullptr;
}

void TestPickerNode::resetData(const std::string& id) {
  const TestValue* record = getDataWithId(id);
  if (!record) {
    bridge::console("Warning: root:resetData " + id);
    return;
  }
  setLabelString(TestPickerRecords::getDataName(*record));
  // The held id keeps the record's own JSON type. It is set before the input, so a change event
  // raised by setText finds its text equal to id_ and textChanged stops there.
  id_ = TestPickerRecords::getDataId(*record);
  // While the user types, the input already shows this id and is left alone.
  if (getText() != id) setText(id);
}

void TestPickerNode::updateNameWithId(const std::string& id) {
  resetData(id);
  // resetData does not report whether it found the record, so it is looked up again to decide on
  // the notification.
  const TestValue* record = getDataWithId(id);
  if (!record) return;
  const TestValue chosen = *record;  // the target may rebuild what holds the list
  // hasTarget_ records that a target was given: once that target is gone the cast yields null and
  // nobody is told, instead of the parent taking its place.
  auto* target = dynamic_cast<TestPickerTarget*>(hasTarget_ ? target_.get() : getParent());
  if (target) target->itemPickerDidChangeValue(*this, chosen);
}

void TestPickerNode::textChanged(const std::string& text) {
  // Stops the echo of an id that is already held, which would notify the target again.
  if (text == testValueText(id_)) return;
  updateNameWithId(text);
}

void TestPickerNode::openPicker() {
  engine::Node* host = hasTarget_ ? target_.get() : getParent();
  if (!host) return;
  // The typed text goes to the grid as a number so that it can equal numeric ids there; text that
  // is no number is passed as null and selects nothing.
  const auto selected = testNumberFromText(getText());
  auto picker = std::make_shared<TestPickerLayer>(mvc::ViewArgs{{"selectedId", selected ? *selected : TestValue()},
                                                                 {"dataSource", dataSource_},
                                                                 {"column", column_},
                                                                 {"height", height_}});
  engine::WeakRef<engine::Node> self(this);
  picker->setCallBack([self](TestPickerLayer& grid, const TestValue& record) {
    auto* node = static_cast<TestPickerNode*>(self.get());
    // The node may be gone while its picker is still open, hence the weak handle.
    if (node) node->updateNameWithId(testValueText(TestPickerRecords::getDataId(record)));
    engine::WeakRef<engine::Node> gridRef(&grid);
    // The callback runs inside the click of a cell that belongs to the picker, so removal waits
    // 0.05 s until that click has finished. The handle is weak because the picker may be closed in
    // the meantime.
    engine::Director::getInstance().getScheduler().scheduleOnce([gridRef](float) {
      if (auto* g = gridRef.get()) g->removeFromParent();
    }, 0.05f);
  });
  host->addChild(picker, 100);
}

}  // namespace app::views
