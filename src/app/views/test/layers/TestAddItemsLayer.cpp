/*
 * Lays out inputs and buttons for changing balances and adding pets, and sends each tap to the pet
 * manager. The zero and add buttons meet in one signed change, so clearing is the addition of a
 * negative balance. A new pet is announced as a message with its data. A reply listener lives from
 * onEnter to onExit and shows the result code as a toast.
 */
#include "src/app/views/test/layers/TestAddItemsLayer.h"

#include <cmath>
#include <string>

#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/views/test/TestConfigValue.h"

namespace app::views {

namespace {

// The entered number; none for a text that is no number.
std::optional<double> numberIn(const TestInputNode* node) {
  if (!node || !node->input) return std::nullopt;
  const auto value = testNumberFromText(node->input->getText());
  if (!value || !value->is_number()) return std::nullopt;
  const double n = value->get<double>();
  // A number too large for a double may read as infinity; it is refused here, so callers compute
  // with finite values only.
  return std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
}

}  // namespace

TestAddItemsLayer::TestAddItemsLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  amount_ = newInput("物品数量", 650 > win.width - 200 ? win.width - 200 : 650, "10000", nullptr);
  amount_->setPosition(20, win.height - 200);
  addChild(amount_, 5);
  struct Row {
    const char* title;
    Item item;
    bool clear;
  };
  const Row rows[2][3] = {{{"金币清零", kGold, true}, {"钻石清零", kDiamond, true}, {"试炼币清零", kTrial, true}},
                          {{"增加金币", kGold, false}, {"增加钻石", kDiamond, false}, {"增加试炼币", kTrial, false}}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      const Row row = rows[r][c];
      auto button = uikit::createButtonWithType(1, std::string(row.title));
      button->setAnchorPoint({0.5f, 0.5f});
      // Centres the buttons in thirds of the width: on a 720 wide window they stand at 120, 360
      // and 600.
      button->setPosition(win.width * (2 * c + 1) / 6, win.height - 320 - 100 * r);
      button->setName(row.title);
      // The row is captured by value because the table is local to the constructor and is gone
      // when a tap arrives.
      button->setClickedListener([this, row](uikit::KVButton&, bool) {
        if (row.clear) clearItem(row.item);
        else addItem(row.item);
      });
      addChild(button, 5);
    }
  }
  level_ = newInput("宠物级别", 100, "1", nullptr);
  level_->setPosition(20, win.height - 600);
  addChild(level_, 5);
  auto pet = uikit::createButtonWithType(1, std::string("增加宠物"));
  pet->setAnchorPoint({0, 0.5f});
  pet->setPosition(40 + level_->getContentSize().width, win.height - 600 + 29);
  pet->setName("增加宠物");
  pet->setClickedListener([this](uikit::KVButton&, bool) { addPet(); });
  addChild(pet, 5);
}

void TestAddItemsLayer::change(Item item, double by) {
  pet::PetManager& pets = getPetManager();
  switch (item) {
    case kGold:
      pets.goldReward(by);  // adds and sends "event_res_change"
      break;
    case kDiamond:
      pets.requestChangeDiamond(pet::PetManager::kDiamondDebugItems, by);
      break;
    case kTrial:
      pets.addTrial(by);
      break;
  }
}

void TestAddItemsLayer::clearItem(Item item) {
  const pet::PetManager& pets = getPetManager();
  // The balance is read at the tap: with 250 gold, change receives -250.
  const double amount = item == kGold ? pets.getGold() : item == kDiamond ? pets.getDiamond() : pets.getTrial();
  change(item, -amount);
}

void TestAddItemsLayer::addItem(Item item) {
  const std::optional<double> n = numberIn(amount_.get());
  if (!n || *n == 0) return;
  change(item, *n);
}

void TestAddItemsLayer::addPet() {
  pet::PetManager& pets = getPetManager();
  const std::optional<double> level = numberIn(level_.get());
  nlohmann::ordered_json* added = nullptr;
  // The range is checked on the double before the cast, so a huge entry never reaches the integer
  // conversion. A fraction is cut: 3.7 asks for level 3.
  if (level && *level >= 0 && *level <= static_cast<double>(pets.getMaxPetLevel()))
    added = pets.getPet(static_cast<std::int64_t>(*level));
  // A refused level and a null from getPet both end here, with no message sent.
  if (!added) {
    bridge::console(kPetRoomFull);
    return;
  }
  // The payload holds a copy of the pet's JSON, so receivers don't share the manager's object.
  sendMsg("event_add_pet", nlohmann::ordered_json{{"data", *added}});
}

void TestAddItemsLayer::onEnter() {
  TestLayerBase::onEnter();
  regMsg(*this, [](const MsgEvent& e) {
    // A reply that is no object, or has no code, is shown as code 0.
    toasts().showToast("增减物品 Code=" + std::to_string(e.msg().is_object() ? e.msg().value("code", 0) : 0));
  }, "responseAddItems");
}

void TestAddItemsLayer::onExit() {
  unregAllMsg(*this);
  TestLayerBase::onExit();
}

}  // namespace app::views
