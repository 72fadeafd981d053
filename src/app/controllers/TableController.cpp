/*
 * Sets up the table scene's root layer and decides what the back key does there. An open guide
 * swallows the key; otherwise the main layer's return button handles it, and without one the game
 * is finished through the hook before the lobby is entered.
 */
#include "src/app/controllers/TableController.h"

#include "engine/base/Log.h"
#include "src/app/GameApp.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/SceneRootLayer.h"

namespace app {

std::function<void()>& tableFinishGameHook() {
  static std::function<void()> hook;
  return hook;
}

TableController::TableController(const mvc::ViewArgs& params) : ControllerBase(params) {}

void TableController::initSceneRootLayer() {
  auto layer = addRootLayer("table.TableRootLayer", kSceneRootZOrder);
  if (auto* root = dynamic_cast<views::SceneRootLayer*>(layer.get())) root->setTarget(this);
  setSceneRootLayer(layer);
}

void TableController::backOnClicked() {
  auto* guide = getGuideRootLayer();
  if (guide && guide->getGuideLayer()) return;
  auto* root = getSceneRootLayer();
  // A missing root layer or a main layer without TableReturnButton gives null and falls through to
  // the direct exit below.
  if (auto* main = root ? dynamic_cast<TableReturnButton*>(root->getMainLayer()) : nullptr) {
    main->returnOnClicked();
    return;
  }
  if (const auto& finish = tableFinishGameHook()) finish();
  if (auto* app = currentApp()) app->enterScene("LobbyScene", nullptr, std::nullopt, 0.0f);
}

}  // namespace app
