/*
 * Binds names to factories, so that the table scene and its views can be created by name.
 * `installTableScreens` registers the views first and then the scene.
 */
#include "src/app/views/table/TableScreens.h"

#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/scenes/SceneFactory.h"
#include "src/app/scenes/TableScene.h"
#include "src/app/views/table/ChessNode.h"
#include "src/app/views/table/TableMainLayer.h"
#include "src/app/views/table/TableRootLayer.h"

namespace app::views {

void registerTableViews() {
  mvc::registerLayerView<TableRootLayer>("table.TableRootLayer");
  mvc::registerLayerView<TableMainLayer>("table.TableMainLayer");
  // The node goes through a lambda and `NodeBase::create`, unlike the two layers above; each call
  // builds a new node from the args it is given.
  mvc::registerView("table.ChessNode", [](const mvc::ViewArgs& args) -> std::shared_ptr<engine::Node> {
    return mvc::NodeBase::create<table::ChessNode>(args);
  });
}

void installTableScreens() {
  registerTableViews();
  registerScene("TableScene", [](const nlohmann::ordered_json& params) -> std::shared_ptr<SceneBase> {
    return SceneBase::create<TableScene>(params);
  });
}

}  // namespace app::views
