/*
 * Sets up a match board outside a match, lets the game's own AI play both sides for a number of
 * turns and leaves the position as a scene. BoardShowcase::create is the whole path: art, manager,
 * layout, board view, game start, turns, then the side to move. What happens on the board reaches
 * the picture as messages: the manager's bus passes them to the board view, which draws them on
 * the screen node. The board view is given bare pointers to the manager and the screen, so the
 * showcase has to outlive any use of its scene.
 */
#include "BoardPage.h"

#include <vector>

#include "engine/art/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/models/game/GameAi.h"
#include "src/app/models/game/GameAnQiAi.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameObserver.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/game/GameRandom.h"
#include "src/app/views/match/GameUi.h"

namespace desktop {

namespace {

using namespace game;
using namespace game::GameConst;

// A seat's ring: the head's picture sweeping from full to nothing.
class ShowcaseRing : public engine::Node, public GameUi::IGameRing {
 public:
  ShowcaseRing(const std::string& frame, std::function<void()> onExpiry) : onExpiry_(std::move(onExpiry)) {
    timer_ = engine::ui::ProgressTimer::create(engine::Sprite::create("#" + frame));
    timer_->setType(engine::ui::ProgressTimer::Type::Radial);
    timer_->setReverseDirection(true);
    timer_->setVisible(false);
    addChild(timer_);
  }
  void start(double seconds) override {
    // A restart drops the sweep still running together with its expiry step, so an old countdown
    // cannot end the new one.
    timer_->stopAllActions();
    timer_->setVisible(true);
    timer_->setPercentage(100);
    timer_->runAction(engine::Sequence::create(engine::ProgressTo::create(static_cast<float>(seconds), 0),
                                               engine::CallFunc::create([this] { stop(true, true); })));
  }
  void stop(bool hide, bool notify) override {
    timer_->stopAllActions();
    if (hide) timer_->setVisible(false);
    // The callback comes last because it may start this ring again; hiding after it would blank
    // the new countdown.
    if (notify && onExpiry_) onExpiry_();
  }

 private:
  std::shared_ptr<engine::ui::ProgressTimer> timer_;
  std::function<void()> onExpiry_;
};

// The screen as the board view needs it, with the colour act and the taking back of moves left
// empty. The manager is borrowed: BoardShowcase::Impl owns it.
class ShowcaseScreen : public engine::Node, public GameUi::GameBoardScreen {
 public:
  engine::Node* get_game_node() override { return root.get(); }
  void playColorAct() override {}
  void regret_chess() override {}
  void refreshStepLabel() override {
    auto* label = dynamic_cast<engine::ui::Text*>(findViewByName("lab_step"));
    // While the manager has no move number the label shows 0.
    if (label && manager) label->setString("步数：" + std::to_string(manager->get_game_move_num().value_or(0)));
  }
  std::shared_ptr<engine::Node> root;
  GameManager* manager = nullptr;
};

// Takes the manager's messages straight to the board view. Messages sent before the screen is set
// are dropped, which covers the manager's own init, and so are names missing from kBoardMessages.
class ForwardBus : public IGameBus {
 public:
  void send(const std::string& name, const nlohmann::ordered_json& payload) override {
    if (!screen) return;
    for (std::string_view board : GameUi::kBoardMessages)
      if (board == name) GameUi::on_board_message(*screen, name, payload);
  }
  ShowcaseScreen* screen = nullptr;
};

class SchedulerTimer : public IGameTimer {
 public:
  void performWithDelay(double seconds, std::function<void()> fn) override {
    engine::Director::getInstance().getScheduler().scheduleOnce([fn = std::move(fn)](float) { fn(); },
                                                                 static_cast<float>(seconds));
  }
};

}  // namespace

// The order of the members matters. They are destroyed from the last to the first, so the scene
// and the screen go before the manager, and the manager before the bus, random source and timer it
// holds pointers to.
struct BoardShowcase::Impl {
  explicit Impl(std::uint32_t seed) : random(seed) {}
  // Runs before any member is destroyed, so the board view lets go of the manager and the screen
  // while both still exist.
  ~Impl() { GameUi::setServices({}); }

