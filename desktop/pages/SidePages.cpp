/*
 * Opens a single side dialog or ad panel by name, with sample answers to what it asks for.
 * makeSidePage registers the views, installs the sample tables and a RedManager with its own
 * sender, then replaces the ad, endgame and player services; only then does the builder run, since
 * a dialog may use them as it is created. Replies come through the scheduler: a video ends in a
 * close message and, for some positions, a reward message, and a request in a handled response.
 * Nothing here cancels these timers, so a callback must own what it uses or hold it weakly.
 */
#include "SidePages.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/services/SideDialogServices.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/advertisement/side/ADAlertLayer.h"
#include "src/app/views/alert/side/FinalPhaseAlertLayer.h"
#include "src/app/views/alert/side/GotRoundRdAlert.h"
#include "src/app/views/alert/side/HongzuanWumkAlert.h"
#include "src/app/views/alert/side/RegisterHongzuanAlertLayer.h"
#include "src/app/views/alert/side/RevoteBoxAlertLayer.h"
#include "src/app/views/alert/side/SettleFPAlertLayer.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/alert/PlayerFacts.h"
#include "src/app/views/alert/side/EndgameRecord.h"
#include "src/app/views/alert/side/SideAds.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
using app::mvc::LayerBase;
namespace side = app::views::side;

void after(float seconds, std::function<void()> fn) {
  engine::Director::getInstance().getScheduler().scheduleOnce([fn = std::move(fn)](float) { fn(); }, seconds);
}

std::int64_t now() { return app::KVTime::shared().GetCurrentTime(); }

json cash(std::int64_t fen) { return json::array({{{"id", 202}, {"count", fen}}}); }

// The reward reply each position's rewarded video leads to.
void replyFor(int position) {
  switch (position) {
    case 90:
      app::sendMsg("responseRecvTaskRw", json{{"code", 200}, {"data", {{"items", cash(150)}, {"rwTimes", 1}, {"groupId", 3}}}});
      break;
    case 92: app::sendMsg("responseRecvRegRw", json{{"code", 200}, {"data", {{"items", cash(288)}}}}); break;
    case 105: app::sendMsg("event_revote_chess", json{{"code", 200}}); break;
    case 110:
      app::sendMsg("responseRecPassFPAmountRw",
                   json{{"code", 200}, {"data", {{"add_amount", 88}, {"amount", 1322}, {"items", cash(88)}}}});
      break;
    // Other positions get no reward message: a video at 25 ends with its close message alone.
    default: break;
  }
}

// The ad records of the sample positions: 21 a native ad with a tip, 22 one for the two-sided
// panel, 23 a native ad whose reward asks before it is given up, 25 a rewarded video.
std::optional<json> sampleAdInfo(int position) {
  const json config{{"nativeTitle", "side_ad_title.png"}, {"icon", "side_ad_icon.png"}, {"preTip", "看完广告可得"},
                    {"lastTip", "金币"}, {"interstitialTitle", "side_ad_title.png"},
                    {"interstitialTip", "点开广告领%d金币"}};
  // A position with no case has no record at all, which is the answer for the banner page's
  // position 5 if it is asked for.
  switch (position) {
    case 21: return json{{"adType", 1}, {"awardFlag", false}, {"awardGold", 500}, {"posConfig", config}};
    case 22: return json{{"adType", 1}, {"awardFlag", true}, {"awardGold", 300}, {"posConfig", config}};
    case 23: return json{{"adType", 1}, {"awardFlag", true}, {"awardGold", 800}, {"posConfig", config}};
    case 25: return json{{"adType", 5}, {"awardFlag", true}, {"awardGold", 200}, {"posConfig", config}};
    default: return std::nullopt;
  }
}

