/*
 * Builds the match screen inside a real match scene and checks what its buttons, turn rings, seats
 * and dialogs do as taps, messages and time reach it. Most tests call enter(), which sets the mode
 * and may deal first, then read widgets by name through screen() and step the clock to either side
 * of a delay. Replies from the server, the ads and the board are imitated with sendMsg, while fake
 * managers supply the task data and record statistics and video requests. The game manager
 * outlives a single enter(), so its status and deal carry over when a test enters again.
 */
#include "src/app/views/match/MatchMainLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Canvas.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/views/alert/GameSetFlagAlert.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "src/app/views/alert/side/SettleFPAlertLayer.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/match/MatchRootLayer.h"
#include "src/app/views/match/MatchingLayer.h"
#include "src/app/views/root/ToastRootLayer.h"
#include "src/app/views/standins/PlaceholderAlertLayer.h"
#include "src/app/views/table/GameCountDown.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/app/views/match/MatchTestSupport.h"

namespace app::testing {
namespace {

using namespace game::GameConst;
using views::MatchMainLayer;

class MatchMainLayerTest : public ScenesTest {
 protected:
  // The base fixture comes first because the later lines work on what it sets up. The run flags
  // belong to the class and not to one screen, so they are reset here to keep one test from
  // influencing the next.
  void SetUp() override {
    ScenesTest::SetUp();
    installMatchServices(gMgr());
    managers.install();
    MatchMainLayer::resetRunFlagsForTest();
    // Record 8 asks the player to confirm resigning and record 9 warns that leaving counts as a
    // loss.
    getAlertManager().setAlertDataDict({{8, json{{"id", 8}, {"msg", "确定认输？"}}},
                                        {9, json{{"id", 9}, {"msg", "离开将判负"}}}});
  }
  // Undoes SetUp in reverse: the fakes go before the base fixture takes down what they were
  // installed on.
  void TearDown() override {
    managers.uninstall();
    ScenesTest::TearDown();
  }

  game::GameManager& gm() { return *gMgr().getGameManager(); }
  game::GameChessBoard& board() { return gm().get_game_chess_board(); }
  // Looks the layer up from the current scene on every call, so it follows a scene change. A
  // reference kept across enter() would still mean the earlier screen. The cast is dereferenced
  // directly, so the match scene must be the current one.
  MatchMainLayer& screen() {
    auto* root = dynamic_cast<views::MatchRootLayer*>(current()->getController()->getSceneRootLayer());
    return *root->getMatchMainLayer();
  }
  // Enters the match scene in a mode; with `playing` a deal in play with that action count.
  void enter(std::string_view mode, bool playing = false, int moveNum = 0) {
    // Mode and level are set before the scene is entered because the screen reads them while it is
    // being built, for instance for the room label.
    gm().setGameMode(std::string(mode));
    gm().setGameDiffcultyLevel(DIFFICULTY_LEVEL_MID);
    // The deal is made before the scene exists, so the screen is built over a match already in
    // play. Without a deal the old status stays, which is why callers that enter repeatedly may
    // have to reset it.
    if (playing) {
      if (mode == ANQI_MODE) game::GameOperator::start_anqi_game(board(), 1);
      else game::GameOperator::start_fanfanqi_game(board(), 1);
      // Set after the deal, since a new deal puts the count back to 0.
      gm().getGameData().moveNum = moveNum;
    }
    enterScene("MatchScene");
    // Moving the clock does not yet run the screen's delayed work: a ring due 0.2 s after building
    // is still idle when enter() returns and starts only with the next step().
    clock->advance(2);  // past the back key's delay
  }
  bool shown(const char* name) { return screen().findWidget(name)->isVisible(); }
  // The named widget must be a Text, as the cast result is used directly.
  std::string text(const char* name) {
    return dynamic_cast<engine::ui::Text*>(screen().findWidget(name))->getString();
  }
  // Every text shown by the toast layer.
  std::vector<std::string> toasts() {
    // Walks the layer's whole subtree, parents before children, and collects the string of each
    // label. An empty result therefore means that no label hangs under the toast layer. The walker
    // is a std::function because it has to call itself.
    std::vector<std::string> out;
    std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
      if (auto* label = dynamic_cast<engine::Label*>(&n)) out.push_back(label->getString());
      for (auto& child : n.getChildren()) walk(*child);
    };
    walk(*current()->getController()->getToastRootLayer());
    return out;
  }
  // Compares whole strings, so part of a toast's text does not match.
  bool hasToast(std::string_view text) {
    auto all = toasts();
    return std::find(all.begin(), all.end(), std::string(text)) != all.end();
  }
  // Gives null when the seat's ring is not a CountDown.
  views::CountDown* ring(int side) { return dynamic_cast<views::CountDown*>(screen().rings[side].get()); }

