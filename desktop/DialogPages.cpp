/*
 * Builds a ready-to-show scene for a named dialog, filled with sample data so that no match or
 * server is needed. makeDialogPage finds the name in a table of builder functions, loads the
 * sprite sheets and calls the builder; the builders share pageWith, which puts the dialog over a
 * plain background and shows it. The sample objects that dialogs or services point to are static,
 * because they must outlive the scene that uses them.
 */
#include "DialogPages.h"

#include <functional>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "src/app/models/game/GameComplace.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/alert/ChangeComplaceNameAlertLayer.h"
#include "src/app/views/alert/GameSetFlagAlert.h"
#include "src/app/views/alert/HelpAlertLayer.h"
#include "src/app/views/alert/ModeSelectAlertLayer.h"
#include "src/app/views/alert/PlacementMapLayer.h"
#include "src/app/views/alert/SettleAlertLayer.h"
#include "src/app/views/match/MatchScreenServices.h"
#if !JUNQI_IS_RELEASE
#include "src/app/views/test/TestConfig.h"
#include "src/app/views/test/TestEnterNode.h"
#include "src/app/views/test/TestHomeLayer.h"
#endif

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
using app::views::AlertLayerBase;
using app::mvc::LayerBase;

// The first rows of the development server's level table, so the rank shows as it would.
class SampleLevels : public app::views::IMatchUserRecord {
 public:
  // An empty object, not null: the sample user has no stored record.
  json getUserData() override { return json::object(); }
  std::optional<json> getLevelData(int level) override {
    // Parsed at the first call and kept, since the function may be asked for several levels.
    static const json rows = json::parse(R"([
      {"id": 1, "level": 1, "dw": 1, "title": "新兵", "exp": 0},
      {"id": 2, "level": 2, "dw": 1, "title": "列兵", "exp": 100},
      {"id": 3, "level": 3, "dw": 1, "title": "上等兵", "exp": 250},
      {"id": 4, "level": 4, "dw": 2, "title": "下士", "exp": 450},
      {"id": 5, "level": 5, "dw": 2, "title": "中士", "exp": 700}])");
    // Rows are matched by id, not by position; a level outside the table, such as 6, gives no
    // data.
    for (const json& row : rows)
      if (row["id"] == level) return row;
    return std::nullopt;
  }
};

// The sheets the game's controllers load; before any dialog is made.
void loadSheets() {
  // The sprites in the dialogs take their frames from these sheets by name, so the sheets must be
  // in the cache first.
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist", "texture/qipan.plist", "texture/settle.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}

// The dialog must not be shown yet when it is passed in.
std::shared_ptr<engine::Scene> pageWith(const std::shared_ptr<AlertLayerBase>& dialog) {
  auto scene = engine::Scene::create();
  // What would lie under the dialog: the match screen's colour.
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, 640, 1138));
  // The background has the default order 0 and the dialog 10, which leaves room between them;
  // debugMenuPage uses 5. The dialog joins the scene before show is called.
  scene->addChild(dialog, 10);
  dialog->show();
  return scene;
}

// Takes 1 for a win and 0 for a draw; any other value gives the loss.
std::shared_ptr<engine::Scene> settlePage(int result) {
  static SampleLevels levels;
  // The service keeps a bare pointer, hence the static object. A user that is already installed is
  // left alone.
  if (!app::views::matchScreenServices().user) app::views::matchScreenServices().user = &levels;
  json data;
  if (result == 1) {
    // The figures have to agree with each other and with SampleLevels: 230 + 43 = 273, which
    // passes the 250 of level 3, so this page shows a rise from level 2. The draw stays at 180,
    // and the loss gives 180 - 8 = 172, still within level 2.
    data = {{"result", 1}, {"add_amount", 1288}, {"add_exp", 43}, {"exp", 273}, {"level", 3},
            {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 230}}}};
  } else if (result == 0) {
    data = {{"result", 0}, {"add_amount", 300}, {"add_exp", 0}, {"exp", 180}, {"level", 2},
            {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 180}}}};
  } else {
    data = {{"result", -1}, {"add_amount", 0}, {"add_exp", -8}, {"exp", 172}, {"level", 2},
            {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 180}}}};
  }
  return pageWith(LayerBase::create<app::views::SettleAlertLayer>(data));
}