// A video plays for a second and is watched to its end; its reward reply follows.
class PageVideoAds final : public side::VideoAds {
 public:
  bool showVideoAd(int position, const json&) override {
    // For position 90 the call returns true at once, event_mgr_ad_closed goes out at 1.0 seconds
    // and responseRecvTaskRw at 1.2. The close message comes first, so a dialog can note that the
    // video was watched before its reward arrives. The closures capture the position and not this
    // object, so they still work after the service has been replaced.
    after(1.0f, [position] {
      app::sendMsg("event_mgr_ad_closed",
                   json{{"code", 200}, {"adType", 5}, {"positionId", position}, {"adPlayEnd", true}, {"videoTime", 15}});
      after(0.2f, [position] { replyFor(position); });
    });
    return true;
  }
  std::optional<json> getAdInfoByPositionId(int position) override { return sampleAdInfo(position); }
  bool checkAdAllowShowByPositionId(int, int) override { return true; }
};

// Thirty levels: 3 and 9 open, up to 14 passed, the red packet of 9 waiting.
class PageEndgame final : public side::EndgameRecord {
 public:
  json getFinalPhases() override {
    json levels = json::array();
    const char* names[] = {"初出茅庐", "小试牛刀", "步步为营", "声东击西", "围魏救赵", "暗度陈仓"};
    // Levels 3 and 9 are tested first because both are also below 14: 3 gives status 1, 4 gives 2
    // and 15 gives 0. The six names repeat, so level 7 has the first one again.
    for (int id = 1; id <= 30; ++id)
      levels.push_back({{"id", id}, {"name", names[(id - 1) % 6]}, {"status", id == 3 || id == 9 ? 1 : id <= 14 ? 2 : 0},
                        {"result", 1}, {"reason", 1}});
    return levels;
  }
  int getLastPassedId() override { return 14; }
  int getFirstUnGotRwId() override { return 9; }
  // Results go to the dormant record, while the getters above keep their fixed answers, so passing
  // a level does not change the map.
  void passFinalPhase(int level, int result) override { dormant_.passFinalPhase(level, result); }
  void settleGame(int result, int status) override { dormant_.settleGame(result, status); }

 private:
  app::DormantEndgameRecord dormant_;
};

// Registered today, in the table group "q".
class PagePlayerFacts final : public app::views::PlayerFacts {
 public:
  std::int64_t matchesPlayed() override { return 0; }
  std::int64_t invitedFriends(std::int64_t) override { return 0; }
  // Read afresh at each call, so the registration never ages while the page is open.
  std::int64_t registerTime() override { return now(); }
  int registerDay() override { return 1; }
  std::int64_t playerLevel() override { return 0; }
  std::optional<std::string> rewardConfigTag() override { return std::string("q"); }
};

void usePageAdManager() {
  side::replaceService(std::unique_ptr<side::VideoAds>(std::make_unique<PageVideoAds>()));
  side::replaceService(std::unique_ptr<side::EndgameRecord>(std::make_unique<PageEndgame>()));
  app::views::replaceService(std::unique_ptr<app::views::PlayerFacts>(std::make_unique<PagePlayerFacts>()));
}