  views::testing::FakeMatchManagers managers;
};

TEST_F(MatchMainLayerTest, TheMainAndMatchingLayersTellTheRootLayerOnceOnScreen) {
  enter(FANFAN_MODE);
  auto* root = dynamic_cast<views::MatchRootLayer*>(current()->getController()->getSceneRootLayer());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(screen().getTarget(), root);
  ASSERT_NE(root->getMatchingLayer(), nullptr);
  EXPECT_EQ(root->getMatchingLayer()->getTarget(), root);
}

TEST_F(MatchMainLayerTest, StartUndoAndImportFollowModeAndStatusWhenBuilt) {
  struct Row {
    std::string_view mode;
    bool playing;
    bool start, revote, import;
  };
  // The flip mode shows undo both idle and playing. The hidden-piece mode swaps start and import
  // for undo once a match is in play.
  const Row rows[] = {
      {FANFAN_MODE, false, false, true, false},
      {FANFAN_MODE, true, false, true, false},
      {ANQI_MODE, false, true, false, true},
      {ANQI_MODE, true, false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.mode) + (r.playing ? " playing" : " idle"));
    // The third row is idle but follows a row that dealt. Without this reset the status left by
    // that deal would make the new screen count as playing.
    gm().setGameStatus(0);
    enter(r.mode, r.playing, r.playing ? 4 : 0);
    EXPECT_EQ(shown("btn_start"), r.start);
    EXPECT_EQ(shown("btn_revote"), r.revote);
    EXPECT_EQ(shown("btn_import"), r.import);
    EXPECT_FALSE(shown("btn_setFlag"));
    EXPECT_FALSE(shown("node_tips"));
    EXPECT_EQ(text("lab_step"), std::string("步数：") + (r.playing ? "4" : "0"));
    EXPECT_EQ(text("lab_room"), std::string(r.mode == FANFAN_MODE ? "翻翻棋" : "暗棋") + "--中级场");
  }
}

TEST_F(MatchMainLayerTest, AScreenBuiltDuringAMatchResumesTheSideToMoveAfterAFifthOfASecond) {
  enter(FANFAN_MODE, true, 12);
  EXPECT_EQ(text("lab_step"), "步数：12");
  // The deal decides who moves first, so the side is read from the board and not assumed.
  const int side = board().get_cur_side();
  EXPECT_FALSE(ring(side)->isRunning());
  // A little over the 0.2 s delay, so the resume has run.
  step(0.25);
  EXPECT_TRUE(ring(side)->isRunning());
  EXPECT_FALSE(ring(game::GameConst::other_side(side))->isRunning());

  // With no action yet the rings stay still.
  enter(FANFAN_MODE, true, 0);
  // The same wait as above, so the only difference is the count of 0, which leaves the turn
  // unresumed.
  step(0.25);
  EXPECT_FALSE(ring(NPC_SIDE)->isRunning());
  EXPECT_FALSE(ring(PLAYER_SIDE)->isRunning());
}

// What a ring draws, in design space: the least and greatest distance of its points from the
// head's centre and how far (in degrees, counter-clockwise from twelve) it reaches.
struct RingShape {
  // The nearest distance starts far beyond the screen so that the first point replaces it, and the
  // other values start at 0 so that they can only grow. If polygons is still 0 nothing was drawn,
  // and the distances mean nothing.
  float nearest = 1e9f, farthest = 0, reach = 0;
  int polygons = 0;
};
// A canvas that paints nothing and measures the filled polygons it is given. Other drawing calls
// are ignored, so a ring drawn by some other means would show up as zero polygons.
class RingCanvas final : public engine::Canvas {
 public:
  explicit RingCanvas(engine::Vec2 centre) : centre_(centre) {}
  void fillPolygon(const engine::AffineTransform& m, const engine::Vec2* p, int n, engine::Color4B) override {
    ++shape.polygons;
    for (int i = 0; i < n; ++i) {
      // Points arrive in the node's own space, so they are transformed first to be comparable with
      // the centre.
      const engine::Vec2 w = m.apply(p[i]);
      const float dx = w.x - centre_.x, dy = w.y - centre_.y;
      shape.nearest = std::min(shape.nearest, std::hypot(dx, dy));
      shape.farthest = std::max(shape.farthest, std::hypot(dx, dy));
      // Swapping the arguments and negating dx puts 0 degrees at twelve o'clock and counts
      // counter-clockwise. A point straight to the left, dx = -10 and dy = 0, gives 90, while one
      // straight to the right gives -90, which the next line turns into 270.
      float a = std::atan2(-dx, dy) * 180 / 3.14159265f;
      // The small tolerance keeps a point at twelve o'clock that rounding made slightly negative
      // from jumping to almost 360, which would report a full ring whatever its real reach.
      if (a < -1e-2f) a += 360;
      shape.reach = std::max(shape.reach, a);
    }
  }
  void fillRect(const engine::AffineTransform&, const engine::Rect&, engine::Color4B) override {}
  void strokeRect(const engine::AffineTransform&, const engine::Rect&, engine::Color4B, float) override {}
  void drawLine(const engine::AffineTransform&, engine::Vec2, engine::Vec2, engine::Color4B, float) override {}
  void drawText(const engine::AffineTransform&, const engine::Rect&, std::string_view, const engine::TextStyle&,
                engine::Color4B) override {}
  bool drawImage(const engine::AffineTransform&, const engine::Rect&, const std::string&, const engine::Rect&,
                 engine::Color4B) override {
    return true;
  }
  void pushClip(const engine::AffineTransform&, const engine::Rect&) override {}
  void popClip() override {}

  RingShape shape;

 private:
  engine::Vec2 centre_;
};

