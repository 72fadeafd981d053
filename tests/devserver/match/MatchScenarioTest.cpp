// Whole matches on the match screen against the development server on the same network loop:
// the opening reply, the overlay, the rings, the colour decision, taps on the cell widgets
// against the computer until the end, the settlement reply and the dialog a second later.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/network/SocketClient.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "src/app/views/alert/SettleAlertLayer.h"
#include "src/app/views/match/MatchMainLayer.h"
#include "src/app/views/match/MatchRootLayer.h"
#include "src/app/views/match/MatchingLayer.h"
#include "src/app/views/match/MatchScreenManagers.h"
#include "src/app/views/table/GameCountDown.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace app::testing {
namespace {

using namespace game::GameConst;
namespace Op = game::GameOperator;

constexpr double kWait = 5;

class MatchScenarioTest : public ScenesTest, public MsgTarget {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    installMatchServices(gMgr());
    views::matchScreenServices() = {};
    views::installMatchScreenManagers();
    views::MatchMainLayer::resetRunFlagsForTest();
    // The real dialogs over the stand-ins the fixture registers.
    views::registerMatchDialogViews();
    for (const char* name : {"responseOpenMatch", "responseCompleteMatch"})
      regMsg(*this, [this, name](const MsgEvent& e) {
        replies.emplace_back(name, e.msg());
        replyAt = clock->now();
      }, name);

    ASSERT_TRUE(server.start([this] { return static_cast<std::int64_t>(clock->now()); }));
    ASSERT_TRUE(server.login("match-scenario-test"));
    rng.seed(20261228);
  }
  void TearDown() override {
    unregAllMsg(*this);
    server.stop();
    ScenesTest::TearDown();
  }

  game::GameManager& gm() { return *gMgr().getGameManager(); }
  game::GameChessBoard& board() { return gm().get_game_chess_board(); }
  views::MatchRootLayer* root() {
    auto* scene = current();
    auto* controller = scene ? scene->getController() : nullptr;
    return controller ? dynamic_cast<views::MatchRootLayer*>(controller->getSceneRootLayer()) : nullptr;
  }
  views::MatchMainLayer& screen() { return *root()->getMatchMainLayer(); }
  views::CountDown* ring(int side) { return dynamic_cast<views::CountDown*>(screen().rings[side].get()); }
  int replyCount(const std::string& name) const {
    return static_cast<int>(std::count_if(replies.begin(), replies.end(), [&](auto& r) { return r.first == name; }));
  }
  // Runs the network until a reply of that name has come in (the server answers on loopback).
  bool waitReply(const std::string& name, int count) {
    return engine::net::runUntil([&] { return replyCount(name) >= count; }, kWait);
  }
  views::SettleAlertLayer* settleDialog() {
    for (auto* alert : alerts()->getAlertArr())
      if (auto* settle = dynamic_cast<views::SettleAlertLayer*>(alert)) return settle;
    return nullptr;
  }
  // The real dialog, with the screen as its target.
  bool settleDialogShown() {
    auto* settle = settleDialog();
    return settle && settle->getTarget() == &screen();
  }

  void tapNode(engine::Node& node) {
    const engine::Size size = node.getContentSize();
    tap(node.convertToWorldSpace({size.width / 2, size.height / 2}));
  }
  void tapCell(int key) {
    auto* cell = screen().get_chessboard_widget(key);
    ASSERT_NE(cell, nullptr) << key;
    tapNode(*cell);
    step(0.05);
  }

  // One action of the player through taps on the cells: a capture when one is sure, else a
  // flip, else any move the rules allow. False when no tap changed the action count.
  bool playOneAction() {
    auto& b = board();
    const int before = screen().getMoveNum();
    const bool flip = b.is_fanfan_mode();
    const int mine = b.get_player_color();
    std::vector<int> flips;
    std::vector<std::pair<int, int>> captures, moves;
    for (int row = 1; row <= 12; ++row)
      for (int col = 1; col <= 5; ++col) {
        const game::GameChess* c = b.get_game_chess_by_grid(col, row);
        if (!c) continue;
        if (!c->is_visible()) {
          if (flip) flips.push_back(Op::get_grid_pos(col, row));
          if (flip || Op::check_chess_color(c->get_chess_id()) != mine) continue;
        }
        if (mine == 0 || Op::check_chess_color(c->get_chess_id()) != mine) continue;
        const game::MoveReach reach = Op::allow_move_grid_dict(b, *c);
        for (int i = 0; i < game::kCellCount; ++i) {
          if (!reach.can_reach(i)) continue;
          const int key = game::cell_key(i);
          const game::GameChess* t = b.get_game_chess_by_grid(key % 100, key / 100);
          const std::pair<int, int> move{Op::get_grid_pos(col, row), key};
          if (!t) moves.push_back(move);
          else if (!flip || (t->is_visible() && Op::compare_chess_value(b, *c, *t).allowed)) captures.push_back(move);
        }
      }
    std::shuffle(flips.begin(), flips.end(), rng);
    std::shuffle(captures.begin(), captures.end(), rng);
    std::shuffle(moves.begin(), moves.end(), rng);
    std::vector<std::pair<int, int>> tries = captures;
    for (int key : flips) tries.emplace_back(key, 0);
    tries.insert(tries.end(), moves.begin(), moves.end());
    for (const auto& [from, to] : tries) {
      tapCell(from);
      if (to) tapCell(to);
      if (screen().getMoveNum() != before) return true;
      step(0.25);  // past the cell's click lock
    }
    return false;
  }

