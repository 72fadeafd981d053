/*
 * Opens the lobby and its plain dialogs as scenes of their own, fed by one fixed sample player. A
 * page name is looked up in a table of builders, and nothing is created until its builder runs.
 * Each builder installs the sample player as the lobby's data source before it creates a layer, so
 * the views find their data from the start. Dialog pages share one template that lays a coloured
 * backdrop, shows the dialog over it and can then drive it a step further.
 */
#include "LobbyPages.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/alert/ChangeNameAlertLayer.h"
#include "src/app/views/alert/LevelInfoAlertLayer.h"
#include "src/app/views/alert/ProfileAlertLayer.h"
#include "src/app/views/alert/SettingAlertLayer.h"
#include "src/app/views/lobby/LobbyMainLayer.h"
#include "src/app/views/lobby/LobbyRootLayer.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "engine/ui/EditBox.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;

// A player a few matches in, with something to claim everywhere.
class SampleLobby final : public app::views::ILobbySources {
 public:
  json getUserData() override {
    // The experience agrees with the ladder in levels(): 820 lies between the 700 of level 5 and
    // the 1000 of level 6. Change level and exp together.
    return {{"pid", 10000123}, {"name", "小兵张嘎"}, {"headId", 3}, {"level", 5}, {"dw", 2}, {"exp", 820},
            {"amount", 1288}};
  }
  // Scans the ladder by id, which runs from 1 to 17; level 5 finds the row with exp 700, while 0
  // or 18 finds nothing.
  std::optional<json> getLevelData(int level) override {
    for (const json& row : levels())
      if (row["id"] == level) return row;
    return std::nullopt;
  }
  std::vector<json> getLevelConfigs() override { return levels(); }
  std::string getGroupTag() override { return "a"; }
  int getChangeNameTime() override { return 1; }
  json getMatchTotal() override { return {{"total", 12}, {"winTotal", 7}, {"loseTotal", 4}, {"tieTotal", 1}}; }
  std::optional<json> getRdBoxData() override { return json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 3}}; }
  std::optional<json> getRdDrawData() override { return json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 2}}; }
  std::int64_t getLeftTimeOfActivity() override { return 86400; }
  bool getWdAmountActShowed() override { return false; }
  std::optional<json> getDailyTaskData(int) override {
    return json{{"group", 3}, {"progress", 3}, {"maxProgress", 5}, {"status", 0}};
  }
  int getDailyTaskUnreadNum() override { return 1; }
  bool getBoolFetchTaskFinish() override { return true; }
  int getSignUnreadNum() override { return 1; }
  std::optional<std::string> getSignBubble() override { return "领3元"; }
  int getMailUnreadNum() override { return 2; }

 private:
  static const std::vector<json>& levels() {
    static const std::vector<json> rows = [] {
      const char* titles[] = {"新兵", "列兵", "上等兵", "下士", "中士", "上士", "少尉", "中尉", "上尉",
                              "少校", "中校", "上校", "大校", "少将", "中将", "上将", "元帅"};
      const int exps[] = {0, 100, 250, 450, 700, 1000, 1350, 1750, 2200, 2700, 3250, 3850, 4500, 5200, 5950, 6750, 7600};
      std::vector<json> out;
      // Titles and thresholds are parallel arrays read with one index, so both need an entry for
      // each of the 17 rounds. The id is the index plus one.
      for (int i = 0; i < 17; ++i) out.push_back(json{{"id", i + 1}, {"title", titles[i]}, {"exp", exps[i]}});
      return out;
    }();
    return rows;
  }
};

void useSample() {
  static const auto sample = std::make_shared<SampleLobby>();
  app::views::setLobbySources(sample);
}

std::shared_ptr<engine::Scene> lobbyPage() {
  useSample();
  auto scene = engine::Scene::create();
  scene->addChild(std::make_shared<app::views::LobbyRootLayer>());
  return scene;
}

// The lobby with its more panel open.
std::shared_ptr<engine::Scene> lobbyMorePage() {
  auto scene = lobbyPage();
  // The root layer is found by type among the scene's direct children. If its main layer is not
  // there, the page stays the plain lobby.
  for (const auto& child : scene->getChildren())
    if (auto* root = dynamic_cast<app::views::LobbyRootLayer*>(child.get()))
      if (auto* main = root->getLobbyMainLayer()) main->moreOnClicked();
  return scene;
}

// What lies under a dialog: the lobby's colour.
template <class T>
std::shared_ptr<engine::Scene> dialogPage(const json& args = nullptr, std::function<void(T&)> then = {}) {
  useSample();
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, 640, 1138));
  auto dialog = app::mvc::LayerBase::create<T>(args);
  scene->addChild(dialog, 10);
  dialog->show();
  // The hook runs after show(), so it works on a dialog that is already in the scene and open.
  if (then) then(*dialog);
  return scene;
}

const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  using namespace app::views;
  // The transparent comparator lets find() take a string_view without building a string first.
  static const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>> all = {
      {"lobby", lobbyPage},
      {"lobby-more", lobbyMorePage},
      {"settings", [] { return dialogPage<SettingAlertLayer>(); }},
      {"profile", [] { return dialogPage<ProfileAlertLayer>(); }},
      {"nickname",
       [] {
         return dialogPage<ChangeNameAlertLayer>(json{{"name", "小兵张嘎"}}, [](ChangeNameAlertLayer& d) {
           if (auto* box = d.getEditBox()) box->setText("小兵_嘎嘎");
           d.getNewNickName();  // shows why the name is refused
         });
       }},
      {"rank", [] { return dialogPage<LevelInfoAlertLayer>(); }},
  };
  return all;
}

}  // namespace

const std::vector<std::string>& lobbyPageNames() {
  // Kept by hand beside the keys of pages(): a page added only there still opens by name but is
  // not listed here.
  static const std::vector<std::string> names = {"lobby", "lobby-more", "settings", "profile", "nickname", "rank"};
  return names;
}

// An unknown name returns null before the sample source is installed; a known one builds a new
// scene on each call.
std::shared_ptr<engine::Scene> makeLobbyPage(std::string_view name) {
  auto it = pages().find(name);
  return it == pages().end() ? nullptr : it->second();
}

}  // namespace desktop