TEST_F(MatchMainLayerTest, TheRingOfTheSideToMoveIsABandAroundItsHeadThatWindsBackAsItsTimeRuns) {
  enter(FANFAN_MODE, true, 12);
  // The player's turn, whose ring runs longest.
  const int side = PLAYER_SIDE;
  views::CountDown* r = ring(side);
  // The computer may have the first turn, so this waits up to 300 steps of 0.1 s, or 30 s, for the
  // player's ring to start. The loop can also end by running out, hence the assertion below.
  for (int i = 0; i < 300 && !r->isRunning(); ++i) step(0.1);
  step(0.5);  // a little of the sweep
  ASSERT_TRUE(r->isRunning());
  engine::Node* head = screen().findWidget("game_member_head" + std::to_string(side));
  const engine::Size size = head->getContentSize();
  // The centre is taken in world space because draw() passes the head's world transform, so both
  // are measured in the same coordinates.
  const engine::Vec2 centre = head->convertToWorldSpace({size.width / 2, size.height / 2});
  auto draw = [&] {
    RingCanvas canvas(centre);
    // The ring hangs on the head, so the head's transform is handed in as its parent transform.
    r->visit(canvas, head->getNodeToWorldTransform());
    return canvas.shape;
  };
  const RingShape early = draw();
  ASSERT_GT(early.polygons, 0);
  // Around the head, not over it: the picture's edge is at 42.5.
  EXPECT_GT(early.nearest, size.width / 2);
  // With the head 85 wide, the outer edge of the band has to stay within 57.5 of the centre.
  EXPECT_LT(early.farthest, size.width / 2 + 15);
  // A full sweep of 100 percent is 360 degrees, so each percent is 3.6 degrees; 95 percent should
  // reach 342.
  EXPECT_NEAR(early.reach, r->getTimer()->getPercentage() * 3.6f, 1);
  EXPECT_GT(early.reach, 300);

  // A player's turn lasts 25 to 30 s, so 5 s take off at least 5 / 30 of the circle, or 60
  // degrees. The required drop of 30 leaves room for error.
  step(5);
  const RingShape later = draw();
  EXPECT_NEAR(later.reach, r->getTimer()->getPercentage() * 3.6f, 1);
  EXPECT_LT(later.reach, early.reach - 30) << "the band winds back towards twelve o'clock";
  // The band gets shorter but keeps its radius.
  EXPECT_NEAR(later.nearest, early.nearest, 0.5);

  // The other seat shows nothing.
  RingCanvas idle(centre);
  // The identity transform is enough here, as only the number of polygons is checked and not where
  // they lie.
  ring(game::GameConst::other_side(side))->visit(idle, engine::AffineTransform::identity());
  EXPECT_EQ(idle.shape.polygons, 0);
}

TEST_F(MatchMainLayerTest, TheSettlementReplyOpensTheDialogASecondLaterOnlyForAFinishedMatch) {
  struct Row {
    int code;
    int reason;
    bool dialog;
  };
  // The dialog needs code 200 and a reason other than -2. A negative reason alone does not stop
  // it, as -3 shows.
  const Row rows[] = {{200, 1, true}, {200, -3, true}, {200, -2, false}, {110, 1, false}, {300, 1, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE("code " + std::to_string(r.code) + " reason " + std::to_string(r.reason));
    enter(ANQI_MODE, true, 30);
    // Lets the turn resume first, so that the rings have something to stop when the reply arrives.
    step(0.3);
    sendMsg("responseCompleteMatch", {{"code", r.code}, {"data", {{"result", -1}, {"reason", r.reason}}}});
    // The undo button goes as soon as an accepted reply arrives, a second before the dialog, and a
    // refused reply leaves it in place.
    EXPECT_EQ(shown("btn_revote"), !r.dialog);
    // 0.95 s and then 0.1 s more bracket the one-second delay: no dialog just before it, the
    // dialog just after.
    step(0.95);
    EXPECT_EQ(alerts()->getAlertCount(), 0);
    step(0.1);
    EXPECT_EQ(alerts()->getAlertCount(), r.dialog ? 1 : 0);
    EXPECT_EQ(shown("btn_start"), r.dialog);
    EXPECT_EQ(board().get_game_state() == STOP_ROUND, r.dialog);
    if (r.dialog) {
      EXPECT_FALSE(ring(NPC_SIDE)->isRunning());
      EXPECT_FALSE(ring(PLAYER_SIDE)->isRunning());
      EXPECT_EQ(alerts()->getAlertArr().front()->getTarget(), &screen());
    }
    // Clears the dialog and gives it time to go, so that the next row counts its alerts from zero.
    alerts()->popAllAlertLayer(true);
    step(0.5);
  }
}

TEST_F(MatchMainLayerTest, AnEndgameSettlementOpensTheLevelResultWhoseButtonsEnterTheLevelAgainOrTheNext) {
  // Registers the real side dialogs, because the test needs the level result's own class to press
  // its buttons.
  views::registerSideDialogViews();
  enter(FANFAN_MODE, true, 30);
  step(0.3);
  // The screen was entered in the flip mode, so it is the reply's gameMode and gqIdx that select
  // the level result and give the screen its level.
  sendMsg("responseCompleteMatch",
          {{"code", 200}, {"data", {{"result", -1}, {"reason", 1}, {"gameMode", 9}, {"gqIdx", 4}, {"videoCount", 0}}}});
  step(1.05);
  ASSERT_EQ(alerts()->getAlertCount(), 1);
  auto* result = dynamic_cast<views::SettleFPAlertLayer*>(alerts()->getAlertArr().front());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getTarget(), &screen());
  EXPECT_EQ(screen().getFinalPhaseLevel(), 4);
  EXPECT_TRUE(shown("btn_start"));
  EXPECT_EQ(board().get_game_state(), STOP_ROUND);

  // Taking the count first lets the check below prove that one press enters exactly one scene.
  const size_t before = entered.size();
  result->restartOnClicked();
  step(0.1);
  ASSERT_EQ(entered.size(), before + 1);
  EXPECT_EQ(entered.back(), "MatchScene");
  EXPECT_EQ(enteredArgs.back(), (json{{"gameMode", 9}, {"gqIdx", 4}}));
  // The new screen knows its level; its next level is one further.
  EXPECT_EQ(screen().getFinalPhaseLevel(), 4);
  screen().didNextFinalPhase();
  step(0.1);
  EXPECT_EQ(enteredArgs.back(), (json{{"gameMode", 9}, {"gqIdx", 5}}));
}

