/*
 * Opens one dialog as a scene of its own, chosen by page name and filled with sample data.
 * makeDialogPage asks some of the other page modules first, then uses the table here or the lobby
 * pages, and turns to the remaining modules for names that neither knows. Most pages here go
 * through pageWith, which lays the dialog over a background and shows it. The cash-out pages must
 * first run installPageRedManager, which changes program-wide state: the launch tables, the
 * red-packet module, the user data and the player facts. That state stays in place after the page
 * is gone.
 */
#include "DialogPages.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "CardTablePages.h"
#include "DebugPanelPages.h"
#include "LobbyPages.h"
#include "PetPages.h"
#include "RewardPages.h"
#include "SideModulePages.h"
#include "SidePages.h"
#include "SocialPages.h"
#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/AliCashoutAlertLayer.h"
#include "src/app/views/alert/AttestAlertLayer.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/HongzuanAlertLayer.h"
#include "src/app/views/alert/HongzuanWumkexAlert.h"
#include "src/app/views/alert/TXHisAlertLayer.h"
#include "src/app/views/alert/VemoCashoutAlertLayer.h"
#include "src/app/views/alert/WXCashoutAlertLayer.h"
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
  json getUserData() override { return json::object(); }
  // Levels outside 1 to 5 give no row, so sample settlements have to stay within that range.
  std::optional<json> getLevelData(int level) override {
    static const json rows = json::parse(R"([
      {"id": 1, "level": 1, "dw": 1, "title": "新兵", "exp": 0},
      {"id": 2, "level": 2, "dw": 1, "title": "列兵", "exp": 100},
      {"id": 3, "level": 3, "dw": 1, "title": "上等兵", "exp": 250},
      {"id": 4, "level": 4, "dw": 2, "title": "下士", "exp": 450},
      {"id": 5, "level": 5, "dw": 2, "title": "中士", "exp": 700}])");
    for (const json& row : rows)
      if (row["id"] == level) return row;
    return std::nullopt;
  }
};

// The sheets the game's controllers load; before any dialog is made.
void loadSheets() {
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist", "texture/qipan.plist", "texture/settle.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}

// The dialog is in the scene before show() runs, though the scene itself has not been made current
// yet. Pages that call initModel or cellOnClicked do so after this returns, on a dialog already
// shown.
std::shared_ptr<engine::Scene> pageWith(const std::shared_ptr<AlertLayerBase>& dialog) {
  auto scene = engine::Scene::create();
  // What would lie under the dialog: the match screen's colour.
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, 640, 1138));
  scene->addChild(dialog, 10);
  dialog->show();
  return scene;
}

// 1 is a win, 0 a draw, and every other value builds the loss. prepData holds the standing before
// the match, the outer fields the one after it, so the two must agree with add_exp.
std::shared_ptr<engine::Scene> settlePage(int result) {
  // Static because the services keep its address after this function returns.
  static SampleLevels levels;
  // A user record that is already set is kept, and the sample levels are then not used.
  if (!app::views::matchScreenServices().user) app::views::matchScreenServices().user = &levels;
  json data;
  if (result == 1) {
    // The win crosses a level: 230 + 43 = 273 passes the 250 at which level 3 starts in
    // SampleLevels, so level goes from 2 to 3.
    data = {{"result", 1}, {"add_amount", 1288}, {"add_exp", 43}, {"exp", 273}, {"level", 3},
            {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 230}}}};
  } else if (result == 0) {
    // A draw leaves experience at 180 and still pays an amount.
    data = {{"result", 0}, {"add_amount", 300}, {"add_exp", 0}, {"exp", 180}, {"level", 2},
            {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 180}}}};
  } else {
    // 180 - 8 = 172 stays above the 100 of level 2, so the loss costs experience but no level.
    data = {{"result", -1}, {"add_amount", 0}, {"add_exp", -8}, {"exp", 172}, {"level", 2},
            {"prepData", {{"level", 2}, {"dw", 1}, {"exp", 180}}}};
  }
  return pageWith(LayerBase::create<app::views::SettleAlertLayer>(data));
}

// The deployments of the page live as long as the program.
game::GameComplace& sampleDeployments() {
  // Both placement pages pass the address of this one object, so whatever a dialog changes in it
  // is still there for the next page opened.
  static game::GameComplace complace;
  return complace;
}

