#pragma once
// A running scene with a table controller, the real root layers, a server clock the test steps
// and the table-game manager with a seeded random source; the player is seat 777.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/scene/Director.h"
#include "src/app/models/alert/AlertManager.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/alert/RummyDialogViews.h"
#include "src/app/views/public/CardNode.h"
#include "src/app/views/public/GroupNode.h"
#include "src/app/views/public/PublicViews.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "src/app/views/table/RummyTableLayer.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views::testing {

inline constexpr std::int64_t kMe = 777;

class RummyTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    registerPublicViews();
    registerRummyDialogViews();
    ChessManagerServices s;
    s.uniform = [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    installChessManager(gMgr(), s);
    getUserManager().getUserData().pid = kMe;
    getUserManager().getUserData().name = "Me";
    // The server's alert rows of leaving and dropping, with the cost filled in.
    getAlertManager().setAlertDataDict(
        {{8, nlohmann::ordered_json{{"id", 8}, {"msg", "Drop for #cash#?"}, {"rightBtnIcon", "Drop"}}},
         {9, nlohmann::ordered_json{{"id", 9}, {"msg", "Leave for #cash#?"}, {"rightBtnIcon", "Leave"}}}});
    controller = enter("TableController");
    regMsg(probe, [this](const MsgEvent& e) { actions.push_back(e.msg().dump()); }, "event_game_action");
  }
  void TearDown() override {
    unregAllMsg(probe);
    layer.reset();
    controller.reset();
    ControllerTest::TearDown();
  }

  rummy::RummyTable& table() { return getChessManager().table(); }
  rummy::TableData& data() { return table().getTableData(); }

  // The table layer on the scene root, listening to the bus itself.
  RummyTableLayer& addTableLayer() {
    layer = mvc::LayerBase::create<RummyTableLayer>(true);
    controller->getSceneRootLayer()->addChild(layer, 1);
    step(0.05);
    return *layer;
  }

  // A seated table of three computers and a deal under way, its cards out.
  void deal(int betType = 1) {
    data().betType = betType;
    data().base = 1;
    data().pCount = 3;
    table().startTable(0);
    // The layer asks for the match 0.9 s after the table is seated; the server's answer is ours.
    advance(1.0);
    ASSERT_EQ(data().gameStatus, rummy::GameStatus::opening);
    table().responseOpenMatch(200, {{"match_id", 41}});
    advance(2.0);
  }

  // Lets the computers play until the table awaits the player for `act` (or time runs out).
  bool untilMyTurn(int act = rummy::GameActId::mopai, double limit = 120) {
    for (double t = 0; t < limit; t += 0.25) {
      if (data().gameStatus == rummy::GameStatus::playing && data().waitUserId == kMe && data().waitAct == act &&
          layer->getWaitUserId() == kMe)
        return true;
      advance(0.25);
    }
    ADD_FAILURE() << "status " << data().gameStatus << " waiting for " << data().waitUserId << " to " << data().waitAct
                  << ", the layer for " << layer->getWaitUserId() << " to " << layer->getWaitAct() << "; last actions:\n"
                  << [this] {
                       std::string out;
                       for (std::size_t i = actions.size() > 12 ? actions.size() - 12 : 0; i < actions.size(); ++i)
                         out += actions[i] + "\n";
                       return out;
                     }();
    return false;
  }

  engine::Vec2 worldOf(engine::Node& n) const {
    return n.getParent() ? n.getParent()->convertToWorldSpace(n.getPosition()) : n.getPosition();
  }
  void tapNode(engine::Node& n) { tap(worldOf(n)); }
  // A hand card's left strip, the part the next card of its group leaves uncovered.
  void tapCardEdge(CardNode& c) { tap(c.convertToWorldSpace({12, CardNode::kSize.height / 2})); }

  struct Probe : MsgTarget {
    std::string msgTargetName() const override { return "RummyTestProbe"; }
  } probe;
  std::vector<std::string> actions;
  std::mt19937 random{11};
  std::shared_ptr<app::testing::ProbeController> controller;
  std::shared_ptr<RummyTableLayer> layer;
};

}  // namespace app::views::testing