// The colour titles fly in from far off, four times their size, and settle in a second; in
// the hidden-piece mode they wait for the overlay first.
TEST_F(MatchMainLayerTest, TheColourTitlesFlyInAtOnceInTheFlipModeAndAfterTheOverlayWithHiddenPieces) {
  for (std::string_view mode : {FANFAN_MODE, ANQI_MODE}) {
    SCOPED_TRACE(std::string(mode));
    // With a count of 0 no turn is resumed, so the titles are what moves here.
    enter(mode, true, 0);
    step(0.3);
    engine::Node* titles[2] = {screen().findWidget("game_member_title1"), screen().findWidget("game_member_title2")};
    ASSERT_TRUE(titles[0] && titles[1]);
    // The resting places are noted before the flight starts, since the titles must come back to
    // exactly these.
    const engine::Vec2 home[2] = {titles[0]->getPosition(), titles[1]->getPosition()};
    const engine::Size size[2] = {titles[0]->getContentSize(), titles[1]->getContentSize()};
    // At rest the titles stand at their own size, which the flight ends at.
    EXPECT_FLOAT_EQ(titles[0]->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(titles[1]->getScale(), 1.0f);
    // The far-off points where the flight begins, one for each title.
    const engine::Vec2 from[2] = {{195, -305}, {200, 490}};
    const double wait = mode == ANQI_MODE ? MATCHINGN_WAIT_TIME : 0;
    screen().playColorAct();
    if (wait > 0) {
      step(wait - 0.1);
      EXPECT_EQ(titles[0]->getScale(), 1.0f) << "still waiting";
      step(0.1);
    }
    // One short frame into the flight the scale is still close to 4 and the titles are within 20
    // units of their starting points.
    step(0.01);
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(titles[i]->isVisible());
      EXPECT_GT(titles[i]->getScale(), 3.8f);  // a frame into the flight
      EXPECT_NEAR(titles[i]->getPosition().x, from[i].x, 20);
      EXPECT_NEAR(titles[i]->getPosition().y, from[i].y, 20);
    }
    step(1.0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(titles[i]->getScale(), 1.0f);
      // The titles grow and shrink through their scale, so the content size must be the same after
      // the flight.
      EXPECT_EQ(titles[i]->getContentSize().width, size[i].width);
      EXPECT_NEAR(titles[i]->getPosition().x, home[i].x, 0.01);
      EXPECT_NEAR(titles[i]->getPosition().y, home[i].y, 0.01);
    }
  }
}

// The seats: the player's from the record at once, the opponent's from the opening reply's
// record at the refresh 1.5 s after it.
TEST_F(MatchMainLayerTest, TheSeatsShowThePlayerAndTheOpponentOfTheOpeningReply) {
  auto head = [&](const char* name) {
    return dynamic_cast<engine::ui::ImageView*>(screen().findWidget(name))->getRenderFile();
  };
  enter(FANFAN_MODE);
  EXPECT_EQ(head("game_member_head2"), "icon_head_3.png");
  EXPECT_EQ(text("game_member_name2"), "[列兵]");
  // The name shown before any opponent is known is kept, so that the check at 1.4 s can tell that
  // the seat has not been refreshed early.
  const std::string before = text("game_member_name1");
  sendMsg("responseOpenMatch",
          {{"code", 200},
           {"data", {{"robot_data", {{"name", "老练的司令"}, {"level", 5}, {"headId", 4}, {"dw", 2}, {"exp", 700}}}}}});
  EXPECT_EQ(gm().getGameStatus(), 1) << "dealt under the overlay";
  // 1.4 s and then 0.2 s more bracket the refresh at 1.5 s.
  step(1.4);
  EXPECT_EQ(text("game_member_name1"), before);
  step(0.2);
  EXPECT_EQ(head("game_member_head1"), "icon_head_4.png");
  // The seat shows a rank in brackets and not the name sent in the reply.
  EXPECT_EQ(text("game_member_name1"), "[中士]");
}

TEST_F(MatchMainLayerTest, ResignNeedsTwentyActionsAndAMatchStillBeingPlayed) {
  // One action short of the limit, so resigning is refused with a toast and the panel stays open.
  enter(FANFAN_MODE, true, 19);
  screen().moreOnClicked();
  ASSERT_TRUE(screen().isMorePanelShown());
  screen().dropOnClicked();
  EXPECT_TRUE(hasToast(MatchMainLayer::kNoDropToast));
  EXPECT_TRUE(screen().isMorePanelShown());
  EXPECT_EQ(alerts()->getAlertCount(), 0);

  // The limit is inclusive: at exactly 20 the panel closes and the confirmation opens.
  gm().getGameData().moveNum = 20;
  screen().dropOnClicked();
  EXPECT_FALSE(screen().isMorePanelShown());
  EXPECT_NE(alerts()->getAlertLayerWithId(AlertId::kDropLoseConfirm), nullptr);
  alerts()->popAllAlertLayer(true);
  step(0.5);

  // Ended, not settled: only the panel closes.
  gm().setGameStatus(2);
  screen().moreOnClicked();
  screen().dropOnClicked();
  EXPECT_FALSE(screen().isMorePanelShown());
  EXPECT_EQ(alerts()->getAlertCount(), 0);
  // The statistic counts taps and not resignations: the refused tap, the accepted one and the one
  // after the end are all in it.
  EXPECT_EQ(managers.stats, (std::vector<std::string>{"match:认输", "match:认输", "match:认输"}));
}

