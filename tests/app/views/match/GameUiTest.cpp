// The board view on the match layout: the cells it builds, what taps on them play, the move
// animation on the stepped clock, the capture sounds, the turn timers and the end of play.
#include "tests/app/views/match/GameUiTestSupport.h"

#include <algorithm>

namespace game::GameUi::testing {
namespace {

using game::testing::Placed;

constexpr int kRedFlag = JUNQI1_1, kBlueFlag = JUNQI2_1;

// Both flags in their headquarters and a computer's platoon leader that can always step (one
// road cell at a time, far from the player's pieces).
std::vector<Placed> withFlags(std::vector<Placed> pieces) {
  pieces.push_back({2, 12, kRedFlag});
  pieces.push_back({2, 1, kBlueFlag});
  pieces.push_back({4, 1, PAIZHANG2_1});
  return pieces;
}

TEST_F(GameUiTest, CellsSitWhereTheBoardPutsThemAndShowTheDeal) {
  GameOperator::start_fanfanqi_game(board(), 1);
  engine::Node* boardPicture = screen->findViewByName("img_qipan");
  ASSERT_NE(boardPicture, nullptr);
  const engine::Vec2 at = boardPicture->getPosition();
  EXPECT_EQ(screen->cells.size(), 60u);
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 5; ++c) {
      SCOPED_TRACE(::testing::Message() << "row " << r << " col " << c);
      engine::ui::ImageView* w = cell(c, r);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->getName(), "grid_" + std::to_string(r) + "_" + std::to_string(c));
      EXPECT_EQ(w->getParent(), screen->findViewByName("pnl_game"));
      const float y = at.y + 314 - 51 * (r - 1) - (r <= 6 ? 6 : 33);
      EXPECT_EQ(w->getPosition(), (engine::Vec2{at.x - 204 + 104 * (c - 1) - 1, y}));
      EXPECT_EQ(w->getContentSize(), (engine::Size{kCellWidth, kCellHeight}));
      // A flip-mode deal is all face down; the camps stay empty.
      EXPECT_EQ(picture(c, r), std::string(board().get_game_chess_by_grid(c, r) ? UNKNOWN_IMAGE : EMPTY_IMAGE));
      EXPECT_EQ(screen->get_chessboard_choose_widget(r * 100 + c)->getPosition(), (engine::Vec2{41, 24.5f}));
      EXPECT_FALSE(sign(c, r)->isVisible());
      EXPECT_EQ(arrow(c, r)->getPosition(), (engine::Vec2{41.5f, 21.5f}));
      EXPECT_EQ(screen->get_chessboard_hongbao_widget(r * 100 + c)->getPosition(), (engine::Vec2{80, 39}));
    }
  EXPECT_EQ(ringFrames, (std::vector<std::string>{"table_head_bg.png", "table_head_bg.png"}));
  for (int side : {NPC_SIDE, PLAYER_SIDE}) {
    ASSERT_NE(ring(side), nullptr);
    EXPECT_EQ(ring(side)->getPosition(), (engine::Vec2{42.5f, 42.5f}));
    EXPECT_EQ(ring(side)->getParent(), screen->findViewByName("game_member_head" + std::to_string(side)));
  }
  // Before the colours are decided the side panels are hidden; the opening tip waits.
  EXPECT_FALSE(screen->findViewByName("fight_small_bg1")->isVisible());
  EXPECT_EQ(moveNum(), 0);
}

