/*
 * Finds a registered debug panel from a short or full view name and shows it over a plain backdrop
 * and the test menu. Release builds compile only a stub that gives null.
 */
#include "PanelPage.h"

#if !JUNQI_IS_RELEASE

#include <string>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/TestRootLayer.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/test/TestEnterNode.h"

namespace desktop {

std::shared_ptr<engine::Scene> makePanelPage(std::string_view name) {
  app::views::registerTestViews();
  // The game's scenes load the shared sheet; a page on its own does it here.
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("texture/public.plist");
  std::string view(name);
  if (view.starts_with("app.views.")) view.erase(0, 10);
  std::string found;
  // The first registered candidate wins. "TestDataLayer" fails the lower-case "test" prefix as it
  // stands, so it is found as "test.layers.TestDataLayer"; the prefix also keeps views outside the
  // tests from opening here.
  for (const std::string& candidate : {view, "test.layers." + view, "test." + view}) {
    if (found.empty() && candidate.starts_with("test") && app::mvc::hasView(candidate)) found = candidate;
  }
  if (found.empty()) return nullptr;
  static const app::mvc::AppBase factory;
  const std::string title = found.substr(found.rfind('.') + 1);
  // The cast gives null for a view that is not an alert layer.
  auto panel = std::dynamic_pointer_cast<app::views::AlertLayerBase>(factory.createView(found, {{"name", title}}));
  if (!panel) return nullptr;
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, 640, 1138));
  scene->addChild(app::views::TestMenuLayer::create(), 5);
  scene->addChild(panel, 10);
  panel->show();
  return scene;
}

}  // namespace desktop

#else

namespace desktop {
std::shared_ptr<engine::Scene> makePanelPage(std::string_view) { return nullptr; }
}  // namespace desktop

#endif
