#include "OpenTable.h"

#include "engine/scene/Director.h"
#include "src/app/AppServices.h"
#include "src/app/FrameServices.h"
#include "src/app/GameApp.h"
#include "src/app/init.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/utils/MsgManager.h"

namespace desktop {
namespace {

constexpr float kPlayerDelay = 1.5f;

// Plays the player's side with the computer a moment after the reply has landed, so a run
// without a person shows a game in progress.
class TableAutoPlayer : public app::MsgTarget {
 public:
  TableAutoPlayer() {
    app::regMsg(*this, [](const app::MsgEvent&) { schedule(); }, "event_move_chess");
  }
  static void schedule() {
    engine::Director::getInstance().getScheduler().scheduleOnce([](float) {
      auto& chess = app::getChessManager();
      const auto& game = chess.getGameData();
      if (game.status == 1 && game.curQi == chess.getMyQi()) chess.startAiDoing();
    }, kPlayerDelay);
  }
};

}  // namespace

std::unique_ptr<app::GameApp> openTable(const OpenTableOptions& options) {
  app::appServices();
  app::installFrameServices();
  app::initGame();
  auto game = app::GameApp::create();
  app::getChessManager().resetGameData();
  if (options.autoplay) {
    static TableAutoPlayer player;  // for the run
    TableAutoPlayer::schedule();
  }
  game->enterScene("TableScene", nullptr, std::nullopt, 0.0f);
  return game;
}

}  // namespace desktop
