/*
 * Fills the gaps in the match screen's services with simple objects that live as long as the
 * program. The user record is one shared object: the match screen reaches it through the services
 * and the game manager through standinPlayerRecord, so an update made by one is seen by the other.
 * Ads and statistics keep no state and turn calls into a toast, a message or log lines.
 */
#include "src/app/views/standins/MatchScreenStandins.h"

#include "engine/base/Log.h"
#include "src/app/manager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/controllers/ControllerBase.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

class StandinUser final : public IMatchUserRecord, public game::IPlayerRecord {
 public:
  // Hands out a copy; changes to it don't reach the record, which is altered through
  // updUserProperty.
  json getUserData() override { return record_; }
  std::optional<json> getLevelData(int level) override {
    const json* rows = gMgr().getConfigs("level");
    if (!rows || !rows->is_array()) return std::nullopt;
    // A row without an id reads as -1 and so matches no real level.
    for (const json& row : *rows)
      if (row.is_object() && row.value("id", -1) == level) return row;
    return std::nullopt;
  }
  void updUserProperty(const json& update) override {
    if (!update.is_object()) return;
    // Other keys of the update are ignored, so a caller can't change the name or headId this way.
    for (const char* key : {"amount", "sign_total", "ad_total", "exp", "level"})
      if (update.contains(key)) record_[key] = update[key];
    // "dw" follows the level: an update to level 5 takes "dw" from the row with id 5, or 0 if that
    // row has none. Without such a row, or with a level that isn't an integer, the old "dw" stays.
    if (update.contains("level") && update["level"].is_number_integer())
      if (auto row = getLevelData(update["level"].get<int>())) record_["dw"] = row->value("dw", 0);
  }

 private:
  json record_ = {{"name", "玩家"}, {"headId", 1}, {"level", 1}, {"dw", 1}, {"exp", 0}, {"amount", 0}};
};

class StandinTasks final : public IMatchTasks {
 public:
  std::optional<json> getDailyTaskData(int) override { return std::nullopt; }
  int getDailyTaskUnreadNum() override { return 0; }
  int getMatchTaskUnreadNum() override { return 0; }
};

// The ad manager's answer for a day without videos.
class StandinAds final : public IMatchAds {
 public:
  bool showVideoAd(int positionId, const json&, int) override {
    // The toast needs a current controller; the message below goes out either way, so listeners
    // still get their answer.
    if (auto* controller = currentController()) controller->addToast("广告尚未准备好，请稍后再试");
    sendMsg("event_mgr_ad_showed", {{"code", 501}, {"positionId", positionId}});
    return true;
  }
};

class StandinStatistics final : public IMatchStatistics {
 public:
  void stLEMatchButtonClicked(const std::string& name) override { log("121", name + ";0"); }
  void stLESceneButtonClicked(const std::string& name, bool red, int extra) override {
    // For name "start", red true and extra 3 the label is "start;1;2;3".
    log("120", name + ";" + (red ? "1" : "0") + ";2;" + std::to_string(extra));
  }
  void stLERmbFuncActived(const std::string& adId, int status, const std::string& text,
                          const std::string& sdkId) override {
    log("130", adId + ";" + std::to_string(status) + ";" + text + ";" + sdkId);
  }

 private:
  static void log(const std::string& id, const std::string& label) {
    engine::log(engine::LogLevel::Info, "ST", "event " + id + " " + label);
  }
};

StandinUser& user() {
  static StandinUser instance;
  return instance;
}

}  // namespace

game::IPlayerRecord& standinPlayerRecord() { return user(); }

void installMatchScreenStandins() {
  // Static because the services keep plain pointers to these objects after this function returns.
  static StandinTasks tasks;
  static StandinAds ads;
  static StandinStatistics statistics;
  auto& s = matchScreenServices();
  if (!s.user) s.user = &user();
  if (!s.tasks) s.tasks = &tasks;
  if (!s.ads) s.ads = &ads;
  if (!s.statistics) s.statistics = &statistics;
}

}  // namespace app::views
