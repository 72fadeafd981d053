#pragma once
// The board view on the packaged match layout, with a game manager of its own: its board
// messages reach the view synchronously (as the match screen hands them on), its rings are
// recording rings that run out on the stepped clock, and the board's sounds are recorded with
// the time they played.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/views/match/GameUi.h"
#include "tests/app/models/game/GameTestSupport.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace game::GameUi::testing {

using namespace GameConst;

// A seat's ring: a sweep is a delay on the node, so it runs out on the stepped clock.
class TestRing : public engine::Node, public IGameRing {
 public:
  explicit TestRing(std::function<void()> onExpiry) : onExpiry_(std::move(onExpiry)) { setVisible(false); }
  void start(double seconds) override {
    stopAllActions();
    starts.push_back(seconds);
    running = true;
    setVisible(true);
    runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(seconds)),
                                       engine::CallFunc::create([this] { stop(true, true); })));
  }
  void stop(bool hide, bool notify) override {
    stopAllActions();
    running = false;
    if (hide) setVisible(false);
    if (notify && onExpiry_) onExpiry_();
  }
  std::vector<double> starts;
  bool running = false;

 private:
  std::function<void()> onExpiry_;
};

class TestScreen : public engine::Node, public GameBoardScreen {
 public:
  engine::Node* get_game_node() override { return root.get(); }
  void playColorAct() override { ++colorActs; }
  void regret_chess() override {
    ++regrets;
    if (moveNum) *moveNum = moveNum->value_or(0) - REGRET_CHESS_COUNT;
  }
  void refreshStepLabel() override { ++labelRefreshes; }

  std::shared_ptr<engine::Node> root;
  std::optional<int>* moveNum = nullptr;
  int colorActs = 0, regrets = 0, labelRefreshes = 0;
};

struct PlayedSound {
  std::string name;
  double at;
};

class GameUiTest : public app::views::testing::ViewsTest {
 protected:
  class ForwardBus : public IGameBus {
   public:
    void send(const std::string& name, const nlohmann::ordered_json& payload) override {
      names.push_back(name);
      if (!screen) return;
      for (std::string_view board : kBoardMessages)
        if (board == name) on_board_message(*screen, name, payload);
    }
    TestScreen* screen = nullptr;
    std::vector<std::string> names;
  };
  class EngineTimer : public IGameTimer {
   public:
    void performWithDelay(double seconds, std::function<void()> fn) override {
      engine::Director::getInstance().getScheduler().scheduleOnce([fn = std::move(fn)](float) { fn(); },
                                                                   static_cast<float>(seconds));
    }
  };

  void SetUp() override {
    ViewsTest::SetUp();
    for (const char* sheet : {"texture/qipan.plist", "texture/lobby.plist"})
      ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
    GameSessionServices session;
    session.timer = &timer;
    manager = std::make_unique<GameManager>(GameServices{&bus, &random, nullptr, nullptr, nullptr}, session,
                                            [](const std::string& name) {
                                              return engine::FileUtils::getInstance().getDataFromFile(name);
                                            });
    manager->init();
    ASSERT_TRUE(manager->get_game_chess_board().has_cells());
    setServices({[this] { return manager.get(); }, [this] { return shown ? screen.get() : nullptr; },
                 [this](std::string_view name) {
                   sounds.push_back({std::string(name), engine::Director::getInstance().getTotalTime()});
                 }});
    buildScreen();
  }
  void TearDown() override {
    setServices({});
    screen.reset();
    manager.reset();
    ViewsTest::TearDown();
  }

  void buildScreen() {
    screen = std::make_shared<TestScreen>();
    screen->moveNum = &manager->getGameData().moveNum;
    screen->root = app::ex::getCcsViewByName("ccs/app/table/layer_table").root;
    ASSERT_TRUE(screen->root);
    screen->addChild(screen->root);
    scene->addChild(screen);
    init_chessboard_list(*screen->root, screen->cells, screen->chooses, screen->hongbaos, screen->signs);
    RingMaker maker = [this](const std::string& frame, double duration, double from, double to,
                             std::function<void()> onExpiry) {
      ringFrames.push_back(frame);
      EXPECT_EQ(duration, 20);
      EXPECT_EQ(from, 100);
      EXPECT_EQ(to, 0);
      return std::make_shared<TestRing>(std::move(onExpiry));
    };
    init_head_countdown(*screen, "game_member_head1", NPC_SIDE, screen->rings, maker);
    init_head_countdown(*screen, "game_member_head2", PLAYER_SIDE, screen->rings, maker);
    bus.screen = screen.get();
    shown = true;
  }

  GameChessBoard& board() { return manager->get_game_chess_board(); }
  TestRing* ring(int side) { return dynamic_cast<TestRing*>(screen->get_chessboard_head(side)); }
  engine::ui::ImageView* cell(int col, int row) { return screen->get_chessboard_widget(row * 100 + col); }
  std::string picture(int col, int row) { return cell(col, row)->getRenderFile(); }
  engine::ui::ImageView* sign(int col, int row) { return screen->get_chessboard_sign_widget(row * 100 + col); }
  engine::Node* arrow(int col, int row) { return sign(col, row)->getChildByName("sign_arrow"); }
  int moveNum() { return manager->getGameData().moveNum.value_or(-1); }

  // A tap on the cell's widget, as a finger gives it (a cell takes no second tap for 0.2 s).
  void tapCell(int col, int row) {
    engine::ui::ImageView* w = cell(col, row);
    ASSERT_NE(w, nullptr);
    const engine::Size s = w->getContentSize();
    tap(w->convertToWorldSpace({s.width / 2, s.height / 2}));
  }
  std::vector<std::string> soundNames() const {
    std::vector<std::string> out;
    for (const auto& s : sounds) out.push_back(s.name);
    return out;
  }

  // Lays exactly these pieces in the mode, with play started and the player to move. Ids not
  // laid count as removed, so a match that goes on lays both flags.
  void place(const std::vector<game::testing::Placed>& pieces, std::string_view mode = FANFAN_MODE,
             int playerColor = RED_COLOR) {
    Layout layout{};
    // In the hidden-piece mode only the player's own pieces lie face up, as a deal lays them.
    const bool hidden = mode == ANQI_MODE;
    for (const auto& p : pieces)
      layout[p.row - 1][p.col - 1] = {hidden ? GameOperator::check_chess_color(p.id) == playerColor : p.visible, p.id};
    board().set_game_mode(std::string(mode));
    board().load_game_chess(layout);
    board().set_player_color(playerColor);
    board().set_game_state(START_GAME_ROUND);
    manager->setGameStatus(1);
    board().send("load_game_chess");
    sounds.clear();
  }

  ForwardBus bus;
  game::testing::ScriptedRandom random{7};
  EngineTimer timer;
  std::unique_ptr<GameManager> manager;
  std::shared_ptr<TestScreen> screen;
  bool shown = false;
  std::vector<PlayedSound> sounds;
  std::vector<std::string> ringFrames;
};

}  // namespace game::GameUi::testing
