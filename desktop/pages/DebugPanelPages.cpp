/*
 * Builds scenes that each show one debug panel on a plain 640 by 1138 background, and hands them
 * out by name. A name is looked up in a table of factories, and the factory loads the sprite
 * sheets, merges the panel's menu entry with sample data and creates the layer. In release builds
 * the panels and the table are compiled out, so the name list is empty and a lookup gives null.
 * The name list and the table are written separately, so a new page has to go into both.
 */
#include "DebugPanelPages.h"

#include <functional>
#include <map>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#if !JUNQI_IS_RELEASE
#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/test/TestDumpNode.h"
#include "src/app/views/test/panels/TestAdPanels.h"
#include "src/app/views/test/panels/TestAlertLayer.h"
#include "src/app/views/test/panels/TestBezierLayer.h"
#include "src/app/views/test/panels/TestGridPanels.h"
#include "src/app/views/test/panels/TestQuanzhongLayer.h"
#include "src/app/views/test/panels/TestServicePanels.h"
#include "src/app/views/test/panels/TestShowcasePanels.h"
#include "src/app/views/test/panels/TestTTFShowLayer.h"
#endif

namespace desktop {

#if !JUNQI_IS_RELEASE
namespace {

using json = nlohmann::ordered_json;
using app::mvc::LayerBase;

// The panel's title as its entry names it.
json entryFor(const char* view) {
  // The match is on the full name: "TestBezierLayer" finds the entry whose viewName is
  // "app.views.test.layers.TestBezierLayer". An entry without a viewName reads as empty and cannot
  // match.
  for (const auto& entry : app::views::showcasePanelEntries()) {
    if (entry.value("viewName", "") == std::string("app.views.test.layers.") + view) return entry;
  }
  // With no entry the panel gets just the extra keys its page passes.
  return json::object();
}

// T picks the class and view picks the entry. Nothing ties the two together, so a wrong pairing
// still compiles and gives the panel another one's arguments.
template <class T>
std::shared_ptr<engine::Scene> panelPage(const char* view, json extra = json::object()) {
  // Loaded before the layer is made, so that frames looked up by name during its creation are
  // already cached.
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist", "texture/qipan.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
  json args = entryFor(view);
  // A key in extra replaces the same key of the entry; debug-alerts passes its sample rows this
  // way.
  for (const auto& item : extra.items()) args[item.key()] = item.value();
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, 640, 1138));
  scene->addChild(LayerBase::create<T>(args), 10);
  return scene;
}

// The dump view over a sample of the computer player's settings, one table of them met twice.
std::shared_ptr<engine::Scene> dumpPage() {
  const json level = {{"depth", 3}, {"think", 1.5}, {"name", "中级\"稳健\""}};
  // "skip" is the one key here without an entry in labels.
  const json data = {{"mode", "fanfan"}, {"level", level}, {"lastLevel", level}, {"seat", 2}, {"skip", true}};
  const json labels = {{"mode", "玩法"}, {"level", "难度"}, {"lastLevel", "上次难度"}, {"depth", "搜索层数"},
                       {"think", "思考秒数"}, {"name", "名称"}, {"seat", "座位"}};
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, 640, 1138));
  // Pairs that start with a string make the outer list an object, while {600, 400} becomes an
  // array.
  auto node = std::make_shared<app::views::TestDumpNode>(json{{"size", {600, 400}}, {"data", data}, {"labels", labels}});
  node->setPosition(20, 600);
  scene->addChild(node, 10);
  return scene;
}

// Parsed once, on the first call. The second row leaves out name, leftBtnIcon and needCloseBtn, so
// the panel meets a short row beside a full one.
const json& sampleAlertRows() {
  static const json rows = json::parse(R"([
    {"id": 1, "name": "退出", "titleImg": "提示", "msg": "确定要退出游戏吗？", "leftBtnIcon": "取消",
     "rightBtnIcon": "退出", "needCloseBtn": 1},
    {"id": 2, "titleImg": "网络", "msg": "网络连接失败，请检查网络后重试", "rightBtnIcon": "重新登录"}
  ])");
  return rows;
}

// std::less<> lets find() take a string_view without building a string. The table holds functions,
// so no scene is made until its page is asked for.
const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  using namespace app::views;
  static const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>> all = {
      {"debug-bezier", [] { return panelPage<TestBezierLayer>("TestBezierLayer"); }},
      {"debug-weights", [] { return panelPage<TestQuanzhongLayer>("TestQuanzhongLayer"); }},
      {"debug-ttf", [] { return panelPage<TestTTFShowLayer>("TestTTFShowLayer"); }},
      {"debug-alerts", [] { return panelPage<TestAlertLayer>("TestAlertLayer", {{"rows", sampleAlertRows()}}); }},
      {"debug-buttons", [] { return panelPage<TestButtonLayer>("TestButtonLayer"); }},
      {"debug-grids", [] { return panelPage<TestGridLayer>("TestGridLayer"); }},
      {"debug-toasts", [] { return panelPage<TestToastLayer>("TestToastLayer"); }},
      {"debug-ads", [] { return panelPage<TestAdLayer>("TestAdLayer"); }},
      {"debug-dump", [] { return dumpPage(); }},
  };
  return all;
}

}  // namespace
#endif

const std::vector<std::string>& debugPanelPageNames() {
#if !JUNQI_IS_RELEASE
  static const std::vector<std::string> names = {"debug-bezier", "debug-weights", "debug-ttf",   "debug-alerts",
                                                 "debug-buttons", "debug-grids",  "debug-toasts", "debug-ads",
                                                 "debug-dump"};
#else
  static const std::vector<std::string> names;
#endif
  return names;
}

std::shared_ptr<engine::Scene> makeDebugPanelPage(std::string_view name) {
#if !JUNQI_IS_RELEASE
  auto it = pages().find(name);
  if (it != pages().end()) return it->second();
#else
  (void)name;
#endif
  return nullptr;
}

}  // namespace desktop
