/*
 * Turns a page name into a scene with one reward dialog over a flat background. makeRewardPage
 * looks the name up in pages(), loads the sprite sheets and runs the builder it found, which puts
 * sample values into the app's shared managers, creates the dialog and hands it to pageWith. Where
 * a page needs the sample tables, useSampleTables runs first, because it resets the manager
 * registry before the values go in.
 */
#include "RewardPages.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/HongzuanBoxAlertLayer.h"
#include "src/app/views/alert/HongzuanDrawAlertLayer.h"
#include "src/app/views/alert/SignAlertLayer.h"
#include "src/app/views/alert/TaskAlertLayer.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
using app::mvc::LayerBase;
using app::views::AlertLayerBase;

json cashList(std::int64_t fen) { return json::array({{{"id", 202}, {"count", fen}}}); }

// Sample tables of group "a": the wheels' sectors, the daily and match tasks, the seven-day
// levels and the length of the sign-in activity.
class SampleTables : public app::AppToLaunch {
 public:
  std::optional<app::LaunchValue> getGameParam() override {
    json draw = json::array();
    const int fen[] = {1000, 18, 88, 5, 288, 58, 2000, 128};
    // Rows count from 1 and the array from 0: index 1 gets 1000 and index 8 gets 128. The bound is
    // written out, so it must stay equal to the length of the array.
    for (int i = 1; i <= 8; ++i) draw.push_back({{"group_tag", "a"}, {"index", i}, {"reward_list", cashList(fen[i - 1])}});
    json sign = json::array();
    const int signFen[] = {30, 50, 88, 100, 120, 150, 188, 200, 300, 500};
    for (int i = 1; i <= 10; ++i)
      sign.push_back({{"group_tag", "a"}, {"index", i}, {"gte_total", 0}, {"reward_list", cashList(signFen[i - 1])}});
    const json daily = json::parse(R"([
      {"id": 1, "group": 1, "lv": 1, "condition": 3, "desc": "领取<div fontcolor=#D23228>3</div>次红包"},
      {"id": 2, "group": 2, "lv": 1, "condition": 5, "desc": "观看<div fontcolor=#D23228>5</div>次视频"},
      {"id": 3, "group": 3, "lv": 1, "condition": 1, "desc": "完成1局对局"},
      {"id": 4, "group": 4, "lv": 1, "condition": 2, "desc": "赢得<div fontcolor=#D23228>2</div>局对局"}])");
    const json match = json::parse(R"([
      {"id": 30, "condition": 3, "weight": 10, "desc": "吃掉对方3个工兵"},
      {"id": 33, "condition": 1, "weight": 10, "desc": "吃掉对方1个营长"},
      {"id": 36, "condition": 2, "weight": 10, "desc": "挖掉对方2个地雷"},
      {"id": 35, "condition": 1, "weight": 10, "desc": "吃掉对方1个师长"}])");
    const json levels = json::parse(R"([{"group_tag": "a", "total": 1, "amount": 100},
      {"group_tag": "a", "total": 3, "amount": 300}, {"group_tag": "a", "total": 7, "amount": 1000}])");
    // Each value is JSON text inside a string, hence the dump(): the first row holds an inside_ct
    // of 604800, seven days in seconds, and the second 259200, three days.
    const json setting = json::array(
        {json{{"id", "sign_activity"}, {"value", json{{"inside_ct", 7 * 86400}}.dump()}},
         json{{"id", "task"}, {"value", json{{"activity_reg_expire_sec", 3 * 86400}}.dump()}}});
    return json{{"luck_draw", draw},     {"sign", sign},        {"daily_task", daily},
                {"match_task", match},   {"sign_activity", levels}, {"setting", setting}};
  }
};

void useSampleTables() {
  // The tables are installed before the reset, so whatever is built after it finds them in place.
  app::setAppToLaunch(std::make_unique<SampleTables>());
  app::gMgr().reset();
}

void loadSheets() {
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist", "texture/settle.plist", "texture/reward.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}