// The sample tables: the daily match task, withdraw option 98 and the activity's task rows.
class SampleTables : public app::AppToLaunch {
 public:
  std::optional<app::LaunchValue> getGameParam() override {
    const json daily = json::parse(R"([{"id": 3, "group": 3, "lv": 1, "condition": 1, "desc": "完成1局对局"}])");
    json tasks = json::array();
    // One id counter runs through all days, three rows a day: day 1 has 1 to 3, day 2 has 4 to 6,
    // and six days make 18 rows. The sign-in and video totals grow with the day, so day 3 asks for
    // 3 and 6; the invitation row stays the same.
    int id = 1;
    for (int day = 1; day <= 6; ++day) {
      tasks.push_back({{"group_tag", "a"}, {"id", id++}, {"day", day}, {"group", 5}, {"desc", "累计签到"},
                       {"condition", {{"total", day}}}, {"wd_act_amount", 100}});
      tasks.push_back({{"group_tag", "a"}, {"id", id++}, {"day", day}, {"group", 2}, {"desc", "观看视频"},
                       {"condition", {{"total", 2 * day}}}, {"wd_act_amount", 150}});
      tasks.push_back({{"group_tag", "a"}, {"id", id++}, {"day", day}, {"group", 9}, {"desc", "邀请好友"},
                       {"condition", {{"child_total", 1}, {"match_total", 5}}}, {"wd_act_amount", 300}});
    }
    const json opt{{"group_tag", "a"}, {"opt_id", 98}, {"wd_total", 1}, {"amount", 2000}, {"level_limit", 0},
                   {"match_total_limit", 0}, {"sign_total_limit", 0}, {"ad_total_limit", 0}};
    // json::array keeps the single option inside a list; bare braces round one json value can be
    // taken as a copy of it.
    return json{{"daily_task", daily}, {"withdraw_opt", json::array({opt})}, {"withdraw_activity_task", tasks}};
  }
};

json sampleReply(std::string_view name) {
  // The end is two days and an hour and a half ahead, 178200 seconds from the moment of the
  // request.
  if (name == "FetchTaskFreeData")
    return {{"amount", 0}, {"end_tp", now() + 2 * 86400 + 5400}, {"wd_tl", 0}, {"free_task_list", json::array()}};
  // Group 2 stands at 3, enough for day 1, which asks for 2, and short of day 2, which asks for 4.
  if (name == "FetchWdActivityData")
    return {{"wd_act_amount", 350}, {"wd_total", 0},
            {"rc_task_rws", json::array({{{"group", 5}, {"day_byte", 1}}})},
            {"task_total_list", json::array({{{"group", 5}, {"total", 1}}, {{"group", 2}, {"total", 3}}})}};
  // Follows on from the data above: 350 plus the 150 of a group 2 row is 500. An amount changed in
  // one place needs the others changed too.
  if (name == "RcWdActivityTaskReward")
    return {{"wd_act_amount", 500}, {"add_wd_act_amount", 150}, {"rc_task_rw", {{"group", 2}, {"day_byte", 1}}}};
  // Requests with other names still get an answer, with an empty object as its data.
  return json::object();
}

void useSampleTables() {
  app::setAppToLaunch(std::make_unique<SampleTables>());
  app::Manager& reg = app::gMgr();
  // The module is added after the reset, so the reset cannot drop it, and before any page asks for
  // the RedManager.
  reg.reset();
  app::Manager::Module module = app::Manager::managerModule<app::RedManager>();
  module.make = [] {
    app::RedServices services;
    services.send = [](const json& data, app::RequestBase::Callback callback, std::string_view name, std::string*) {
      // The name is copied because the view may not outlast the call. The reply's content is fixed
      // when the request is sent, and the closure keeps the request alive for the 0.2 seconds
      // until it is handled.
      auto request = std::make_shared<app::RequestBase>(data, std::move(callback), std::string(name));
      const json reply{{"E", 200}, {"F", std::string(name)}, {"D", sampleReply(name)}};
      after(0.2f, [request, reply] { request->handleResponse(reply); });
      return true;
    };
    services.registerDay = [] { return 1; };
    return std::static_pointer_cast<void>(std::make_shared<app::RedManager>(std::move(services)));
  };
  reg.addModule(app::ManagerPath::kRed, std::move(module));
}

void loadSheets() {
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist", "texture/reward.plist", "texture/side.plist",
                            "texture/package_public.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}

// final-map is the one page that passes false: its layer is added but not told to show.
std::shared_ptr<engine::Scene> pageWith(const std::shared_ptr<app::views::AlertLayerBase>& dialog, bool show = true) {
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({52, 70, 96, 255}, 640, 1138));
  scene->addChild(dialog, 10);
  if (show) dialog->show();
  return scene;
}