TEST_F(GameUiTest, MoveNumCountsFlipsAndMovesAndUndoTakesOneBack) {
  place(withFlags({{1, 11, LVZHANG1_1}, {4, 9, PAIZHANG1_1, 0}, {5, 12, GONGBING1_1}}));
  EXPECT_EQ(moveNum(), 0);
  tapCell(4, 9);  // a flip
  EXPECT_EQ(moveNum(), 1);
  EXPECT_EQ(picture(4, 9), "qz_paizhang_1.png");
  step(0.6);  // the computer answers at 0.5 s
  EXPECT_EQ(moveNum(), 2);
  step(0.5);
  ASSERT_EQ(board().get_cur_side(), PLAYER_SIDE);
  tapCell(1, 11);
  tapCell(1, 8);  // a run of three cells is one action
  EXPECT_EQ(moveNum(), 3);
  step(0.45);
  ASSERT_EQ(board().get_cur_side(), NPC_SIDE);
  pause_next();
  EXPECT_EQ(regret_last_action(*screen), RegretResult::Done);
  EXPECT_EQ(moveNum(), 2);
  EXPECT_EQ(screen->regrets, 1);
  EXPECT_EQ(picture(1, 11), "qz_lvzhang_1.png");
  EXPECT_EQ(picture(1, 8), std::string(EMPTY_IMAGE));
  EXPECT_EQ(board().get_cur_side(), PLAYER_SIDE);
  GameOperator::start_fanfanqi_game(board(), 1);  // a new deal
  EXPECT_EQ(moveNum(), 0);
  EXPECT_GE(screen->labelRefreshes, 5);
}

TEST_F(GameUiTest, AMoveStepsOneCellAFifthOfASecondWithSignsAndArrows) {
  place(withFlags({{1, 11, LVZHANG1_1}, {3, 9, TUANZHANG1_1}}));
  const double t0 = engine::Director::getInstance().getTotalTime();
  tapCell(1, 11);
  tapCell(1, 8);
  // Lifted at once; the piece walks (1,10), (1,9), (1,8).
  EXPECT_EQ(picture(1, 11), std::string(EMPTY_IMAGE));
  EXPECT_EQ(picture(1, 10), "qz_lvzhang_1.png");
  EXPECT_TRUE(board().get_moving_chess().has_value());
  step(0.21);
  EXPECT_EQ(picture(1, 10), std::string(EMPTY_IMAGE));
  EXPECT_EQ(picture(1, 9), "qz_lvzhang_1.png");
  EXPECT_TRUE(board().get_moving_chess().has_value()) << "not resolved before 0.4 s";
  step(0.21);
  EXPECT_FALSE(board().get_moving_chess().has_value());
  EXPECT_EQ(board().get_game_chess_by_grid(1, 8)->get_chess_id(), LVZHANG1_1);
  ASSERT_EQ(sounds.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sounds[i].name, "luozi");
    EXPECT_NEAR(sounds[i].at - t0, 0.2 * static_cast<double>(i), 1.0 / 30 + 1e-6);
  }
  // Signs with arrows up the railway on the source and the first two path cells, none on the
  // target's sign.
  for (auto [c, r] : std::initializer_list<std::pair<int, int>>{{1, 11}, {1, 10}, {1, 9}}) {
    EXPECT_TRUE(sign(c, r)->isVisible());
    EXPECT_EQ(sign(c, r)->getRenderFile(), "qp_move_sign_red.png");
    EXPECT_TRUE(arrow(c, r)->isVisible());
    EXPECT_EQ(arrow(c, r)->getRotation(), 270);
  }
  EXPECT_TRUE(sign(1, 8)->isVisible());
  EXPECT_FALSE(arrow(1, 8)->isVisible());

  // The computer answers; its trail stays when the player's next move hides the player's own.
  step(0.6);
  ASSERT_EQ(board().get_cur_side(), PLAYER_SIDE);
  const std::vector<int> npcTrail = board().get_last_move_data(BLUE_COLOR);
  ASSERT_FALSE(npcTrail.empty());
  tapCell(3, 9);
  tapCell(2, 10);  // from a camp down to the left
  EXPECT_EQ(arrow(3, 9)->getRotation(), 135);
  for (int key : {1101, 1001, 901, 801}) EXPECT_FALSE(screen->get_chessboard_sign_widget(key)->isVisible()) << key;
  for (int key : npcTrail) EXPECT_TRUE(screen->get_chessboard_sign_widget(key)->isVisible()) << key;
}

