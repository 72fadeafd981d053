/*
 * Checks how a record is picked by id, either typed into a picker node or chosen in a grid, over
 * one small shared record list. A typed id is matched to a record as text, the node takes that
 * record's caption and id, and the row then converts the id before the editor stores it. The grid
 * has a looser and a stricter comparison, one for showing a record as selected and one for
 * scrolling to it. PickerEditor stands in for a real editor, with a plain JSON object as its
 * store.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "src/app/views/test/TestGameStateLayerBase.h"
#include "src/app/views/test/TestPickerLayer.h"
#include "src/app/views/test/TestPickerNode.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

// The records differ on purpose: the id sits in id or id_, as a number or as text, and the caption
// in name, hallName or title. The third has both name and title, which shows which of them wins.
const Json kRecords = Json::parse(R"([
  {"id": 1, "name": "一"},
  {"id_": "2", "hallName": "二"},
  {"id": 30, "title": "三十", "name": "thirty", "date": "2024-01-01"}
])");

// An editor over a plain table, with one picker row whose ids are numbers.
class PickerEditor : public TestGameStateLayerBase {
 public:
  using TestGameStateLayerBase::TestGameStateLayerBase;
  void initConfigKeys() override {
    configKeys_ = Json::array({{{"title", "房间"}, {"key", "room"}, {"isNumber", true}, {"pickerDataSource", kRecords}}});
  }
  // A missing key gives no value at all; the default passed in is ignored.
  std::optional<TestValue> getConfigValue(std::string_view key, const TestValue&) override {
    auto it = stored.find(std::string(key));
    return it == stored.end() ? std::nullopt : std::optional<TestValue>(*it);
  }
  void setConfigValue(std::string_view key, std::optional<TestValue> value) override {
    if (value) stored[std::string(key)] = *value;
    else stored.erase(std::string(key));
  }
  Json stored = Json::object();
};

class TestPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
  }
  void TearDown() override { engine::Director::getInstance().reset(); }
  // Empties the input one deletion at a time before inserting, so the node also meets the partial
  // texts. Going from "30" to "9" passes through "3" and the empty text, and neither may change
  // the store.
  static void type(TestPickerNode& node, const std::string& text) {
    auto* input = node.getInput();
    while (!input->getText().empty()) input->deleteBackward();
    input->insertText(text);
  }

  app::testing::TestServices services;
};

TEST_F(TestPickerTest, ResetShowsTheRecordOfTheIdAndIgnoresAnUnknownOne) {
  auto editor = std::make_shared<PickerEditor>(Json{{"name", "picker"}});
  TestPickerNode node(Json{{"defaultText", "2"}, {"dataSource", kRecords}}, editor.get());
  EXPECT_EQ(node.getLabelString(), "二");
  EXPECT_EQ(node.getId(), Json("2"));
  struct Case {
    const char* what;
    std::string id;
    std::string caption;
    Json held;
    std::string input;
  };
  // The cases run in order on one node. The two that change nothing expect what the case before
  // them left, so reordering them breaks the expectations.
  const Case cases[] = {
      {"a number id compared as text", "30", "thirty", Json(30), "30"},
      {"an unknown id changes nothing", "5", "thirty", Json(30), "30"},
      {"an id kept in id_", "2", "二", Json("2"), "2"},
      {"an empty text names no record", "", "二", Json("2"), "2"},
      {"the first caption field present", "1", "一", Json(1), "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    node.resetData(c.id);
    EXPECT_EQ(node.getLabelString(), c.caption);
    // The held id keeps the record's own type: typing "30" holds the number 30, while "2" holds
    // the text "2".
    EXPECT_EQ(node.getId(), c.held);
    EXPECT_EQ(node.getText(), c.input);
  }
}

TEST_F(TestPickerTest, ATypedIdOfARecordIsStoredConvertedByTheRow) {
  auto editor = std::make_shared<PickerEditor>(Json{{"name", "picker"}});
  editor->initConfigKeys();
  auto node = std::make_shared<TestPickerNode>(Json{{"dataSource", kRecords}}, editor.get());
  // The row supplies the key to store under and the isNumber flag that decides the conversion.
  node->setRow(editor->getConfigKeys()[0]);
  type(*node, "30");
  EXPECT_EQ(node->getLabelString(), "thirty");
  EXPECT_EQ(editor->stored, (Json{{"room", 30}}));
  type(*node, "9");  // no such record: neither caption nor store change
  EXPECT_EQ(node->getLabelString(), "thirty");
  EXPECT_EQ(editor->stored, (Json{{"room", 30}}));
  type(*node, "2");
  EXPECT_EQ(node->getLabelString(), "二");
  // The matching record holds its id as the text "2"; the number 2 in the store comes from the
  // row's isNumber.
  EXPECT_EQ(editor->stored, (Json{{"room", 2}}));
}

TEST_F(TestPickerTest, TheGridSelectsByTextAndScrollsToTheSameValueAndType) {
  struct Case {
    const char* what;
    Json selected;
    std::optional<int> index;
    bool thirtyBlue;
  };
  // The index counts from one here: the record at position 2 of the list is expected at 3.
  const Case cases[] = {
      {"a number", Json(30), 3, true},
      {"the same digits as text: shown selected, no scroll", Json("30"), std::nullopt, true},
      {"no number typed: nothing selected, at the top", Json(), std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestPickerLayer grid(Json{{"selectedId", c.selected}, {"dataSource", kRecords}});
    EXPECT_EQ(grid.selectedIndex(), c.index);
    EXPECT_EQ(grid.isSelected(kRecords[2]), c.thirtyBlue);
    EXPECT_FALSE(grid.isSelected(kRecords[0]));
  }
  // With true as second argument the title is taken before the name, the reverse of the node's
  // caption "thirty" for this record.
  EXPECT_EQ(TestPickerRecords::getDataName(kRecords[2], true), "三十");
  EXPECT_EQ(TestPickerRecords::getDate(kRecords[2]), Json("2024-01-01"));
}

}  // namespace
}  // namespace app::views