// The chooser's layer converts to the editor's pointer type, so both forms share the steps after
// creation.
std::shared_ptr<engine::Scene> placementPage(bool chooser) {
  std::shared_ptr<app::views::PlacementMapLayer> dialog;
  if (chooser) dialog = LayerBase::create<app::views::ImportMapAlertLayer>(&sampleDeployments());
  else dialog = LayerBase::create<app::views::PlacementMapLayer>(&sampleDeployments());
  auto scene = pageWith(dialog);
  dialog->cellOnClicked(1, 3);  // a selected piece shows its highlight
  return scene;
}

// ---- cash-out pages: sample tables, and the red-packet manager answered on the page ----

json tierRow(int opt, int amount, int level, int matches, int signs, int ads) {
  // The arguments are all plain ints, so their order matters: tierRow(2, 500, 6, 12, 3, 5) is
  // option 2 for amount 500, with level limit 6, 12 matches, 3 sign-ins and 5 ads.
  return {{"group_tag", "a"}, {"opt_id", opt}, {"wd_total", 1}, {"amount", amount}, {"level_limit", level},
          {"match_total_limit", matches}, {"sign_total_limit", signs}, {"ad_total_limit", ads}};
}

// Launch data with fixed tables, built afresh at each call. The sample player, level 5 with 8
// matches, reaches the limits of option 1 (level 3, 6 matches) but not those of option 2 (level 6,
// 12 matches).
class SampleTables : public app::AppToLaunch {
 public:
  std::optional<app::LaunchValue> getGameParam() override {
    json free = json::array();
    int id = 1;
    // The groups 5, 3 and 2 are the same ones, in the same order, as in the free_task_list of
    // sampleReply; change them together. The ids run from 1 to 3.
    for (const auto& [group, desc, condition] :
         std::vector<std::tuple<int, const char*, int>>{{5, "累计签到X天", 3}, {3, "累计完成X局对局", 3}, {2, "累计观看X次视频", 5}})
      free.push_back({{"group_tag", "a"}, {"id", id++}, {"group", group}, {"lv", 1}, {"condition", condition}, {"desc", desc}});
    // Some pages name these options by hand: "partner" uses option 2 with amount 500, the two
    // payout pages option 97 with amount 300. A change to those rows has to be made there too.
    return json{{"withdraw_opt", json::array({tierRow(99, 30, 0, 0, 0, 0), tierRow(1, 100, 3, 6, 0, 0),
                                              tierRow(2, 500, 6, 12, 3, 5), tierRow(3, 1000, 9, 18, 0, 0),
                                              tierRow(4, 2000, 12, 30, 0, 0), tierRow(5, 5000, 15, 50, 0, 0),
                                              tierRow(6, 10000, 20, 80, 0, 0), tierRow(97, 300, 0, 0, 0, 0)})},
                {"level", json::array({{{"id", 6}, {"title", "白银一级"}, {"dw", 2}}, {{"id", 9}, {"title", "黄金一级"}, {"dw", 3}}})},
                {"wd_free_task", free}};
  }
};

// What the development server would answer, a moment later on the loop.
json sampleReply(std::string_view name) {
  // Times are counted from now, so the samples keep their age whenever the page is opened. 86400
  // is a day in seconds: the free task ends in three days and an hour and a half, and the orders
  // are ten minutes, one, two and nine days old.
  const std::int64_t now = app::KVTime::shared().GetCurrentTime();
  if (name == "FetchWithdrawData") return {{"opts", json::array()}};
  if (name == "FetchTaskFreeData")
    return {{"amount", 250}, {"end_tp", now + 3 * 86400 + 5400}, {"wd_tl", 0},
            {"free_task_list", json::array({{{"group", 5}, {"lv", 0}}, {{"group", 3}, {"lv", 0}}, {{"group", 2}, {"lv", 0}}})}};
  // The first order, with t 1, carries a code and no id; the three with t 2 carry an id and no
  // code. Their status and status_code pairs all differ.
  if (name == "FetchWithdrawOrders")
    return {{"orders", json::array({
                           {{"t", 1}, {"code", "K7QX2M9PLR4T"}, {"amount", 30}, {"tp", now - 600}, {"status", 1}, {"status_code", 0}},
                           {{"t", 2}, {"id", "202612280001234567890123"}, {"amount", 100}, {"tp", now - 86400}, {"status", 0}, {"status_code", 0}},
                           {{"t", 2}, {"id", "20261227000777"}, {"amount", 500}, {"tp", now - 2 * 86400}, {"status", 1}, {"status_code", 200}},
                           {{"t", 2}, {"id", "20261220000042"}, {"amount", 150}, {"tp", now - 9 * 86400}, {"status", 2}, {"status_code", 705}},
                       })}};
  // A request with any other name still succeeds, with an empty payload.
  return json::object();
}