TEST_F(MatchMainLayerTest, LeavingAsksDuringPlayAndOtherwiseGoesStraightToTheLobby) {
  enter(FANFAN_MODE, true, 5);
  screen().returnOnClicked();
  EXPECT_NE(alerts()->getAlertLayerWithId(AlertId::kLeaveLoseTable), nullptr);
  alerts()->popAllAlertLayer(true);
  step(0.5);

  // With this status no match is in play, so leaving has nothing to lose and asks nothing.
  gm().setGameStatus(3);
  // Forgets the entry into the match scene, leaving the lobby as the one expected entry.
  entered.clear();
  screen().returnOnClicked();
  EXPECT_EQ(gm().getGameStatus(), 0);
  EXPECT_EQ(entered, std::vector<std::string>{"LobbyScene"});
}

TEST_F(MatchMainLayerTest, UndoRefusalsUseTheTipBubbleAndNothingHappensOnceEnded) {
  // Two actions are too few for an undo, so the first refusal is about the count.
  enter(FANFAN_MODE, true, 2);
  screen().revoteOnClicked();
  EXPECT_TRUE(shown("node_tips"));
  EXPECT_EQ(text("lab_tips"), MatchMainLayer::kNoRevoteYet);
  step(2.0);

  // Five actions are enough, which leaves the player's own turn as the reason for the second
  // refusal.
  gm().getGameData().moveNum = 5;
  while (board().get_cur_side() != PLAYER_SIDE) board().next_side();
  screen().revoteOnClicked();
  EXPECT_EQ(text("lab_tips"), MatchMainLayer::kNoRevoteOwnTurn);

  // Handing the turn to the computer removes that reason too, so only the ended status can stop
  // the undo now. An undo is paid for with a video, so an empty video list shows that none was
  // started.
  board().next_side();
  gm().setGameStatus(2);
  screen().revoteOnClicked();
  EXPECT_TRUE(managers.videos.empty());
}

// Play ended by the rules and the settlement still on its way (status 1): the controls that
// would change the match do nothing, and the turn machinery stays still.
TEST_F(MatchMainLayerTest, BetweenTheEndOfPlayAndTheDialogResignDrawUndoAndRestoreAreRefused) {
  // Forty actions are past the limits for resigning and undoing, so a refusal below can only come
  // from the end of play.
  enter(FANFAN_MODE, true, 40);
  while (board().get_cur_side() != NPC_SIDE) board().next_side();
  // Records the computer's turn, which restore_next would start again if play had not ended.
  board().set_next_data(NPC_SIDE);
  board().set_play_ended(true);
  game::GameUi::pause_next();
  ASSERT_EQ(gm().getGameStatus(), 1);
  ASSERT_TRUE(screen().isPlayEnded());
  const size_t settled = gm().getSettleHis().size();

  screen().moreOnClicked();
  screen().dropOnClicked();
  screen().moreOnClicked();
  screen().drawOnClicked();
  screen().revoteOnClicked();
  game::GameUi::restore_next(true);
  // Longer than the computer's wait of about 3 s at a count above 20, so a turn started by mistake
  // would show as a move or a pending timer.
  step(4);
  EXPECT_EQ(alerts()->getAlertCount(), 0) << "no resignation alert";
  EXPECT_TRUE(toasts().empty()) << "no draw answer";
  EXPECT_FALSE(shown("node_tips")) << "no undo tip";
  EXPECT_TRUE(managers.videos.empty()) << "no undo video";
  EXPECT_EQ(gm().getSettleHis().size(), settled);
  EXPECT_FALSE(ring(NPC_SIDE)->isRunning());
  EXPECT_FALSE(ring(PLAYER_SIDE)->isRunning());
  EXPECT_EQ(game::GameUi::pending_ai_timer(), 0u);
  EXPECT_EQ(screen().getMoveNum(), 40);
}