  // Plays until the match is settled or the simulated time runs out; answers the actions made.
  int playToTheEnd(double limitSeconds) {
    int actions = 0;
    double spent = 0;
    while (spent < limitSeconds && replyCount("responseCompleteMatch") == 0) {
      auto& b = board();
      if (gm().getGameStatus() == 1 && !b.is_play_ended() && b.get_cur_side() == PLAYER_SIDE &&
          !b.get_moving_chess() && b.get_game_state() != STOP_ROUND) {
        if (playOneAction()) {
          ++actions;
          // The mover's ring stops when its move is decided.
          if (auto* r = ring(PLAYER_SIDE)) {
            EXPECT_FALSE(r->isRunning());
          }
        }
      }
      if (gm().isCompleteMatchWaiting()) waitReply("responseCompleteMatch", 1);
      step(0.1);
      spent += 0.1;
    }
    return actions;
  }

  ScenarioServer server;
  // Steps to `seconds` after the last reply.
  void stepToAfterReply(double seconds) {
    const double left = replyAt + seconds - clock->now();
    ASSERT_GE(left, 0);
    step(left);
  }

  std::vector<std::pair<std::string, json>> replies;
  double replyAt = 0;  // simulated time of the last reply
  std::mt19937 rng;
};

TEST_F(MatchScenarioTest, AFlipModeMatchIsOpenedPresentedPlayedByTapsSettledAndShowsTheDialogASecondLater) {
  gm().setGameMode(std::string(FANFAN_MODE));
  gm().setGameDiffcultyLevel(DIFFICULTY_LEVEL_LOW);
  gm().enterRoom(DIFFICULTY_LEVEL_LOW);
  enterScene("MatchScene");
  ASSERT_NE(root(), nullptr);
  // The flip mode opens at once; the overlay searches until the reply.
  ASSERT_TRUE(waitReply("responseOpenMatch", 1));
  EXPECT_EQ(replies.front().second.value("code", 0), 200);
  auto* overlay = root()->getMatchingLayer();
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_FALSE(overlay->isSearching());
  EXPECT_EQ(gm().getGameStatus(), 1);
  EXPECT_EQ(screen().getMoveNum(), 0);
  step(3);
  EXPECT_FALSE(overlay->isVisible());

  // The first actions decide the colours; the side to move has its ring running.
  const int actions = playToTheEnd(3000);
  EXPECT_GT(actions, 3);
  EXPECT_NE(board().get_player_color(), 0);
  ASSERT_EQ(replyCount("responseCompleteMatch"), 1);
  const json& settled = replies.back().second;
  EXPECT_EQ(settled.value("code", 0), 200);
  // Ended by the rules (a flag taken, nothing left to move, or the draw at 300 actions).
  ASSERT_FALSE(gm().getSettleHis().empty());
  EXPECT_EQ(gm().getSettleHis().back().reason, game::SettleReason::kRules) << "after " << actions << " actions";
  EXPECT_EQ(gm().getGameStatus(), 3);
  // The dialog follows one second after the reply.
  stepToAfterReply(0.9);
  EXPECT_FALSE(settleDialogShown());
  stepToAfterReply(1.05);
  EXPECT_TRUE(settleDialogShown());
  EXPECT_EQ(board().get_game_state(), STOP_ROUND);
  EXPECT_FALSE(ring(PLAYER_SIDE)->isRunning());
  EXPECT_FALSE(ring(NPC_SIDE)->isRunning());

  // "再来一局" opens the next match on the same screen, dealt afresh.
  step(0.3);
  auto* again = ex::findViewByName(*settleDialog(), "btn_start");
  ASSERT_NE(again, nullptr);
  tapNode(*again);
  ASSERT_TRUE(waitReply("responseOpenMatch", 2));
  EXPECT_EQ(replies.back().second.value("code", 0), 200);
  EXPECT_EQ(settleDialog(), nullptr);
  EXPECT_EQ(gm().getGameStatus(), 1);
  EXPECT_EQ(screen().getMoveNum(), 0);
  EXPECT_EQ(board().get_game_state(), READY_ROUND);
}

