#pragma once
// The item panel: gold, diamonds and trial coins brought to zero or raised by the entered
// amount, and pets of the entered level, all through the pet economy's manager. Diamonds change
// through the player server, as every diamond change does.
#include <string_view>

#include "src/app/utils/MsgManager.h"
#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestAddItemsLayer : public TestLayerBase {
 public:
  static constexpr const char* kPetRoomFull = "宠物室满了！不能再加了";
  enum Item { kGold, kDiamond, kTrial };

  explicit TestAddItemsLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestAddItemsLayer"; }
  void onEnter() override;
  void onExit() override;

  // The zero buttons (add the negative of the amount) and the add buttons (the entered amount,
  // when it reads as a number other than 0).
  void clearItem(Item item);
  void addItem(Item item);
  void addPet();

  TestInputNode* getAmountInput() const { return amount_.get(); }
  TestInputNode* getLevelInput() const { return level_.get(); }

 private:
  void change(Item item, double by);

  std::shared_ptr<TestInputNode> amount_;
  std::shared_ptr<TestInputNode> level_;
};

}  // namespace app::views
