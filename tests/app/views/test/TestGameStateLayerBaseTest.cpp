// The generic editor's rows as a person meets them: the control each kind gets, what it shows
// and what a tap or a finished edit stores.
#include "src/app/views/test/TestGameStateLayerBase.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/scene/Label.h"
#include "engine/ui/EditBox.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

// An editor over a map of its own.
class MapEditor : public TestGameStateLayerBase {
 public:
  // The store is held by reference, so edits land in the test's own map, which has to outlive the
  // editor. The base is constructed before rows_, so initConfigKeys() can serve the rows once
  // construction is over and not from the base constructor.
  MapEditor(Json rows, std::map<std::string, Json>& store)
      : TestGameStateLayerBase(Json{{"name", "编辑"}}), rows_(std::move(rows)), store_(store) {}
  void initConfigKeys() override { configKeys_ = rows_; }
  // A stored value wins, even a false one. Without it the fallback is returned, and a null
  // fallback becomes no value, which rows show as "nil".
  std::optional<TestValue> getConfigValue(std::string_view key, const TestValue& fallback) override {
    auto it = store_.find(std::string(key));
    if (it != store_.end()) return it->second;
    if (fallback.is_null()) return std::nullopt;
    return fallback;
  }
  // An empty optional removes the key, which is how an emptied number row reaches the store.
  void setConfigValue(std::string_view key, std::optional<TestValue> value) override {
    if (value) store_[std::string(key)] = *value;
    else store_.erase(std::string(key));
  }

 private:
  Json rows_;
  std::map<std::string, Json>& store_;
};

class TestGameStateLayerBaseTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    controller = enter();
  }
  // The caller gets a raw pointer, valid while the alert layer holds the editor. The 0.1 s step
  // gives the grid time to build its rows before they are looked up.
  MapEditor* open(Json rows) {
    auto editor = std::make_shared<MapEditor>(std::move(rows), store);
    EXPECT_TRUE(controller->getAlertRootLayer()->pushAlertLayer(editor));
    step(0.1);
    return editor.get();
  }
  // Rows count from 1, as the grid's cells do. A row with no cell gives null instead of being
  // followed.
  static engine::Node* control(MapEditor& editor, int row) {
    auto* cell = editor.getGridView()->getCell(row);
    return cell ? cell->getChildByName("valueControl") : nullptr;
  }
  // Taps the middle in world coordinates, so the place of the row in the grid does not matter.
  static void tapNode(engine::Node& node) {
    const engine::Size s = node.getContentSize();
    tap(node.convertToWorldSpace({s.width / 2, s.height / 2}));
    step(0.05);
  }

  std::map<std::string, Json> store;
  std::shared_ptr<app::testing::ProbeController> controller;
};

TEST_F(TestGameStateLayerBaseTest, BooleanRowsAreOnOnlyForTheirFourTextsAndATapStoresTheFlip) {
  store = {{"a", "1"}, {"b", "yes"}, {"c", "TRUE"}};
  auto* editor = open(Json::parse(R"([
    {"title": "A", "key": "a", "isBool": true},
    {"title": "B", "key": "b", "isBool": true},
    {"title": "C", "key": "c", "isBool": true},
    {"title": "D", "key": "d", "isBool": true, "defaultValue": false}
  ])"));
  // The text "yes" is not one of the accepted ones, so row 2 is off; row 4 has no stored value and
  // takes its default.
  const bool shown[] = {true, false, true, false};
  for (int row = 1; row <= 4; ++row) {
    SCOPED_TRACE(row);
    auto* button = dynamic_cast<uikit::KVButton*>(control(*editor, row));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getSelected(), shown[row - 1]);
  }
  // The tap flips what is shown, not the stored text: "yes" was shown as off and becomes true, "1"
  // was on and becomes false, both now real booleans.
  tapNode(*control(*editor, 2));
  EXPECT_EQ(store["b"], Json(true));
  tapNode(*control(*editor, 1));
  EXPECT_EQ(store["a"], Json(false));
  // count() rather than [], which would insert the key it looks for.
  EXPECT_EQ(store.count("d"), 0u);  // untouched rows store nothing
}

TEST_F(TestGameStateLayerBaseTest, EditRowsStoreWhenTheEditEndsAndOnlyWhatConverts) {
  store = {{"n", 5}, {"j", Json::parse(R"({"k":1})")}};
  auto* editor = open(Json::parse(R"([
    {"title": "数", "key": "n", "isNumber": true},
    {"title": "表", "key": "j", "isJson": true},
    {"title": "字", "key": "t", "defaultValue": "x"}
  ])"));
  // The edit box is a child of the row's value control, not the control itself.
  auto edit = [&](int row) { return dynamic_cast<engine::ui::EditBox*>(control(*editor, row)->getChildByName("editValue")); };
  ASSERT_NE(edit(1), nullptr);
  EXPECT_EQ(edit(1)->getText(), "5");
  EXPECT_EQ(edit(2)->getText(), R"({"k":1})");
  EXPECT_EQ(edit(3)->getText(), "x");

  // Typed but not finished: nothing stored yet.
  edit(1)->setText("12");
  EXPECT_EQ(store["n"], Json(5));
  edit(1)->submit();
  EXPECT_EQ(store["n"], Json(12));
  // A table that does not read as JSON keeps the stored one.
  edit(2)->setText(R"({"k":)");
  edit(2)->submit();
  EXPECT_EQ(store["j"], Json::parse(R"({"k":1})"));
  edit(3)->setText("y z");
  edit(3)->submit();
  EXPECT_EQ(store["t"], Json("y z"));
  // An emptied number row removes its key.
  edit(1)->setText("");
  edit(1)->submit();
  EXPECT_EQ(store.count("n"), 0u);
}

TEST_F(TestGameStateLayerBaseTest, DetailRowsOpenTheValueAndReadOnlyRowsShowIt) {
  store = {{"s", Json::parse(R"({"long":"text"})")}, {"r", 42}};
  auto* editor = open(Json::parse(R"([
    {"title": "详细", "key": "s", "isStatic": true},
    {"title": "只读", "key": "r", "isEditable": false},
    {"title": "无值", "key": "none", "isEditable": false}
  ])"));
  auto* label = dynamic_cast<engine::Label*>(control(*editor, 2));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "42");
  // Nothing stored and no default: getConfigValue() returns no value, and the label reads "nil".
  EXPECT_EQ(dynamic_cast<engine::Label*>(control(*editor, 3))->getString(), "nil");
  // The editor is itself an alert, so the detail view is counted as one more than before.
  const int before = controller->getAlertRootLayer()->getAlertCount();
  tapNode(*control(*editor, 1));
  step(0.5);
  EXPECT_EQ(controller->getAlertRootLayer()->getAlertCount(), before + 1);
  EXPECT_EQ(store["s"], Json::parse(R"({"long":"text"})"));  // showing it changes nothing
}

}  // namespace
}  // namespace app::views