TEST_F(GameUiTest, CaptureSoundsFollowWhatFell) {
  struct Case {
    const char* what;
    std::string_view mode;
    int attacker, defender;
    std::vector<Placed> more;
    bool npcAttacks;
    std::vector<std::string> sounds;  // after the step's "luozi"
    std::string target;               // the target cell's picture after the move
    bool flagUp = false;              // the computer's flag turned face up
  };
  const Case cases[] = {
      {"an ordinary capture", FANFAN_MODE, SILING1_1, JUNZHANG2_1, {}, false, {"chizi"}, "qz_siling_1.png"},
      {"a bomb and a piece", FANFAN_MODE, ZHADAN1_1, SHIZHANG2_1, {}, false, {"bomb"}, std::string(EMPTY_IMAGE)},
      {"commanders trade", FANFAN_MODE, SILING1_1, SILING2_1, {}, false, {"silingsiwang"}, std::string(EMPTY_IMAGE)},
      {"a refused attack shows the hidden defender again", ANQI_MODE, JUNZHANG1_1, SILING2_1, {}, false, {},
       std::string(UNKNOWN_IMAGE)},
      {"the player's engineer digs the computer's mine", FANFAN_MODE, GONGBING1_1, DILEI2_1, {}, false, {},
       "qz_gongbing_1.png"},
      {"a bomb on the computer's mine", FANFAN_MODE, ZHADAN1_1, DILEI2_1, {}, false, {}, std::string(EMPTY_IMAGE)},
      {"the computer digs the player's last mine", FANFAN_MODE, GONGBING2_2, DILEI1_1, {}, true, {"dileibeiwa"},
       "qz_gongbing_2.png"},
      {"the computer digs one of two mines", FANFAN_MODE, GONGBING2_2, DILEI1_1, {{1, 12, DILEI1_2}}, true, {},
       "qz_gongbing_2.png"},
      {"the computer's commander falls in the hidden mode", ANQI_MODE, SILING1_1, SILING2_1, {}, false,
       {"silingsiwang", "junqichuxian"}, std::string(EMPTY_IMAGE), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The attacker below the front, the defender across it, on the middle column's railway.
    std::vector<Placed> pieces = c.more;
    pieces.push_back({3, c.npcAttacks ? 6 : 7, c.attacker});
    pieces.push_back({3, c.npcAttacks ? 7 : 6, c.defender});
    place(withFlags(pieces), c.mode);
    if (c.npcAttacks) {
      board().next_side();
      GameOperator::try_click_chessboard(board(), 3, 6);
      GameOperator::try_click_chessboard(board(), 3, 7);
    } else {
      tapCell(3, 7);
      tapCell(3, 6);
    }
    const int tr = c.npcAttacks ? 7 : 6;
    std::vector<std::string> expected{"luozi"};
    expected.insert(expected.end(), c.sounds.begin(), c.sounds.end());
    EXPECT_EQ(soundNames(), expected);
    EXPECT_EQ(picture(3, tr), c.target);
    EXPECT_EQ(picture(2, 1), c.flagUp ? "qz_junqi_2.png" : c.mode == ANQI_MODE ? std::string(UNKNOWN_IMAGE) : "qz_junqi_2.png");
    pause_next();
    step(0.25);  // past the cells' repeat lock
  }
}

TEST_F(GameUiTest, NothingPlaysOnceThePlayEnded) {
  place(withFlags({{1, 11, LVZHANG1_1}, {2, 2, SILING1_1}}));
  // The commander takes the computer's flag: play ends by the rules and is settled once.
  tapCell(2, 2);
  tapCell(2, 1);
  step(0.05);
  EXPECT_TRUE(board().is_play_ended());
  EXPECT_EQ(manager->getGameStatus(), 2);
  EXPECT_EQ(manager->getSettleHis().size(), 1u);
  EXPECT_EQ(std::count(bus.names.begin(), bus.names.end(), "next_side"), 0);
  const size_t messages = bus.names.size();
  tapCell(1, 11);
  tapCell(1, 8);
  restore_next(true);
  step(5);
  EXPECT_EQ(bus.names.size(), messages) << "no selection, no move, no turn";
  EXPECT_FALSE(ring(NPC_SIDE)->running);
  EXPECT_FALSE(ring(PLAYER_SIDE)->running);
  EXPECT_EQ(pending_ai_timer(), 0u);
  EXPECT_EQ(manager->getSettleHis().size(), 1u);
}

TEST_F(GameUiTest, UndoIsRefusedWhileAMoveIsInFlight) {
  place(withFlags({{1, 11, LVZHANG1_1}}));
  tapCell(1, 11);
  tapCell(1, 8);
  ASSERT_TRUE(board().get_moving_chess().has_value());
  const size_t logged = board().get_operating_data().size();
  pause_next();
  EXPECT_EQ(regret_last_action(*screen), RegretResult::MoveInFlight);
  EXPECT_EQ(board().get_operating_data().size(), logged);
  EXPECT_EQ(screen->regrets, 0);
  step(0.45);
  EXPECT_EQ(board().get_game_chess_by_grid(1, 8)->get_chess_id(), LVZHANG1_1) << "the move went on";
  EXPECT_NE(pending_ai_timer(), 0u);
  pause_next();
  EXPECT_EQ(pending_ai_timer(), 0u);
  EXPECT_EQ(regret_last_action(*screen), RegretResult::Done);
  step(4);
  EXPECT_EQ(board().get_operating_data().size(), logged - 1) << "the computer's cancelled move never came";
  EXPECT_EQ(board().get_cur_side(), PLAYER_SIDE);
}

TEST_F(GameUiTest, TheComputersMoveWaitsByTheCountAndThePlayersTurnCancelsIt) {
  struct Case {
    int moveNum;
    double before, after;  // no move yet at `before`, moved by `after`
  };
  for (const Case& c : {Case{20, 0.45, 0.55}, Case{21, 2.9, 3.1}}) {
    SCOPED_TRACE(c.moveNum);
    place(withFlags({{1, 11, LVZHANG1_1}}));
    board().next_side();
    manager->getGameData().moveNum = c.moveNum;
    next_side(screen.get(), NPC_SIDE);
    EXPECT_TRUE(ring(NPC_SIDE)->running);
    EXPECT_FALSE(ring(PLAYER_SIDE)->running);
    const double d = ring(NPC_SIDE)->starts.back();
    EXPECT_TRUE(d >= 10 && d <= 15) << d;
    step(c.before);
    EXPECT_TRUE(board().get_operating_data().empty());
    step(c.after - c.before);
    EXPECT_EQ(board().get_operating_data().size(), 1u);
    // The computer's ring stopped when its move was decided.
    EXPECT_FALSE(ring(NPC_SIDE)->running);
    pause_next();
  }
  // A pending computer move is dropped when the player's turn starts.
  place(withFlags({{1, 11, LVZHANG1_1}}));
  board().next_side();
  next_side(screen.get(), NPC_SIDE);
  ASSERT_NE(pending_ai_timer(), 0u);
  next_side(screen.get(), PLAYER_SIDE);
  EXPECT_EQ(pending_ai_timer(), 0u);
  EXPECT_FALSE(ring(NPC_SIDE)->running);
  EXPECT_TRUE(ring(PLAYER_SIDE)->running);
  step(4);
  EXPECT_TRUE(board().get_operating_data().empty());
}

TEST_F(GameUiTest, PauseAndRestoreRestartTheRecordedTurn) {
  place(withFlags({{1, 11, LVZHANG1_1}}));
  board().next_side();
  manager->getGameData().moveNum = 30;
  next_side(screen.get(), NPC_SIDE);
  step(1);
  pause_next();
  EXPECT_EQ(pending_ai_timer(), 0u);
  EXPECT_FALSE(ring(NPC_SIDE)->running);
  step(5);
  EXPECT_TRUE(board().get_operating_data().empty()) << "paused: no computer move";
  restore_next();
  EXPECT_TRUE(ring(NPC_SIDE)->running);
  EXPECT_EQ(ring(NPC_SIDE)->starts.size(), 2u) << "a newly drawn duration";
  step(3.1);
  EXPECT_EQ(board().get_operating_data().size(), 1u);
}

TEST_F(GameUiTest, RingsRunningOutGiveTheTimeOutOrPassTheTurn) {
  // The computer's ring: the turn passes to the player.
  place(withFlags({{1, 11, LVZHANG1_1}}));
  board().next_side();
  manager->getGameData().moveNum = 30;
  next_side(screen.get(), NPC_SIDE);
  ring(NPC_SIDE)->stop(true, true);  // what a sweep running out does
  EXPECT_EQ(board().get_cur_side(), PLAYER_SIDE);
  EXPECT_TRUE(ring(PLAYER_SIDE)->running);
  EXPECT_EQ(pending_ai_timer(), 0u);
  // The player's ring: play stops at once, the loss by time-out is settled half a second later.
  const double d = ring(PLAYER_SIDE)->starts.back();
  EXPECT_TRUE(d >= 25 && d <= 30) << d;
  step(d + 0.1);
  EXPECT_TRUE(board().is_play_ended());
  EXPECT_TRUE(manager->getSettleHis().empty());
  step(0.5);
  ASSERT_EQ(manager->getSettleHis().size(), 1u);
  EXPECT_EQ(manager->getSettleHis()[0].result, LOSS_RESULT);
  EXPECT_EQ(manager->getSettleHis()[0].reason, SettleReason::kTimeOut);
  EXPECT_FALSE(ring(NPC_SIDE)->running);
  EXPECT_FALSE(ring(PLAYER_SIDE)->running);
}

TEST_F(GameUiTest, LeavingTheScreenCarriesOutTheMoveInFlight) {
  place(withFlags({{1, 11, LVZHANG1_1}}));
  tapCell(1, 11);
  tapCell(1, 8);
  did_screen_exit();
  shown = false;
  EXPECT_FALSE(board().get_moving_chess().has_value());
  EXPECT_EQ(board().get_game_chess_by_grid(1, 8)->get_chess_id(), LVZHANG1_1);
  EXPECT_EQ(board().get_cur_side(), NPC_SIDE);
  EXPECT_EQ(pending_ai_timer(), 0u);
  const size_t logged = board().get_operating_data().size();
  step(5);
  EXPECT_EQ(board().get_operating_data().size(), logged) << "no computer move without the screen";
  // Shown again, the turn of the side to move starts over.
  shown = true;
  restore_next(true);
  step(0.6);
  EXPECT_EQ(board().get_operating_data().size(), logged + 1);
}

TEST_F(GameUiTest, SidePanelsCountShownHiddenAndFallenPieces) {
  place(withFlags({{1, 11, LVZHANG1_1}, {3, 7, ZHADAN1_1}, {3, 6, SHIZHANG2_1}, {4, 4, SHIZHANG2_2, 0}}));
  EXPECT_EQ(screen->colorActs, 1);
  EXPECT_TRUE(screen->findViewByName("fight_small_bg1")->isVisible());
  EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(screen->findViewByName("game_member_title2"))->getRenderFile(),
            std::string(RED_TITLE_PATH));
  auto marker = [&](int kind, int seat, int n) {
    auto* w = dynamic_cast<engine::ui::ImageView*>(
        screen->findViewByName(GameOperator::get_chess_small_widget(kind, seat, n)));
    return w ? w->getRenderFile() : std::string("<none>");
  };
  EXPECT_EQ(marker(SHIZHANG, 1, 1), std::string(SMALL_SHOW_IMAGE));
  EXPECT_EQ(marker(SHIZHANG, 1, 2), std::string(SMALL_HIDE_IMAGE));
  EXPECT_EQ(marker(ZHADAN, 2, 1), std::string(SMALL_SHOW_IMAGE));
  EXPECT_EQ(marker(ZHADAN, 2, 2), std::string(SMALL_DIE_IMAGE)) << "never laid";
  tapCell(3, 7);
  tapCell(3, 6);
  EXPECT_EQ(marker(SHIZHANG, 1, 1), std::string(SMALL_HIDE_IMAGE));
  EXPECT_EQ(marker(SHIZHANG, 1, 2), std::string(SMALL_DIE_IMAGE));
  EXPECT_EQ(marker(ZHADAN, 2, 1), std::string(SMALL_DIE_IMAGE));
  EXPECT_EQ(screen->colorActs, 1) << "the titles fly in once a deal";
}