// The sample player has played 8 matches, registered today, invited nobody.
class PagePlayerFacts final : public app::views::PlayerFacts {
 public:
  std::int64_t matchesPlayed() override { return 8; }
  std::int64_t invitedFriends(std::int64_t) override { return 0; }
  std::int64_t registerTime() override { return app::KVTime::shared().GetCurrentTime(); }
  int registerDay() override { return 1; }
  // Read from the user data at each call, so it follows the level that installPageRedManager sets.
  std::int64_t playerLevel() override { return app::getUserManager().getUserData().level; }
  std::optional<std::string> rewardConfigTag() override { return std::nullopt; }
};

// Runs for each cash-out page opened, so the sample state is written anew every time. It must come
// before the dialog is created, since the dialog may ask for the manager or the user data while it
// is being built.
void installPageRedManager() {
  app::setAppToLaunch(std::make_unique<SampleTables>());
  app::Manager& reg = app::gMgr();
  // The standard module description is kept and just its make function replaced, so that the
  // manager is built with the page's own services.
  app::Manager::Module module = app::Manager::managerModule<app::RedManager>();
  module.make = [] {
    app::RedServices services;
    services.send = [](const json& data, app::RequestBase::Callback callback, std::string_view name, std::string*) {
      // The delayed task holds this pointer, which keeps the request and its callback alive until
      // the answer is delivered.
      auto request = std::make_shared<app::RequestBase>(data, std::move(callback), std::string(name));
      // The payload is worked out when the request is sent, not when the answer arrives.
      json reply{{"E", 200}, {"F", std::string(name)}, {"D", sampleReply(name)}};
      // The delay lets send return before the callback runs. Answering directly would call back
      // into the manager while it is still inside its own request.
      engine::Director::getInstance().getScheduler().scheduleOnce(
          [request, reply](float) { request->handleResponse(reply); }, 0.2f);
      return true;
    };
    // The cast drops the type, but the shared pointer still destroys the object as a RedManager.
    return std::static_pointer_cast<void>(std::make_shared<app::RedManager>(std::move(services)));
  };
  reg.addModule(app::ManagerPath::kRed, std::move(module));
  app::UserData& user = app::getUserManager().getUserData();
  // These values go into the program's own user data, not a copy, and are not put back afterwards.
  user.amount = 1234;
  user.level = 5;
  user.signTotal = 4;
  user.adTotal = 2;
  user.onceOpt = 1;
  app::views::replaceService(std::unique_ptr<app::views::PlayerFacts>(std::make_unique<PagePlayerFacts>()));
}

// The activity's dialog needs the activity's data first, as the lobby has it 2 s after login.
std::shared_ptr<engine::Scene> activityPage() {
  installPageRedManager();
  // The sample manager has to be installed by now, or the request would not be answered from
  // sampleReply.
  app::getRedManager().requestFetchWumkSecondModelTaskPro();
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, 640, 1138));
  // A weak pointer, so that the waiting task does not keep a closed page alive; if the page is
  // gone, no dialog is made.
  std::weak_ptr<engine::Scene> page = scene;
  // The 0.5 s here must stay longer than the 0.2 s reply delay in installPageRedManager, or the
  // dialog would open before its data is there.
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [page](float) {
        auto s = page.lock();
        if (!s) return;
        auto dialog = LayerBase::create<app::views::HongzuanWumkexAlert>();
        s->addChild(dialog, 10);
        dialog->show();
      },
      0.5f);
  return scene;
}