std::shared_ptr<engine::Scene> pageWith(const std::shared_ptr<AlertLayerBase>& dialog) {
  auto scene = engine::Scene::create();
  // What would lie under the dialog: the lobby's colour.
  scene->addChild(engine::LayerColor::create({120, 60, 40, 255}, 640, 1138));
  scene->addChild(dialog, 10);
  dialog->show();
  return scene;
}

std::int64_t now() { return app::KVTime::shared().GetCurrentTime(); }

// A box or wheel that can be opened now, for three more days.
json readyOpening(std::int64_t count, std::int64_t maxAmount) {
  // With now() at 1000000 this gives rec_time 999999, just past, and end_time 1262800. The extra
  // hour keeps the remaining time above three full days while the page is open.
  return json{{"rem_count", count}, {"rec_time", now() - 1}, {"end_time", now() + 3 * 86400 + 3600},
              {"recover_time", 0}, {"max_amount", maxAmount}};
}

std::shared_ptr<engine::Scene> gotAmount(json data) {
  return pageWith(LayerBase::create<app::views::GotAmountAlertLayer>(data));
}

// The map is built on the first call and holds only builders, so no manager is touched until a
// page is picked. std::less lets find() take a string_view without making a string.
const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  static const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>> all = {
      {"got-amount",
       [] { return gotAmount({{"items", json::array({{{"id", 202}, {"count", 888}}})}, {"rwTimes", 2}}); }},
      {"got-amount-reg", [] { return gotAmount({{"adPosId", 92}}); }},
      {"got-amount-bchb", [] { return gotAmount({{"adPosId", 104}}); }},
      {"got-amount-rdchess", [] { return gotAmount({{"adPosId", 108}}); }},
      {"reward-box",
       [] {
         app::getRedManager().setRdBoxData(readyOpening(3, 2000));
         return pageWith(LayerBase::create<app::views::HongzuanBoxAlertLayer>(json()));
       }},
      {"lucky-wheel",
       [] {
         useSampleTables();
         app::getRedManager().setRdDrawData(readyOpening(5, 0));
         return pageWith(LayerBase::create<app::views::HongzuanDrawAlertLayer>(json()));
       }},
      {"daily-task",
       [] {
         useSampleTables();
         auto& tasks = app::getTaskManager();
         // A player of yesterday: the new-player line with its count-down shows.
         app::getUserManager().getUserData().regTp = now() - 86400;
         // Task 1 gets three calls against its condition of 3 and task 2 one call against 5, so
         // one row has enough and the other is still short. The numbers match both id and group in
         // the sample rows.
         for (int i = 0; i < 3; ++i) tasks.increaseDailyTaskData(1);
         tasks.increaseDailyTaskData(2);
         return pageWith(LayerBase::create<app::views::TaskAlertLayer>(json{{"id", 40}}));
       }},
      {"match-task",
       [] {
         useSampleTables();
         app::getTaskManager().setMatchTaskRwCount(0);  // the login's count draws the tasks
         // Must follow the line above, since there is no drawn task to count for before it. Row 33
         // has condition 1, so a single call is enough.
         app::getTaskManager().increaseMatchTaskData(33);
         return pageWith(LayerBase::create<app::views::TaskAlertLayer>(json{{"id", 43}}));
       }},
      {"sign",
       [] {
         useSampleTables();
         app::UserData& user = app::getUserManager().getUserData();
         user.regTp = now() - 2 * 86400;
         // Sits at the middle one of the sample levels, 1, 3 and 7. The user record is a
         // reference, so both writes land in the manager's own data.
         user.signTotal = 3;
         return pageWith(LayerBase::create<app::views::SignAlertLayer>(json()));
       }},
  };
  return all;
}

}  // namespace

// This list is kept by hand beside the map, in the order of the pages above; a page added there
// must be added here as well to be listed.
const std::vector<std::string>& rewardPageNames() {
  static const std::vector<std::string> names = {"got-amount", "got-amount-reg", "got-amount-bchb",
                                                 "got-amount-rdchess", "reward-box", "lucky-wheel",
                                                 "daily-task", "match-task", "sign"};
  return names;
}

std::shared_ptr<engine::Scene> makeRewardPage(std::string_view name) {
  auto it = pages().find(name);
  if (it == pages().end()) return nullptr;
  loadSheets();
  return it->second();
}

}  // namespace desktop