TEST_F(MatchMainLayerTest, TheUndoVideoPausesTheBoardAndEveryWayItFailsResumesIt) {
  // Five actions and the computer's turn meet both conditions for an undo, so each row gets as far
  // as asking for the video.
  enter(FANFAN_MODE, true, 5);
  while (board().get_cur_side() != NPC_SIDE) board().next_side();
  board().set_next_data(NPC_SIDE);
  auto* undo = dynamic_cast<engine::ui::Button*>(screen().findWidget("btn_revote"));
  struct Row {
    const char* name;
    const char* message;  // "" when no ad message follows
    json payload;
    bool answers;
  };
  // The first two rows fail through a message that arrives after the request, one when the video
  // is closed before its end and one when it cannot be shown. In the last row no message follows,
  // so the board must already be running again when the click returns.
  const Row rows[] = {
      {"closed early", "event_mgr_ad_closed", {{"code", 0}, {"positionId", 105}, {"adPlayEnd", false}}, true},
      {"not ready", "event_mgr_ad_showed", {{"code", 501}, {"positionId", 105}}, true},
      {"no network", "", nullptr, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    managers.videoAnswers = r.answers;
    managers.videos.clear();
    screen().revoteOnClicked();
    ASSERT_EQ(managers.videos.size(), 1u);
    EXPECT_EQ(managers.videos[0].first, 105);
    if (*r.message) {
      // While the video is pending the button is locked and the computer's ring stands still, so
      // the position cannot change under the undo.
      EXPECT_FALSE(undo->isEnabled());
      EXPECT_FALSE(ring(NPC_SIDE)->isRunning());
      sendMsg(r.message, r.payload);
    }
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(ring(NPC_SIDE)->isRunning());
    // A failed video takes nothing back, so the count is still 5.
    EXPECT_EQ(screen().getMoveNum(), 5);
    // Shorter than the computer's half-second wait at a low count. A longer step could let it
    // move, after which the turn would be the player's and the next row's undo would be refused.
    step(0.3);
  }
}

TEST_F(MatchMainLayerTest, TheMatchCountRedPacketShowsItsProgressAndSendsItsReadyStatisticOnce) {
  struct Row {
    int progress, most, status;
    const char* value;
    float percent;
    bool tip, ready;
  };
  // Progress is capped at the maximum, so 7 of 5 shows as 5/5, and 2 of 5 fills the bar to 40
  // percent. Status 2 keeps the bar full but is neither ready nor short of matches, so tip and
  // light are both off.
  const Row rows[] = {
      {7, 5, 0, "5/5", 100, false, true},
      {2, 5, 0, "2/5", 40, true, false},
      {5, 5, 2, "5/5", 100, false, false},
      {0, 0, 0, "0/0", 100, false, true},  // a zero maximum shows full
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    managers.daily = json{{"group", 3}, {"progress", r.progress}, {"maxProgress", r.most}, {"status", r.status}};
    managers.stats.clear();
    // Entering again builds a new screen from the row's task data.
    enter(FANFAN_MODE);
    auto* round = screen().findWidget("btn_rdround");
    EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*round, "Text_value")->getString(), r.value);
    EXPECT_FLOAT_EQ(ex::findViewByName<engine::ui::LoadingBar>(*round, "LoadingBar_ce")->getPercent(), r.percent);
    EXPECT_EQ(ex::findViewByName(*round, "Image_tips")->isVisible(), r.tip);
    EXPECT_EQ(ex::findViewByName(*round, "Image_tvb")->isVisible(), r.ready);
    EXPECT_EQ(ex::findViewByName(*round, "icon_djhb_light")->isVisible(), r.ready);
    if (r.tip) {
      // The tip counts what is missing: 5 - 2 = 3 more matches.
      EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*round, "Text_desc")->getString(), "再玩3局可领红包");
    }
    // Two further refreshes must not send the ready statistic again. The first and last rows each
    // expect one, so a new screen does send it anew.
    screen().reloadRedPoints();
    sendMsg("event_daily_task_increased", {});
    const auto readyStats = std::count(managers.stats.begin(), managers.stats.end(), std::string("rmb:90_3;1"));
    EXPECT_EQ(readyStats, r.ready ? 1 : 0);
  }
  // Taps on a packet not earned yet and on one used up.
  managers.daily = json{{"group", 3}, {"progress", 2}, {"maxProgress", 5}, {"status", 0}};
  // The tap handler reads the task data afresh, so the three cases below need no new screen.
  screen().roundTaskOnClicked();
  EXPECT_TRUE(hasToast(MatchMainLayer::kRoundTooFew));
  managers.daily = json{{"group", 3}, {"progress", 5}, {"maxProgress", 5}, {"status", 2}};
  screen().roundTaskOnClicked();
  EXPECT_TRUE(hasToast(MatchMainLayer::kRoundUsedUp));
  EXPECT_TRUE(managers.videos.empty());
  managers.daily = json{{"group", 3}, {"progress", 5}, {"maxProgress", 5}, {"status", 0}};
  screen().roundTaskOnClicked();
  ASSERT_EQ(managers.videos.size(), 1u);
  EXPECT_EQ(managers.videos[0].first, 90);
  // The packet stays locked while its video is pending, and the closing message for the same
  // position, 90, unlocks it.
  EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(screen().findWidget("btn_rdround"))->isEnabled());
  sendMsg("event_mgr_ad_closed", {{"code", 200}, {"positionId", 90}, {"adPlayEnd", true}});
  EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(screen().findWidget("btn_rdround"))->isEnabled());
}

