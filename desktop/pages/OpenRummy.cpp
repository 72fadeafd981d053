/*
 * Opens a rummy table against computer players, reusing the development login of the match page.
 * The table settings are written into the chess manager first, then the scene is entered, and the
 * deal is started by a timer a moment later. With autoplay on, a listener switches automatic play
 * on after each start message.
 */
#include "OpenRummy.h"

#include "OpenMatch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/GameApp.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/table/RummyTableLayer.h"

namespace desktop {
namespace {

constexpr float kAutoPlayDelay = 2.5f;  // once the deal is out
constexpr float kSeatDelay = 0.3f;      // once the table scene listens

// Turns the player's automatic play on in each deal, as the Auto Play button would.
class RummyAutoPlayer : public app::MsgTarget {
 public:
  RummyAutoPlayer() {
    app::regMsg(*this, [](const app::MsgEvent&) {
      engine::Director::getInstance().getScheduler().scheduleOnce([](float) {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        auto* layer = scene ? app::ex::findViewByName<app::views::RummyTableLayer>(*scene, "RummyTableLayer") : nullptr;
        // The flag is tested first, so a deal that already plays automatically is not pressed
        // again.
        if (layer && !layer->getAutoFlag()) layer->autoPlayOnClicked();
      }, kAutoPlayDelay);
    }, "event_start_game");
  }
};

}  // namespace

std::unique_ptr<app::GameApp> openRummy(const OpenRummyOptions& options, std::string* error) {
  auto game = loginForDevelopment(options.serverUrl, "desktop-open-rummy-", error);
  if (!game) return nullptr;

  // A reference to the manager's own data, so these writes are what the table scene finds.
  rummy::TableData& t = app::getChessManager().getTableData();
  t.betType = 1;  // chips
  t.base = 1;
  t.roomType = 1;
  t.roomId = 1;
  t.pCount = options.computers;
  if (options.autoplay) {
    static RummyAutoPlayer player;  // for the run
  }
  game->enterScene("TableScene", nullptr, std::nullopt, 0.0f);
  // Delayed because a start sent before the scene has registered its listeners would go unheard.
  engine::Director::getInstance().getScheduler().scheduleOnce([](float) { app::getChessManager().startTable(0); },
                                                            kSeatDelay);
  return game;
}

}  // namespace desktop
