#pragma once
// The generic key/value editor: one row per record of `configKeys`, each with a control that
// suits the value's kind, writing every change to the store at once. A concrete editor gives
// the rows and the store (initConfigKeys, getConfigValue, setConfigValue).
#include <optional>
#include <string>
#include <string_view>

#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/test/TestConfigValue.h"
#include "src/app/views/test/TestLayerBase.h"
#include "src/app/views/test/TestPickerNode.h"

namespace app::views {

class TestGameStateLayerBase : public TestLayerBase, public uikit::GridViewDelegate, public TestPickerTarget {
 public:
  static constexpr float kRowHeight = 106;

  explicit TestGameStateLayerBase(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestGameStateLayerBase"; }

  // The rows are built on the first entry, when the subclass is complete.
  void onEnter() override;

  virtual void initConfigKeys() { configKeys_ = TestValue::array(); }
  // The stored value, else the default (the base stores nothing).
  virtual std::optional<TestValue> getConfigValue(std::string_view key, const TestValue& defaultValue) {
    return std::nullopt;
  }
  // None removes the key.
  virtual void setConfigValue(std::string_view key, std::optional<TestValue> value) {}

  void setConfigBoolValue(std::string_view key, bool value) { setConfigValue(key, TestValue(value)); }
  void setConfigNumberValue(std::string_view key, std::string_view text);
  void setConfigDateValue(std::string_view key, std::string_view text);
  void setConfigJsonValue(std::string_view key, std::string_view text);
  // An edit of the row's text, converted as the row says.
  void storeRowText(const TestValue& row, std::string_view text);

  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  // Stores the record's id in the picker's row, converted as the row says.
  void itemPickerDidChangeValue(TestPickerNode& picker, const TestValue& record) override;
  uikit::GridViewLayer* getGridView() const { return grid_.get(); }
  const TestValue& getConfigKeys() const { return configKeys_; }

 protected:
  virtual void initLayout();
  // The value control of the row at the row's right half.
  std::shared_ptr<engine::Node> newValueControl(const TestValue& row);

  TestValue configKeys_ = TestValue::array();
  std::shared_ptr<uikit::GridViewLayer> grid_;
  // Room above the grid for the title band (and a panel's header).
  float topBand_ = 66;

 private:
  bool built_ = false;
};

}  // namespace app::views