  ForwardBus bus;
  SeededGameRandom random;
  SchedulerTimer timer;
  std::unique_ptr<GameManager> manager;
  std::shared_ptr<ShowcaseScreen> screen;
  std::shared_ptr<engine::Scene> scene;
  int played = 0;
};

BoardShowcase::BoardShowcase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type, since unique_ptr needs that to delete it.
BoardShowcase::~BoardShowcase() = default;
std::shared_ptr<engine::Scene> BoardShowcase::scene() const { return impl_->scene; }
engine::Node& BoardShowcase::screen() const { return *impl_->screen; }
int BoardShowcase::actionsPlayed() const { return impl_->played; }

std::unique_ptr<BoardShowcase> BoardShowcase::create(const Options& options) {
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist", "texture/qipan.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
  // On the heap from the start: the pointers taken into it below stay good when ownership later
  // moves to the BoardShowcase.
  auto impl = std::make_unique<Impl>(options.seed);
  GameSessionServices session;
  session.timer = &impl->timer;
  impl->manager = std::make_unique<GameManager>(GameServices{&impl->bus, &impl->random, nullptr, nullptr, nullptr},
                                                session, [](const std::string& name) {
                                                  return engine::FileUtils::getInstance().getDataFromFile(name);
                                                });
  impl->manager->init();
  GameChessBoard& board = impl->manager->get_game_chess_board();
  if (!board.has_cells()) return nullptr;

  impl->screen = std::make_shared<ShowcaseScreen>();
  impl->screen->setContentSize({640, 1138});
  impl->screen->root = app::ex::getCcsViewByName("ccs/app/table/layer_table").root;
  if (!impl->screen->root) return nullptr;
  impl->screen->addChild(impl->screen->root);
  ShowcaseScreen& screen = *impl->screen;
  GameManager* manager = impl->manager.get();
  screen.manager = manager;
  if (auto* room = dynamic_cast<engine::ui::Text*>(screen.findViewByName("lab_room")))
    room->setString(ROOM_MODE_NAME().at(options.mode == ANQI_MODE ? std::string(ANQI_MODE) : std::string(FANFAN_MODE)) +
                    "--" + ROOM_DIFFCUITY_NAME().at(DIFFICULTY_LEVEL_MID));
  GameUi::setServices({[manager] { return manager; }, [&screen] { return &screen; }, [](std::string_view) {}});
  // Connected before the game starts below, so the opening position is drawn from the start's own
  // messages.
  impl->bus.screen = &screen;
  GameUi::init_chessboard_list(*screen.root, screen.cells, screen.chooses, screen.hongbaos, screen.signs);
  // The three numbers the board view offers for a ring are not used; the ring hangs on its frame
  // and its expiry callback alone.
  auto ring = [](const std::string& frame, double, double, double, std::function<void()> onExpiry) {
    return std::make_shared<ShowcaseRing>(frame, std::move(onExpiry));
  };
  GameUi::init_head_countdown(screen, "game_member_head1", NPC_SIDE, screen.rings, ring);
  GameUi::init_head_countdown(screen, "game_member_head2", PLAYER_SIDE, screen.rings, ring);
  impl->scene = engine::Scene::create();
  impl->scene->addChild(impl->screen);

  // Any mode other than the anqi one plays as fanfan, in step with the room label above.
  const bool fanfan = options.mode != ANQI_MODE;
  manager->setGameDiffcultyLevel(DIFFICULTY_LEVEL_MID);
  if (fanfan) {
    GameOperator::start_fanfanqi_game(board, DIFFICULTY_LEVEL_MID);
  } else {
    GameOperator::load_anqi_board(board, COMPLACE_DEFAULT_MAP_INDEX);
    GameOperator::start_anqi_game(board, DIFFICULTY_LEVEL_MID);
  }
  // Both sides play; each move walks its path on the global timers, as in a match.
  engine::Scheduler& scheduler = engine::Director::getInstance().getScheduler();
  // Plays one turn for a side. When the AI finds no move the turn is passed on, unless the game is
  // over, and the turn is not counted as played.
  auto play = [&](int side) {
    GameUi::pause_next();
    const GameAi::AiDecision d = fanfan ? GameAi::try_best_ai(board, side) : GameAnQiAi::try_best_ai(board, side);
    if (!d.played) {
      if (!board.is_play_ended()) GameObserver::after_next_side(board);
      return;
    }
    ++impl->played;
    // Ticks until the moving piece has arrived, so the next turn starts from a settled board. The
    // guard stops after 64 ticks of 0.21, or 13.44 in all, in case a piece never settles.
    for (int guard = 0; board.get_moving_chess() && guard < 64; ++guard) scheduler.tickGlobal(0.21);
  };
  // The limit counts turns, passed ones included, so fewer moves may be played than asked for. The
  // reply after the loop can add one: 40 turns may give 41 moves.
  for (int i = 0; i < options.actions && !board.is_play_ended(); ++i) play(board.get_cur_side());
  // The picture shows the player to move, the computer's answer just played.
  if (!board.is_play_ended() && board.get_cur_side() == NPC_SIDE) play(NPC_SIDE);
  GameUi::pause_next();
  // A finished game has no side to move, so it is returned without a turn being started. The
  // constructor is private, out of make_unique's reach, hence the plain new.
  if (board.is_play_ended()) return std::unique_ptr<BoardShowcase>(new BoardShowcase(std::move(impl)));
  GameUi::next_side(&screen, board.get_cur_side());
  if (!options.live) {
    // A piece of the player's chosen, its targets marked.
    for (int id : CHESS_ID_LIST(board.get_player_color())) {
      const GameChess* chess = board.get_game_chess(id);
      // Passes over pieces that are gone or face down, and then those with no square to go to. The
      // first one left is clicked; if none is left, nothing is chosen.
      if (!chess || board.get_remove_chess(id) || !chess->is_visible()) continue;
      if (GameOperator::allow_move_grid_dict(board, *chess).empty()) continue;
      if (fanfan) GameOperator::try_click_chessboard(board, chess->get_col(), chess->get_row());
      else GameOperator::try_click_anqi_chessboard(board, chess->get_col(), chess->get_row());
      break;
    }
  }
  return std::unique_ptr<BoardShowcase>(new BoardShowcase(std::move(impl)));
}

std::shared_ptr<engine::Scene> makeBoardPage(std::string_view name) {
  // Other names are refused here, since create would take any unknown mode as fanfan.
  if (name != "board" && name != "board-anqi") return nullptr;
  // The page lives as long as the program.
  static std::unique_ptr<BoardShowcase> page;
  BoardShowcase::Options options;
  options.mode = name == "board" ? "fanfanqi_mode" : "anqi_mode";
  page = BoardShowcase::create(options);
  return page ? page->scene() : nullptr;
}

}  // namespace desktop