template <class T>
std::shared_ptr<engine::Scene> dialogPage(const json& args = nullptr) {
  return pageWith(LayerBase::create<T>(args));
}

std::shared_ptr<engine::Scene> adPage(int position, int panel) {
  return pageWith(LayerBase::create<app::views::ADAlertLayer>(
      json{{"positionId", position}, {"hasBlock", true}, {"uiId", panel}, {"isTest", true}}));
}

std::shared_ptr<engine::Scene> bannerPage() {
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({52, 70, 96, 255}, 640, 1138));
  auto banner = LayerBase::create<app::views::ADNormalLayer>(json{{"positionId", 5}, {"adType", 1}, {"isTest", true}});
  scene->addChild(banner, 5);
  return scene;
}

// The activity's end time comes with the activity's data, as the lobby has it after login.
std::shared_ptr<engine::Scene> wumkPage() {
  // The request goes to the sample sender, which answers after 0.2 seconds; the dialog is made at
  // 0.5, when the reply has been handled. Created at once, it would find no end time yet.
  app::getRedManager().requestFetchWumkSecondModelTaskPro();
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({52, 70, 96, 255}, 640, 1138));
  std::weak_ptr<engine::Scene> page = scene;
  after(0.5f, [page] {
    auto s = page.lock();
    if (!s) return;
    auto dialog = LayerBase::create<app::views::HongzuanWumkAlert>();
    s->addChild(dialog, 10);
    dialog->show();
  });
  return scene;
}

using PageMaker = std::function<std::shared_ptr<engine::Scene>()>;

const std::map<std::string, PageMaker, std::less<>>& pages() {
  static const std::map<std::string, PageMaker, std::less<>> all = {
      {"round-force", [] { return dialogPage<app::views::GotRoundRdAlert>(json{{"jump_act", "back_to_main"}}); }},
      {"wumk-first", wumkPage},
      {"register-packet", [] { return dialogPage<app::views::RegisterHongzuanAlertLayer>(); }},
      {"revote", [] { return dialogPage<app::views::RevoteBoxAlertLayer>(json{{"result", -1}, {"status", 1}}); }},
      {"final-map", [] { return pageWith(LayerBase::create<app::views::FinalPhaseAlertLayer>(), false); }},
      {"settle-fp-win",
       [] {
         // Level 15 is the one after the last passed, and the sample list gives it status 0.
         return dialogPage<app::views::SettleFPAlertLayer>(
             json{{"result", 1}, {"status", 1}, {"gqIdx", 15}, {"reason", 1}, {"gameMode", 9}});
       }},
      {"settle-fp-lose",
       [] {
         return dialogPage<app::views::SettleFPAlertLayer>(
             json{{"result", -1}, {"status", 0}, {"gqIdx", 15}, {"reason", 1}, {"videoCount", 5}, {"gameMode", 9}});
       }},
      {"ad-dialog", [] { return adPage(21, 1); }},
      {"ad-dialog-2", [] { return adPage(22, 2); }},
      {"ad-dialog-confirm", [] { return adPage(23, 1); }},
      {"ad-video", [] { return adPage(25, 1); }},
      {"ad-banner", bannerPage},
  };
  return all;
}

}  // namespace

const std::vector<std::string>& sidePageNames() {
  // Built once from the map's keys, so the list cannot fall behind the pages; its order is
  // alphabetical.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& [name, make] : pages()) all.push_back(name);
    return all;
  }();
  return names;
}

std::shared_ptr<engine::Scene> makeSidePage(std::string_view name) {
  auto it = pages().find(name);
  if (it == pages().end()) return nullptr;
  loadSheets();
  // The panels and the test ad node are made by view name.
  app::views::registerSideDialogViews();
  // wumk-first sends a request while it is being built, so the sample RedManager has to be
  // registered by now.
  useSampleTables();
  usePageAdManager();
  return it->second();
}

}  // namespace desktop