// The deployments of the page live as long as the program.
game::GameComplace& sampleDeployments() {
  // The dialogs receive a pointer to this object, so it must not end with the function that makes
  // the page. Both placement pages share it, and changes made in one are seen by the other.
  static game::GameComplace complace;
  return complace;
}

std::shared_ptr<engine::Scene> placementPage(bool chooser) {
  std::shared_ptr<app::views::PlacementMapLayer> dialog;
  // The chooser is a kind of PlacementMapLayer, so both cases can share the steps below.
  if (chooser) dialog = LayerBase::create<app::views::ImportMapAlertLayer>(&sampleDeployments());
  else dialog = LayerBase::create<app::views::PlacementMapLayer>(&sampleDeployments());
  auto scene = pageWith(dialog);
  // Done after pageWith, so the click lands on a dialog that is already in the scene and shown.
  dialog->cellOnClicked(1, 3);  // a selected piece shows its highlight
  return scene;
}

#if !JUNQI_IS_RELEASE
// The debug button over a lobby-coloured screen with the debug menu open above it.
std::shared_ptr<engine::Scene> debugMenuPage() {
  auto menu = LayerBase::create<app::views::TestHomeLayer>(json{{"params", app::views::TestConfig()}});
  auto scene = pageWith(menu);
  // Order 5 puts the button above the background at 0 and below the menu at 10.
  scene->addChild(app::views::TestMenuLayer::create(), 5);
  return scene;
}
#endif

// Maps each name to a function, so that no dialog is built until its page is asked for.
// std::less<> lets find take a string_view without making a string first.
const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  static const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>> all = {
      {"settle-win", [] { return settlePage(1); }},
      {"settle-draw", [] { return settlePage(0); }},
      {"settle-lose", [] { return settlePage(-1); }},
      {"placement", [] { return placementPage(false); }},
      {"import-map", [] { return placementPage(true); }},
      {"rename",
       [] { return pageWith(LayerBase::create<app::views::ChangeComplaceNameAlertLayer>(json{{"name", "稳守阵"}})); }},
      {"mode",
       [] {
         auto dialog = LayerBase::create<app::views::ModeSelectAlertLayer>();
         auto scene = pageWith(dialog);
         // The mode is set after the dialog has been shown by pageWith; the help page keeps the
         // same order.
         dialog->initModel(std::string(game::GameConst::ANQI_MODE));
         return scene;
       }},
      {"help",
       [] {
         auto dialog = LayerBase::create<app::views::HelpAlertLayer>();
         auto scene = pageWith(dialog);
         dialog->initModel(std::string(game::GameConst::ANQI_MODE));
         return scene;
       }},
      {"set-flag", [] { return pageWith(LayerBase::create<app::views::GameSetFlagAlert>(game::GameConst::BLUE_COLOR)); }},
#if !JUNQI_IS_RELEASE
      {"debug-menu", debugMenuPage},
#endif
  };
  return all;
}

}  // namespace

// A separate list from the keys of pages(), in an order meant for reading, where the map would
// sort by name. A new page has to be added to both.
const std::vector<std::string>& dialogPageNames() {
  static const std::vector<std::string> names = {"settle-win", "settle-draw", "settle-lose", "placement", "import-map",
                                                 "rename",     "mode",        "help",        "set-flag",   "debug-menu"};
  return names;
}

// Answers null for a name it does not know, before any sheet is loaded, so a caller can try other
// pages at no cost.
std::shared_ptr<engine::Scene> makeDialogPage(std::string_view name) {
  auto it = pages().find(name);
  if (it == pages().end()) return nullptr;
  loadSheets();
  return it->second();
}

}  // namespace desktop
