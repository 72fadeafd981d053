#include "OpenRummy.h"

#include "OpenMatch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "src/app/views/table/RummyTableLayer.h"

namespace desktop {
namespace {

// The table's controller until the table scene has one of its own: leaving and dropping at
// this table go to the table-game manager, which the alert routing decides by this name.
class RummyTableController : public app::ControllerBase {
 public:
  using ControllerBase::ControllerBase;
  const char* getClassName() const override { return "TableController"; }
};

// Turns the player's automatic play on once each deal is out.
class AutoPlayer : public app::MsgTarget {
 public:
  explicit AutoPlayer(app::views::RummyTableLayer* layer) : layer_(layer) {
    app::regMsg(*this, [this](const app::MsgEvent&) {
      engine::Director::getInstance().getScheduler().scheduleOnce([this](float) {
        if (auto* layer = layer_.get(); layer && !layer->getAutoFlag()) layer->autoPlayOnClicked();
      }, 2.5f);
    }, "event_start_game");
  }

 private:
  engine::WeakRef<app::views::RummyTableLayer> layer_;
};

}  // namespace

std::unique_ptr<app::GameApp> openRummy(const OpenRummyOptions& options, std::shared_ptr<engine::Scene>* scene,
                                        std::string* error) {
  auto game = loginForDevelopment(options.serverUrl, "desktop-open-rummy-", error);
  if (!game) return nullptr;

  rummy::TableData& t = app::getChessManager().getTableData();
  t.betType = 1;  // chips
  t.base = 1;
  t.roomType = 1;
  t.roomId = 1;
  t.pCount = options.computers;

  auto s = engine::Scene::create();
  auto controller = app::ControllerBase::create<RummyTableController>();
  s->addChild(controller);
  auto layer = app::mvc::LayerBase::create<app::views::RummyTableLayer>(true);
  if (auto* root = controller->getSceneRootLayer()) root->addChild(layer, 1);
  else controller->addChild(layer, 1);
  if (options.autoplay) {
    static std::unique_ptr<AutoPlayer> player;  // for the run
    player = std::make_unique<AutoPlayer>(layer.get());
  }
  // Seated once the layer listens.
  app::ex::performWithDelay(*layer, [] { app::getChessManager().startTable(0); }, 0.1f);
  *scene = s;
  return game;
}

}  // namespace desktop