// The screen's other controls, tapped where they stand: the dialog each opens, and its statistic.
TEST_F(MatchMainLayerTest, CashOutTasksSettingsAndImportOpenTheirDialogsWhenTapped) {
  // Names the single open dialog, and gives the number of alerts instead when there is not exactly
  // one, so that a failed comparison explains itself. A placeholder is named by its view, with the
  // id it was opened with added: a task dialog opened with id 43 becomes
  // "alert.TaskAlertLayer#43".
  auto opened = [&]() -> std::string {
    if (alerts()->getAlertCount() != 1) return "<" + std::to_string(alerts()->getAlertCount()) + " alerts>";
    auto* alert = alerts()->getAlertArr().front();
    auto* standin = dynamic_cast<views::PlaceholderAlertLayer*>(alert);
    std::string name = standin ? standin->getViewName() : std::string(alert->getClassName());
    if (standin && standin->getArgs().is_object() && standin->getArgs().contains("id"))
      name += "#" + standin->getArgs()["id"].dump();
    return name;
  };
  // Taps the middle of the widget through the normal touch path, so something lying over it would
  // be noticed. The assertions leave only this lambda, and the test itself goes on.
  auto tapWidget = [&](const char* name) {
    auto* node = screen().findWidget(name);
    ASSERT_NE(node, nullptr) << name;
    ASSERT_TRUE(node->isVisible()) << name;
    const engine::Size size = node->getContentSize();
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    step(0.05);
  };
  struct Row {
    const char* widget;
    bool viaMore;
    const char* view;
    const char* stat;  // "" for none
  };
  const Row rows[] = {
      {"btn_cashout", false, "alert.HongzuanAlertLayer", "scene:提现;0;1"},
      {"img_rmb", false, "alert.HongzuanAlertLayer", "scene:提现;0;1"},
      {"btn_match_task", false, "alert.TaskAlertLayer#43", ""},
      {"btn_daily_task", false, "alert.TaskAlertLayer#40", "scene:每日任务;1;1"},
      {"btn_setting", true, "alert.SettingAlertLayer", "match:设置"},
  };
  managers.dailyUnread = 1;
  enter(FANFAN_MODE, true, 10);
  step(0.3);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.widget);
    managers.stats.clear();
    // The settings button sits in the more panel, which has to be open before it can be tapped.
    if (r.viaMore) {
      tapWidget("btn_more");
      step(0.3);
    }
    tapWidget(r.widget);
    EXPECT_EQ(opened(), r.view);
    EXPECT_EQ(managers.stats, *r.stat ? std::vector<std::string>{r.stat} : std::vector<std::string>{});
    EXPECT_FALSE(screen().isMorePanelShown());
    alerts()->popAllAlertLayer(true);
    step(0.5);
  }

  // The deployment import stands only on an idle hidden-piece screen; its choice lays the board.
  alerts()->popAllAlertLayer(true);
  // Takes the match left by the earlier entry out of play, since the import button is hidden
  // during one.
  gm().setGameStatus(3);
  enter(ANQI_MODE);
  step(0.3);
  tapWidget("btn_import");
  EXPECT_EQ(opened(), "alert.ImportMapAlertLayer");
}

TEST_F(MatchMainLayerTest, RedPointsAndTheBalanceFollowTheManagers) {
  managers.matchUnread = 1;
  managers.dailyUnread = 0;
  enter(FANFAN_MODE);
  EXPECT_TRUE(ex::findViewByName(*screen().findWidget("btn_match_task"), "icon_djhb_light")->isVisible());
  EXPECT_FALSE(ex::findViewByName(*screen().findWidget("btn_daily_task"), "icon_redpoint")->isVisible());
  managers.dailyUnread = 2;
  managers.user["amount"] = 250;
  // The managers were changed after the screen was built, so the new red point and balance can
  // only come from the refresh that this reply sets off.
  sendMsg("responseRecvTaskRw", {{"code", 200}});
  EXPECT_TRUE(ex::findViewByName(*screen().findWidget("btn_daily_task"), "icon_redpoint")->isVisible());
  auto labels = toasts();  // not the toast layer: the balance is on the screen
  bool balance = false;
  // Looks for the balance by its text in the whole screen. The stored amount is in hundredths, so
  // 250 shows as 2.50.
  std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
    if (auto* label = dynamic_cast<engine::Label*>(&n); label && label->getString() == "2.50元") balance = true;
    for (auto& child : n.getChildren()) walk(*child);
  };
  walk(screen());
  EXPECT_TRUE(balance);
}

TEST_F(MatchMainLayerTest, TheBackKeyAndStrayTouchesOpenAndCloseTheMorePanel) {
  enter(FANFAN_MODE, true, 3);
  auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
  // Sends a full key press, down and up, and then a frame for the screen to react.
  auto back = [&] {
    dispatcher.dispatchKey(engine::KeyCode::Back, true);
    dispatcher.dispatchKey(engine::KeyCode::Back, false);
    step(0.02);
  };
  back();
  EXPECT_TRUE(screen().isMorePanelShown());
  EXPECT_TRUE(shown("pnl_more"));
  back();
  EXPECT_FALSE(screen().isMorePanelShown());
  back();
  ASSERT_TRUE(screen().isMorePanelShown());
  // Resign and draw take taps only while a match is in play.
  EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(screen().findWidget("btn_drop"))->isTouchEnabled());
  tap({5, 5});  // a corner where no control is
  EXPECT_FALSE(screen().isMorePanelShown());
  // The back key worked the panel and did not leave for another scene.
  EXPECT_TRUE(entered.size() <= 1);
}

