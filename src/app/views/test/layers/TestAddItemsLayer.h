#pragma once
// The item panel: gold, diamonds, trial coins and pets. This game has none of them (no item,
// bag or pet manager), so its buttons say so and change nothing.
#include "src/app/utils/MsgManager.h"
#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestAddItemsLayer : public TestLayerBase {
 public:
  static constexpr const char* kUnavailable = "此版本没有物品和宠物，无法增减";

  explicit TestAddItemsLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestAddItemsLayer"; }
  void onEnter() override;
  void onExit() override;
};

}  // namespace app::views
