/*
 * Builds a form of two inputs and seven buttons, in which a tap shows the kUnavailable toast and
 * the inputs are not read. Positions are measured from the top of the window. While the panel is
 * entered it also listens for responseAddItems and shows the code it carries.
 */
#include "src/app/views/test/layers/TestAddItemsLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/test/panels/TestPanelWidgets.h"
#include "src/app/utils/Toasts.h"

namespace app::views {

namespace {

void toast(const std::string& text) {
  toasts().showToast(text);
}

}  // namespace

TestAddItemsLayer::TestAddItemsLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  // The box is at most 650 px wide and leaves 200 px for the title and margins: a 750 px window
  // gives 550.
  auto amount = newInput("物品数量", 650 > win.width - 200 ? win.width - 200 : 650, "10000", nullptr);
  amount->setPosition(20, win.height - 200);
  addChild(amount, 5);
  const char* rows[2][3] = {{"金币清零", "钻石清零", "试炼币清零"}, {"增加金币", "增加钻石", "增加试炼币"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      auto button = uikit::createButtonWithType(1, std::string(rows[r][c]));
      button->setAnchorPoint({0.5f, 0.5f});
      // Centres the three buttons in thirds of the width: at 720 px they stand at 120, 360 and
      // 600.
      button->setPosition(win.width * (2 * c + 1) / 6, win.height - 320 - 100 * r);
      button->setClickedListener([](uikit::KVButton&, bool) { toast(kUnavailable); });
      addChild(button, 5);
    }
  }
  auto level = newInput("宠物级别", 100, "1", nullptr);
  level->setPosition(20, win.height - 600);
  addChild(level, 5);
  auto pet = uikit::createButtonWithType(1, std::string("增加宠物"));
  pet->setAnchorPoint({0, 0.5f});
  // The 29 is half the input's height of 58, which lines the button up with the middle of the box.
  pet->setPosition(40 + level->getContentSize().width, win.height - 600 + 29);
  pet->setClickedListener([](uikit::KVButton&, bool) { toast(kUnavailable); });
  addChild(pet, 5);
  auto note = testpanels::unavailableNote(kUnavailable);
  note->setPosition(win.width / 2, win.height - 760);
  addChild(note, 5);
}

void TestAddItemsLayer::onEnter() {
  TestLayerBase::onEnter();
  regMsg(*this, [](const MsgEvent& e) {
    // A message that is not an object, or has no code, is shown as 0.
    toast("增减物品 Code=" + std::to_string(e.msg().is_object() ? e.msg().value("code", 0) : 0));
  }, "responseAddItems");
}

void TestAddItemsLayer::onExit() {
  // Undoes the registration made in onEnter, so that no message reaches a panel that has left the
  // scene.
  unregAllMsg(*this);
  TestLayerBase::onExit();
}

}  // namespace app::views