TEST_F(MatchMainLayerTest, GuessMarksGoOnTheChosenComputerPiece) {
  enter(ANQI_MODE, true, 4);
  // A computer piece on the top half.
  int key = 0;
  // Finds the first occupied cell in rows 1 to 6. A key is row * 100 + column, so row 2, column 3
  // is 203, and 0 can serve as "none found" because rows start at 1.
  for (int row = 1; row <= 6 && !key; ++row)
    for (int col = 1; col <= 5 && !key; ++col)
      if (board().get_game_chess_by_grid(col, row)) key = row * 100 + col;
  ASSERT_NE(key, 0);
  sendMsg("anqi_choose_backface_chess", {{"col", key % 100}, {"row", key / 100}});
  EXPECT_TRUE(shown("btn_setFlag"));
  EXPECT_EQ(screen().getFlagCell(), key);
  // A click on the board hides the button but must not forget the chosen cell, because the marking
  // message that follows carries only a piece type.
  sendMsg("anqi_try_click_chessboard", {});
  EXPECT_FALSE(shown("btn_setFlag"));
  sendMsg("anqi_set_npc_flag", {{"chess_type", SILING}});
  const std::string mark = game::GameOperator::get_chess_flag_image(SILING, board().get_npc_color());
  // The mark is kept on the piece as well as on the cell's picture, so the two have to agree.
  EXPECT_EQ(board().get_game_chess_by_grid(key % 100, key / 100)->get_image(), mark);
  EXPECT_EQ(screen().get_chessboard_widget(key)->getRenderFile(), mark);
  // Type 0 removes the mark, which brings the face-down picture back.
  sendMsg("anqi_set_npc_flag", {{"chess_type", 0}});
  EXPECT_EQ(screen().get_chessboard_widget(key)->getRenderFile(), "unknow.png");
}

// The whole road through taps: a computer piece tapped on the player's turn offers the set-flag
// button over it, the button opens the dialog, a kind marks the piece, closing changes nothing
// and clearing puts the cleared picture on it; the player's own piece offers no button.
TEST_F(MatchMainLayerTest, AGuessMarkIsSetAndClearedOnTheBoardThroughTaps) {
  // Registers the real match dialogs, so that tapping the button opens a GameSetFlagAlert with
  // kinds to press.
  views::registerMatchDialogViews();
  enter(ANQI_MODE, true, 4);
  // A fresh screen resumes its turn only after a delay, so this steps until the player's ring
  // runs, for 30 s at most.
  for (int i = 0; i < 300 && !ring(PLAYER_SIDE)->isRunning(); ++i) step(0.1);
  ASSERT_EQ(board().get_cur_side(), PLAYER_SIDE);
  const int npc = board().get_npc_color();
  // Returns the key of the first piece, from the top row down, that is the computer's or, with
  // false, the player's. Comparing the colour test with the flag serves both cases, and 0 means
  // that there is none.
  auto firstOf = [&](bool computers) {
    for (int row = 1; row <= 12; ++row)
      for (int col = 1; col <= 5; ++col)
        if (const auto* c = board().get_game_chess_by_grid(col, row);
            c && (game::GameOperator::check_chess_color(c->get_chess_id()) == npc) == computers)
          return row * 100 + col;
    return 0;
  };
  const int key = firstOf(true), own = firstOf(false);
  ASSERT_NE(key, 0);
  ASSERT_NE(own, 0);
  auto centre = [](engine::Node& n) {
    const engine::Size size = n.getContentSize();
    return n.convertToWorldSpace({size.width / 2, size.height / 2});
  };
  auto tapOn = [&](engine::Node& n) {
    tap(centre(n));
    step(0.3);  // past the cell's click lock
  };
  // Null when no set-flag dialog is open, which is how the steps below tell that it closed.
  auto dialog = [&]() -> views::GameSetFlagAlert* {
    for (auto* alert : alerts()->getAlertArr())
      if (auto* d = dynamic_cast<views::GameSetFlagAlert*>(alert)) return d;
    return nullptr;
  };
  engine::Node& cell = *screen().get_chessboard_widget(key);
  engine::Node& button = *screen().findWidget("btn_setFlag");
  // Repeats the opening taps for each of the three rounds. The button must lie centred on the
  // tapped cell and vanish once pressed, so each round has to start from the cell again.
  auto openDialog = [&] {
    tapOn(cell);
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(screen().getFlagCell(), key);
    EXPECT_NEAR(centre(button).x, centre(cell).x, 1);
    EXPECT_NEAR(centre(button).y, centre(cell).y, 1);
    tapOn(button);
    EXPECT_FALSE(button.isVisible());
    return dialog();
  };
  const std::string commander = game::GameOperator::get_chess_flag_image(SILING, npc);

  views::GameSetFlagAlert* d = openDialog();
  ASSERT_NE(d, nullptr);
  tapOn(*d->getKindButton(SILING));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(screen().get_chessboard_widget(key)->getRenderFile(), commander);
  EXPECT_EQ(board().get_game_chess_by_grid(key % 100, key / 100)->get_image(), commander);

  // Closed without a choice: the mark stays.
  d = openDialog();
  ASSERT_NE(d, nullptr);
  tapOn(*ex::findViewByName(*d->getLayout(), "btn_close"));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(button.isVisible());
  EXPECT_EQ(screen().get_chessboard_widget(key)->getRenderFile(), commander);

  d = openDialog();
  ASSERT_NE(d, nullptr);
  tapOn(*ex::findViewByName(*d->getLayout(), "btn_clear"));
  // Clearing shows the screen's own cleared picture and not the mark chosen before.
  EXPECT_EQ(screen().get_chessboard_widget(key)->getRenderFile(), std::string(MatchMainLayer::kClearedMark));

  tapOn(*screen().get_chessboard_widget(own));
  EXPECT_FALSE(button.isVisible()) << "the player's own piece offers no mark";
  EXPECT_EQ(screen().getMoveNum(), 4) << "no tap made an action";
}

}  // namespace
}  // namespace app::testing
