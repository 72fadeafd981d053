#pragma once
// Choosing an id from a list of records: a labelled input that takes a typed id, a "选择" button
// that opens the picker grid, and the chosen record's caption above the input. The target is
// told each record chosen (typed or picked).
#include <memory>
#include <optional>
#include <string>

#include "src/app/packages/mvc/NodeBase.h"
#include "src/app/views/test/TestConfigValue.h"
#include "src/app/views/test/TestLayerBase.h"

namespace engine {
class Label;
}

namespace app::views {

class TestPickerNode;

class TestPickerTarget {
 public:
  virtual ~TestPickerTarget() = default;
  virtual void itemPickerDidChangeValue(TestPickerNode& picker, const TestValue& record) = 0;
};

// A record's id is `id`, else `id_`; its caption the first present of name, name_, hallName,
// hallName_, id, id_ (the grid looks at title and title_ first); its date `date`, else `date_`.
struct TestPickerRecords {
  static TestValue getDataId(const TestValue& record);
  static std::string getDataName(const TestValue& record, bool titleFirst = false);
  static TestValue getDate(const TestValue& record);
};

class TestPickerNode : public mvc::NodeBase {
 public:
  // {title ("选择"), inputWidth (100), defaultText (""), dataSource, column, height, labelColor
  // (white), disableInput}; the target is given apart (the node's parent serves without one).
  explicit TestPickerNode(const mvc::ViewArgs& args = nullptr, engine::Node* target = nullptr);
  const char* getClassName() const override { return "TestPickerNode"; }

  std::string getText() const;
  void setText(const std::string& id);
  std::string getLabelString() const;
  void setLabelString(const std::string& text);
  const TestValue& getId() const { return id_; }
  const TestValue* getDataWithId(const std::string& id) const;
  // Shows the record of the id (caption, held id, input); a warning and no change without one.
  void resetData(const std::string& id);
  // resetData, and the target is told when the id names a record.
  void updateNameWithId(const std::string& id);
  // Opens the grid of records over the target.
  void openPicker();

  // The row of an editor that the picker edits.
  void setRow(TestValue row) { row_ = std::move(row); }
  const std::optional<TestValue>& getRow() const { return row_; }
  engine::ui::EditBox* getInput() const { return input_ ? input_->getInput() : nullptr; }

 private:
  void textChanged(const std::string& text);

  TestValue dataSource_ = TestValue::array();
  int column_ = 4;
  float height_ = 90;
  engine::WeakRef<engine::Node> target_;
  bool hasTarget_ = false;
  TestValue id_;
  std::optional<TestValue> row_;
  std::shared_ptr<TestInputNode> input_;
  std::shared_ptr<engine::Label> caption_;
};

}  // namespace app::views