// For dialogs that need the sample manager. Without args the layer is created with a null json.
template <class T>
std::shared_ptr<engine::Scene> cashoutPage(const json& args = nullptr) {
  installPageRedManager();
  return pageWith(LayerBase::create<T>(args));
}
#if !JUNQI_IS_RELEASE
// The debug button over a lobby-coloured screen with the debug menu open above it.
std::shared_ptr<engine::Scene> debugMenuPage() {
  auto menu = LayerBase::create<app::views::TestHomeLayer>(json{{"params", app::views::TestConfig()}});
  auto scene = pageWith(menu);
  // Order 5 puts the button above the background and below the menu, which pageWith adds at 10.
  scene->addChild(app::views::TestMenuLayer::create(), 5);
  return scene;
}
#endif

// Keyed by page name, with a function as the value, so that neither a dialog nor the sample state
// exists until its page is opened. The names are listed again in dialogPageNames, because this map
// sorts them alphabetically and the usage text has its own order.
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
         // The mode is set after pageWith has added and shown the dialog; the help page keeps the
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
      {"cashout", [] { return cashoutPage<app::views::HongzuanAlertLayer>(); }},
      {"partner",
       [] {
         return cashoutPage<app::views::VemoCashoutAlertLayer>(json{{"amount", 500}, {"opt_id", 2}, {"opt_model", "wc"}});
       }},
      {"payout",
       [] {
         return cashoutPage<app::views::AliCashoutAlertLayer>(json{{"amount", 300}, {"opt_id", 97}, {"act_model", true}});
       }},
      {"payout-wx",
       [] {
         return cashoutPage<app::views::WXCashoutAlertLayer>(json{{"amount", 300}, {"opt_id", 97}, {"act_model", true}});
       }},
      {"history", [] { return cashoutPage<app::views::TXHisAlertLayer>(); }},
      {"activity", [] { return activityPage(); }},
      {"attest", [] { return cashoutPage<app::views::AttestAlertLayer>(json{{"index", 2}}); }},
#if !JUNQI_IS_RELEASE
      {"debug-menu", debugMenuPage},
#endif
  };
  return all;
}

}  // namespace

const std::vector<std::string>& dialogPageNames() {
  // Built once, on the first call: this file's own names first, then each module's in turn.
  // Nothing removes duplicates, so a name used by two modules would be listed twice.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {"settle-win", "settle-draw", "settle-lose", "placement", "import-map",
                                    "rename",     "mode",        "help",        "set-flag",
                                    "cashout",    "partner",     "payout",      "payout-wx",
                                    "history",    "activity",    "attest",      "debug-menu"};
    for (const std::string& lobby : lobbyPageNames()) all.push_back(lobby);
    for (const std::string& page : rewardPageNames()) all.push_back(page);
    for (const std::string& page : debugPanelPageNames()) all.push_back(page);
    for (const std::string& page : socialPageNames()) all.push_back(page);
    for (const std::string& page : petPageNames()) all.push_back(page);
    for (const std::string& page : sidePageNames()) all.push_back(page);
    for (const std::string& page : cardTablePageNames()) all.push_back(page);
    for (const std::string& page : sideModulePageNames()) all.push_back(page);
    return all;
  }();
  return names;
}

// The order of the checks decides who gets a name that is used twice: debug panels, side pages and
// card table pages come before the table in this file.
std::shared_ptr<engine::Scene> makeDialogPage(std::string_view name) {
  auto it = pages().find(name);
  const auto& lobby = lobbyPageNames();
  const bool isLobby = std::find(lobby.begin(), lobby.end(), name) != lobby.end();
  if (auto debug = makeDebugPanelPage(name)) return debug;
  if (auto page = makeSidePage(name)) return page;
  if (auto card = makeCardTablePage(name)) return card;
  // Reached by names that neither the table nor the lobby has. Each module answers null for a name
  // that is not its own, and the last one's answer is returned as it is, so an unknown name ends
  // as null.
  if (it == pages().end() && !isLobby) {
    if (auto page = makeRewardPage(name)) return page;
    if (auto page = makePetPage(name)) return page;
    if (auto page = makeSocialPage(name)) return page;
    return makeSideModulePage(name);
  }
  // Pages returned above do not pass here, so their own modules have to load the sheets they need.
  loadSheets();
  // The lobby wins over a table entry of the same name. When isLobby is false the iterator is
  // valid, because the block above has returned for everything else.
  return isLobby ? makeLobbyPage(name) : it->second();
}

}  // namespace desktop
