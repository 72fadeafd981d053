// The table scene, its controller and root layer, and the frame of the table layer.
#include <gtest/gtest.h>

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "tests/app/tablescreen/TableTestSupport.h"

namespace app::testing {
namespace {

// Records what the frame hands the card-table half.
struct RecordingRummyHalf : views::TableRummyHalf {
  // The log is borrowed, so the vector passed in has to stay alive as long as the half can still
  // be called. Entries are appended in call order, which lets a test compare whole sequences.
  explicit RecordingRummyHalf(std::vector<std::string>* log) : log(log) {}
  void handleFinishConfirm(const Value&) override { log->push_back("finishConfirm"); }
  // The act goes into the entry to show that the payload came through: {"act": "discard"} logs
  // "gameAction:discard", and a message without an act logs just "gameAction:".
  void handleGameAction(const Value& e) override { log->push_back("gameAction:" + e.value("act", std::string())); }
  void handleStartGame(const Value&) override { log->push_back("startGame"); }
  void handleConfirmFirst(const Value&) override { log->push_back("confirmFirst"); }
  void handleBackGame(const Value&) override { log->push_back("backGame"); }
  void handleResponseCompleteMatch(const Value&) override { log->push_back("completeMatch"); }
  void didEnter() override { log->push_back("didEnter"); }
  void willExit() override { log->push_back("willExit"); }
  void stopAllHandlers() override { log->push_back("stopAllHandlers"); }
  std::vector<std::string>* log;
};

using TableFrameTest = TableTest;

TEST_F(TableFrameTest, TheSceneBuildsItsControllerRootLayerAndTableLayer) {
  auto* main = enterTable();
  ASSERT_NE(main, nullptr);
  EXPECT_STREQ(current()->getClassName(), "TableScene");
  ASSERT_NE(controller(), nullptr);
  EXPECT_STREQ(controller()->getClassName(), "TableController");
  EXPECT_FALSE(controller()->getEnableAutoLogin());
  EXPECT_EQ(root()->getMainLayer(), main);
  EXPECT_EQ(root()->getLocalZOrder(), ControllerBase::kSceneRootZOrder);
  EXPECT_EQ(main->getLocalZOrder(), views::TableRootLayer::kMainZOrder);
  EXPECT_EQ(main->getTarget(), root());

  // The table's own widgets show and the match screen's do not.
  for (const char* name : {"btn_drop", "btn_return", "btn_revote", "btn_level", "lab_level", "pnl_game",
                           "img_hei_seling", "img_red_seling", "img_xq_board"})
    EXPECT_TRUE(shown(name)) << name;
  // shown() answers false both for a hidden node and for a name the lookup does not find, so this
  // loop accepts either.
  for (const char* name : {"img_qipan", "btn_more", "pnl_more", "btn_import", "btn_cashout", "btn_rdround",
                           "game_member_head1", "img_from", "img_to", "node_tips"})
    EXPECT_FALSE(shown(name)) << name;
  // Tips above the board, hints above the pieces.
  EXPECT_EQ(ex::findViewByName(*main, "node_tips")->getLocalZOrder(), views::TableMainLayer::kTipsZOrder);
  EXPECT_EQ(ex::findViewByName(*main, "node_center")->getLocalZOrder(), views::TableMainLayer::kHintsZOrder);
}

// Samples the holder's opacity along the strip's timeline: full 0.05 s after a tip is shown, still
// full at 1.4 s and zero at 2.0 s.
TEST_F(TableFrameTest, TheTipStripFadesInStaysAndFadesOutAndANewTipCutsItShort) {
  auto* main = enterTable();
  auto* holder = ex::findViewByName(*main, "node_tips");
  auto* label = ex::findViewByName<engine::ui::Text>(*holder, "lab_tips");
  auto* bg = ex::findViewByName<engine::ui::ImageView>(*holder, "img_tips_bg");
  main->showToast("一来一回之后，才可悔棋");
  EXPECT_TRUE(holder->isVisible());
  EXPECT_EQ(label->getString(), "一来一回之后，才可悔棋");
  // The backdrop follows the text: 60 units wider than the label measured with the new string, at
  // a fixed height of 60.
  EXPECT_FLOAT_EQ(bg->getContentSize().width, label->getContentSize().width + 60);
  EXPECT_FLOAT_EQ(bg->getContentSize().height, 60);
  step(0.05);
  EXPECT_EQ(holder->getOpacity(), 255);
  step(1.3);
  EXPECT_EQ(holder->getOpacity(), 255);
  // A new tip starts over: it stays its full time from now.
  main->showToast("短");
  // After this step the first tip is 0.05 + 1.3 + 1.4 = 2.75 s old, beyond the 2.0 s in which a
  // tip is gone. Full opacity therefore means the old fade was cancelled, not just the text
  // replaced.
  step(1.4);
  EXPECT_EQ(holder->getOpacity(), 255);
  EXPECT_EQ(label->getString(), "短");
  step(0.6);
  EXPECT_EQ(holder->getOpacity(), 0);
}

TEST_F(TableFrameTest, TheBusReachesTheLayerOnlyWhileItIsOnScreen) {
  std::vector<std::string> log;
  // Installed before any layer is created, so that the halves made for them write to this log. The
  // fixture's TearDown empties the maker again, which keeps the captured reference from being used
  // by a later test.
  views::tableRummyHalfMaker() = [&](views::TableMainLayer&) { return std::make_unique<RecordingRummyHalf>(&log); };
  // A layer made but not shown hears nothing.
  auto offScreen = mvc::LayerBase::create<views::TableMainLayer>();
  sendMsg("event_start_game", json::object());
  EXPECT_TRUE(log.empty());
  // Dropped before the table opens, so that the entries below can come from the scene's own layer
  // alone.
  offScreen.reset();

  enterTable();
  EXPECT_EQ(log, std::vector<std::string>{"didEnter"});
  log.clear();
  // The ready message is the one that arrives as handleFinishConfirm; the two names differ.
  sendMsg("event_game_ready", json::object());
  sendMsg("event_game_action", json{{"act", "discard"}});
  sendMsg("event_start_game", json::object());
  sendMsg("event_confirm_first", json::object());
  sendMsg("event_back_game", json::object());
  sendMsg("responseCompleteMatch", json{{"code", 200}});
  // Seven messages go out but six entries are expected: the reconnect answer is not passed on to
  // the card-table half.
  sendMsg("responseReconnect", json{{"code", 200}});
  EXPECT_EQ(log, (std::vector<std::string>{"finishConfirm", "gameAction:discard", "startGame", "confirmFirst",
                                           "backGame", "completeMatch"}));
  table()->stopAllHandlers();
  EXPECT_EQ(log.back(), "stopAllHandlers");

  log.clear();
  tapButton("btn_return");
  EXPECT_EQ(entered.back(), "LobbyScene");
  EXPECT_EQ(log, std::vector<std::string>{"willExit"});
  // Sent after the layer has left the screen. The log still holding just "willExit" shows that its
  // listeners went with it.
  sendMsg("event_start_game", json::object());
  EXPECT_EQ(log, std::vector<std::string>{"willExit"});
}

TEST_F(TableFrameTest, BackKeyReturnsToTheLobbyWithoutTransition) {
  enterTable();
  // Entering the table was recorded too, so the list is emptied to leave only what the back key
  // causes.
  entered.clear();
  pressBack();
  EXPECT_EQ(entered, std::vector<std::string>{"LobbyScene"});
  // Already there: a fade would still be running.
  EXPECT_NE(dynamic_cast<LobbyController*>(current()->getController()), nullptr);
}

TEST_F(TableFrameTest, BackKeyDoesNothingUnderAGuideAndEndsTheGameWithoutAMainLayer) {
  enterTable();
  auto overlay = engine::Node::create();
  controller()->getGuideRootLayer()->addChild(overlay);
  // A guide layer that is set blocks the back key, so the press below enters no scene. It is
  // cleared again before the second half, which would otherwise be blocked as well.
  controller()->getGuideRootLayer()->setGuideLayer(overlay.get());
  entered.clear();
  pressBack();
  EXPECT_TRUE(entered.empty());
  controller()->getGuideRootLayer()->setGuideLayer(nullptr);

  int finished = 0;
  tableFinishGameHook() = [&] { ++finished; };
  // With no main layer to ask, the controller calls the finish hook once and goes to the lobby
  // itself. The earlier press entered nothing, so the list holds exactly one scene.
  root()->setMainLayer(nullptr);
  pressBack();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(entered, std::vector<std::string>{"LobbyScene"});
}

TEST_F(TableFrameTest, RootLayerBackHidesTheTaggedChildWhileItIsNotTransparent) {
  enterTable();
  EXPECT_FALSE(root()->backOnClicked());
  auto child = engine::Node::create();
  child->setTag(views::TableRootLayer::kBackChildTag);
  root()->addChild(child);
  // It is the root's own opacity that decides, not the child's. At 0 the call reports the key as
  // unhandled and leaves the child alone; at 255 it hides the child and returns true.
  root()->setOpacity(0);
  EXPECT_FALSE(root()->backOnClicked());
  EXPECT_TRUE(child->isVisible());
  root()->setOpacity(255);
  EXPECT_TRUE(root()->backOnClicked());
  EXPECT_FALSE(child->isVisible());
}

TEST_F(TableFrameTest, ARoomListCountsTheTableTimeAndItsOwn) {
  enterTable();
  auto* scene = currentAs<TableScene>();
  ASSERT_NE(scene, nullptr);
  // The queue may already hold records from entering the scene, so the test remembers its length
  // and reads only what is added after it.
  const std::size_t before = gKVSTMgr().queued().size();
  clock->advance(10);
  scene->didShowedRoomList();
  clock->advance(4);
  scene->didClosedRoomList();
  std::vector<std::string> labels;
  const auto& queued = gKVSTMgr().queued();
  for (std::size_t i = before; i < queued.size(); ++i) labels.push_back(queued[i].label);
  ASSERT_EQ(labels.size(), 2u);
  // Only the prefix is compared, because the table's time also includes what passed while
  // entering. The room list's time is exact: the clock moves by 4 between showing and closing,
  // giving "TableRoomScene;4".
  EXPECT_EQ(labels[0].rfind("TableScene;", 0), 0u) << labels[0];
  EXPECT_EQ(labels[1], "TableRoomScene;4");
}

}  // namespace
}  // namespace app::testing
