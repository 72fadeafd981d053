#pragma once
// The clock shift: a date to move by minutes, hours and days and to confirm as the offset the
// development server's clock adds ("testDeltaTime"), and the registration day count it gives.
#include <optional>
#include <string>

#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestChangeTimeLayer : public TestLayerBase {
 public:
  static constexpr const char* kLayout = "ccs/app/test/layer_test_changetime";
  static constexpr const char* kOffsetKey = "testDeltaTime";

  explicit TestChangeTimeLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestChangeTimeLayer"; }

  // Moves the input's date by the seconds, written back in the layout it was typed in; an
  // unreadable date is left as it is.
  void addCurTimeOnClicked(long long seconds);
  // The input's date becomes the clock's time; false (and nothing stored) when it is no date.
  bool confirm();
  void reset();
  void updateRegisterDay();
  engine::ui::EditBox* getInput() const { return input_ ? input_->getInput() : nullptr; }
  engine::Node* getLayout() const { return layout_.get(); }

  // The text moved by the seconds in its own layout (10, 13, 16 or 19 characters), or none.
  static std::optional<std::string> shiftDateText(const std::string& text, long long seconds);

 private:
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<TestInputNode> input_;
};

}  // namespace app::views