// The tip pictures of the phases: the flip mode's opening tip waits for the overlay, and when
// the deal gave the computer the choice of colour it opens then; play's start tip shows at once
// in the flip mode and after the overlay in the hidden-piece mode.
TEST_F(GameUiTest, TipsOfThePhasesFollowModeStateAndWhoOpens) {
  auto* tips = dynamic_cast<engine::ui::ImageView*>(screen->findViewByName("game_tips"));
  ASSERT_NE(tips, nullptr);
  auto tipShown = [&] { return tips->isVisible() && tips->getOpacity() > 0; };
  bool sawComputerOpen = false, sawPlayerOpen = false;
  // The hardest level always rigs the deal, which gives the computer its colour; none never does.
  for (int deal = 0; deal < 20 && !(sawComputerOpen && sawPlayerOpen); ++deal) {
    SCOPED_TRACE("deal " + std::to_string(deal));
    pause_next();
    bus.names.clear();
    GameOperator::start_fanfanqi_game(board(), deal % 2 ? DIFFICULTY_LEVEL_NONE : DIFFICULTY_LEVEL_HIGH);
    ASSERT_EQ(board().get_game_state(), READY_ROUND);
    const bool computerOpens = board().get_npc_choose_color() > 0;
    step(MATCHINGN_WAIT_TIME - 0.1);
    EXPECT_FALSE(tipShown()) << "the tip waits for the overlay";
    EXPECT_EQ(std::count(bus.names.begin(), bus.names.end(), "next_side"), 0);
    step(0.15);
    EXPECT_TRUE(tipShown());
    if (computerOpens) {
      sawComputerOpen = true;
      EXPECT_EQ(tips->getRenderFile(), FANFAN_ENEMY_OPEN_IMAGE_PATH);
      EXPECT_EQ(board().get_cur_side(), NPC_SIDE) << "the computer opens";
      EXPECT_TRUE(ring(NPC_SIDE)->running);
    } else {
      sawPlayerOpen = true;
      EXPECT_EQ(tips->getRenderFile(),
                board().get_cur_side() == PLAYER_SIDE ? FANFAN_SELF_OPEN_IMAGE_PATH : FANFAN_ENEMY_OPEN_IMAGE_PATH);
    }
    step(2.1);
    EXPECT_FALSE(tipShown()) << "the tip fades out over 2 s";
  }
  EXPECT_TRUE(sawComputerOpen && sawPlayerOpen) << "both openings seen in 20 deals";

  struct Row {
    std::string_view mode;
    double delay;
  };
  for (const Row& r : {Row{FANFAN_MODE, 0}, Row{ANQI_MODE, MATCHINGN_WAIT_TIME}}) {
    SCOPED_TRACE(std::string(r.mode));
    place(withFlags({{1, 11, LVZHANG1_1}}), r.mode);
    step(2.5);  // any earlier tip has faded
    change_game_state(START_GAME_ROUND);
    step(r.delay + 0.05);
    EXPECT_TRUE(tipShown());
    EXPECT_EQ(tips->getRenderFile(), FANFAN_START_GAME_PATH);
    EXPECT_GE(tips->getLocalZOrder(), 10000) << "above the board";
  }
}

}  // namespace
}  // namespace game::GameUi::testing