TEST_F(MatchScenarioTest, AHiddenModeMatchStartsFromItsDeploymentOnStartAndIsPlayedToItsEnd) {
  gm().setGameMode(std::string(ANQI_MODE));
  gm().setGameDiffcultyLevel(DIFFICULTY_LEVEL_LOW);
  gm().enterRoom(DIFFICULTY_LEVEL_LOW);
  enterScene("MatchScene");
  ASSERT_NE(root(), nullptr);
  // The default deployment stands; nothing opens before Start.
  EXPECT_EQ(replyCount("responseOpenMatch"), 0);
  EXPECT_EQ(board().get_game_state(), READY_ROUND);
  EXPECT_EQ(screen().getMoveNum(), 0);
  auto* start = screen().findWidget("btn_start");
  ASSERT_TRUE(start && start->isVisible());
  EXPECT_TRUE(screen().findWidget("btn_import")->isVisible());
  EXPECT_FALSE(screen().findWidget("btn_revote")->isVisible());
  tapNode(*start);
  ASSERT_TRUE(waitReply("responseOpenMatch", 1));
  EXPECT_FALSE(start->isVisible());
  EXPECT_FALSE(screen().findWidget("btn_import")->isVisible());
  EXPECT_TRUE(root()->getMatchingLayer()->isVisible());
  EXPECT_EQ(gm().getGameStatus(), 1);
  EXPECT_NE(board().get_player_color(), 0);
  step(3);
  // The player moves first; once the move has arrived the computer's ring runs.
  ASSERT_EQ(board().get_cur_side(), PLAYER_SIDE);
  ASSERT_TRUE(playOneAction());
  EXPECT_FALSE(ring(PLAYER_SIDE)->isRunning());
  for (int i = 0; i < 40 && board().get_cur_side() != NPC_SIDE; ++i) step(0.05);  // the move arrives
  EXPECT_EQ(board().get_cur_side(), NPC_SIDE);
  EXPECT_TRUE(ring(NPC_SIDE)->isRunning());
  EXPECT_FALSE(ring(PLAYER_SIDE)->isRunning());

  playToTheEnd(3000);
  ASSERT_EQ(replyCount("responseCompleteMatch"), 1);
  EXPECT_EQ(replies.back().second.value("code", 0), 200);
  EXPECT_EQ(gm().getSettleHis().back().reason, game::SettleReason::kRules);
  stepToAfterReply(1.05);
  EXPECT_TRUE(settleDialogShown());
  EXPECT_TRUE(start->isVisible());
}

TEST_F(MatchScenarioTest, ThePlayersRingRunningOutLosesTheMatchByTimeOut) {
  gm().setGameMode(std::string(FANFAN_MODE));
  gm().setGameDiffcultyLevel(DIFFICULTY_LEVEL_LOW);
  gm().enterRoom(DIFFICULTY_LEVEL_LOW);
  enterScene("MatchScene");
  ASSERT_TRUE(waitReply("responseOpenMatch", 1));
  // The player makes one action (unless the computer opens), then never taps again: the
  // player's next ring runs out.
  step(3);
  if (board().get_cur_side() == PLAYER_SIDE) {
    ASSERT_TRUE(playOneAction());
  }
  double spent = 0;
  while (replyCount("responseCompleteMatch") == 0 && spent < 120) {
    if (gm().isCompleteMatchWaiting()) waitReply("responseCompleteMatch", 1);
    step(0.5);
    spent += 0.5;
  }
  ASSERT_EQ(replyCount("responseCompleteMatch"), 1);
  ASSERT_FALSE(gm().getSettleHis().empty());
  EXPECT_EQ(gm().getSettleHis().back().reason, game::SettleReason::kTimeOut);
  EXPECT_EQ(gm().getSettleHis().back().result, LOSS_RESULT);
  EXPECT_EQ(replies.back().second.value("code", 0), 200);
  stepToAfterReply(1.05);
  EXPECT_TRUE(settleDialogShown());
}

}  // namespace
}  // namespace app::testing
