/*
 * Builds the reward dialogs as standalone scenes filled with sample data. A page name picks a
 * builder from a map; the builder sets whatever manager data its dialog needs, creates the dialog
 * and lays it over a plain colour. The sample tables and manager data go into the app's shared
 * objects and are not taken back when the page goes away.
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
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/HongzuanBoxAlertLayer.h"
#include "src/app/views/alert/HongzuanDrawAlertLayer.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
using app::mvc::LayerBase;
using app::views::AlertLayerBase;

// The wheel's rows as the development server serves them to group "a".
class SampleTables : public app::AppToLaunch {
 public:
  std::optional<app::LaunchValue> getGameParam() override {
    json rows = json::array();
    const int fen[] = {1000, 18, 88, 5, 288, 58, 2000, 128};
    // Rows count from 1 and the array from 0: row 1 gets fen[0] = 1000 and row 8 gets fen[7] =
    // 128.
    for (int i = 1; i <= 8; ++i)
      rows.push_back({{"group_tag", "a"}, {"index", i}, {"reward_list", json::array({{{"id", 202}, {"count", fen[i - 1]}}})}});
    return json{{"luck_draw", rows}};
  }
};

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
  // The start lies one second back so that the opening has already begun. The end is 262800
  // seconds ahead; the hour beyond three days keeps three whole days on the clock for the page's
  // first hour.
  return json{{"rem_count", count}, {"rec_time", now() - 1}, {"end_time", now() + 3 * 86400 + 3600},
              {"recover_time", 0}, {"max_amount", maxAmount}};
}

std::shared_ptr<engine::Scene> gotAmount(json data) {
  return pageWith(LayerBase::create<app::views::GotAmountAlertLayer>(data));
}

const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  // The map holds builders, not scenes, so each request gets a fresh dialog. The transparent
  // std::less<> lets find take a string_view, which does not convert to the std::string key by
  // itself.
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
         // The sample tables are installed before the managers are reset, and the draw data is set
         // after, where the reset cannot touch it. The dialog is created last, with both in place.
         app::setAppToLaunch(std::make_unique<SampleTables>());
         app::gMgr().reset();
         app::getRedManager().setRdDrawData(readyOpening(5, 0));
         return pageWith(LayerBase::create<app::views::HongzuanDrawAlertLayer>(json()));
       }},
  };
  return all;
}

}  // namespace

const std::vector<std::string>& rewardPageNames() {
  // Kept by hand beside the map in pages(): a new page needs its name in both.
  static const std::vector<std::string> names = {"got-amount", "got-amount-reg", "got-amount-bchb",
                                                 "got-amount-rdchess", "reward-box", "lucky-wheel"};
  return names;
}

std::shared_ptr<engine::Scene> makeRewardPage(std::string_view name) {
  auto it = pages().find(name);
  if (it == pages().end()) return nullptr;
  loadSheets();
  return it->second();
}

}  // namespace desktop
