#pragma once
// The table scene on the stepped clock, with the real table-game manager (its chess searching on
// the director's time) and the scenes' test fixture.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "src/app/manager.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/scenes/TableScene.h"
#include "src/app/views/table/ChessNode.h"
#include "src/app/views/table/TableMainLayer.h"
#include "src/app/views/table/TableRootLayer.h"
#include "src/app/views/table/TableScreens.h"
#include "tests/app/scenes/ScenesTestSupport.h"

namespace app::testing {

class TableTest : public ScenesTest {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    views::installTableScreens();
    if (!gMgr().hasModule(ManagerPath::kChess)) installChessManager(gMgr());
    getChessManager().resetGameData();
    tableFinishGameHook() = {};
    views::tableRummyHalfMaker() = {};
  }
  void TearDown() override {
    views::tableRummyHalfMaker() = {};
    tableFinishGameHook() = {};
    ScenesTest::TearDown();
  }

  // Enters the table and steps past the back key's guard.
  views::TableMainLayer* enterTable() {
    enterScene("TableScene");
    clock->advance(3);
    return table();
  }
  static TableController* controller() {
    auto* scene = current();
    return scene ? dynamic_cast<TableController*>(scene->getController()) : nullptr;
  }
  static views::TableRootLayer* root() {
    auto* c = controller();
    return c ? dynamic_cast<views::TableRootLayer*>(c->getSceneRootLayer()) : nullptr;
  }
  static views::TableMainLayer* table() {
    auto* r = root();
    return r ? r->getTableMainLayer() : nullptr;
  }
  // The world point of a widget's centre.
  static engine::Vec2 centreOf(engine::Node& node) {
    const engine::Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
  }
  static void tapButton(const std::string& name) {
    auto* button = table() ? ex::findViewByName<engine::ui::Widget>(*table(), name) : nullptr;
    ASSERT_NE(button, nullptr) << name;
    tap(centreOf(*button));
    step(0.25);  // past the click guard
  }
  static void pressBack() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.dispatchKey(engine::KeyCode::Back, true);
    dispatcher.dispatchKey(engine::KeyCode::Back, false);
    step(0.02);
  }
  static bool shown(const std::string& name) {
    auto* node = table() ? ex::findViewByName(*table(), name) : nullptr;
    return node && node->isVisible();
  }
};

}  // namespace app::testing
