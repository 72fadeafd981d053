#pragma once
// Tries the weighted random choice: five weights, 1, 100 or 1000 draws, and the tally of each.
#include <array>
#include <memory>

#include "src/app/views/test/TestLayerBase.h"

namespace engine {
class Label;
namespace ui {
class EditBox;
}
}  // namespace engine

namespace app::views {

class TestQuanzhongLayer : public TestLayerBase {
 public:
  static constexpr int kCategories = 5;
  explicit TestQuanzhongLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestQuanzhongLayer"; }

  // Draws `count` times from the entered weights; each call replaces all five tallies.
  void test(int count);
  engine::ui::EditBox* getInput(int i) const { return inputs_[static_cast<std::size_t>(i)].get(); }
  engine::Label* getResult(int i) const { return results_[static_cast<std::size_t>(i)].get(); }

 private:
  std::array<std::shared_ptr<engine::ui::EditBox>, kCategories> inputs_;
  std::array<std::shared_ptr<engine::Label>, kCategories> results_;
};

}  // namespace app::views
