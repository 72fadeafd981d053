/*
 * Adapters that forward the match screen's and the game manager's calls to the user, task, ad and
 * statistics managers. They hold no data of their own and look the manager up on each call. The
 * record, the tasks, the videos and the statistics reach the screen through matchScreenServices()
 * once installMatchScreenManagers() has run. The record and the store are also handed out
 * directly, as the game manager's interfaces.
 */
#include "src/app/views/match/MatchScreenManagers.h"

#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

// One object serves both interfaces, so the screen and the game manager go to the same user
// record. updUserProperty belongs to the game manager's side, as IMatchUserRecord has no such
// operation.
class ManagerRecord final : public IMatchUserRecord, public game::IPlayerRecord {
 public:
  json getUserData() override { return getUserManager().getUserData().toJson(); }
  std::optional<json> getLevelData(int level) override {
    // The row is copied into the optional, so the caller's value does not depend on the manager's
    // table; a null row becomes nullopt.
    const json* row = getUserManager().getLevelData(level);
    return row ? std::optional<json>(*row) : std::nullopt;
  }
  void updUserProperty(const json& update) override { getUserManager().updUserProperty(update); }
};

class ManagerStore final : public game::IPlayerStore {
 public:
  json getValueForKey(const std::string& key, const json& fallback) override {
    return getUserManager().getValueForKey(key, fallback);
  }
  void setValueForKey(const std::string& key, const json& value) override {
    getUserManager().setValueForKey(key, value);
  }
};

class ManagerTasks final : public IMatchTasks {
 public:
  std::optional<json> getDailyTaskData(int group) override {
    const json* row = getTaskManager().getDailyTaskData(group);
    return row ? std::optional<json>(*row) : std::nullopt;
  }
  int getDailyTaskUnreadNum() override { return getTaskManager().getDailyTaskUnreadNum(); }
  int getMatchTaskUnreadNum() override { return getTaskManager().getMatchTaskUnreadNum(); }
};

class ManagerAds final : public IMatchAds {
 public:
  bool showVideoAd(int positionId, const json& awardData, int statSuffix) override {
    if (AdManager* ads = getAdManager()) return ads->showVideoAd(positionId, awardData, statSuffix);
    // No ad manager in this program: the answer of a day without videos.
    toasts().showToast(AdManager::kNotReadyToast);
    sendMsg(AdManager::kEventShowed, json{{"code", AdManager::kCodeNoVideo}, {"positionId", positionId}});
    // True because an ad message has just been sent; false would tell the caller not to wait for
    // one.
    return true;
  }
};

// What the screen leaves empty is a missing part of the label ("nil"), as the dialogs that
// offer a video send only the key and the status.
json partOrNothing(const std::string& text) { return text.empty() ? json() : json(text); }

class ManagerStatistics final : public IMatchStatistics {
 public:
  void stLEMatchButtonClicked(const std::string& name) override { gKVSTMgr().stLEMatchButtonClicked(name); }
  void stLESceneButtonClicked(const std::string& name, bool redPoint, int extra) override {
    gKVSTMgr().stLESceneButtonClicked(name, redPoint, extra);
  }
  void stLERmbFuncActived(const std::string& adId, int status, const std::string& text,
                          const std::string& sdkId) override {
    // Only the two texts can turn into JSON null: text "" with sdkId "a" goes on as null and "a".
    gKVSTMgr().stLERmbFuncActived(adId, status, partOrNothing(text), partOrNothing(sdkId));
  }
  void stLESettleButtonClicked(int result, const std::string& text) override {
    gKVSTMgr().stLESettleButtonClicked(result, text);
  }
};

ManagerRecord& record() {
  static ManagerRecord instance;
  return instance;
}

}  // namespace

game::IPlayerRecord& managerPlayerRecord() { return record(); }

game::IPlayerStore& managerPlayerStore() {
  static ManagerStore instance;
  return instance;
}

void installMatchScreenManagers() {
  static ManagerTasks tasks;
  static ManagerAds ads;
  static ManagerStatistics statistics;
  // The braces fill the struct by position, so their order must stay user, tasks, ads, statistics.
  // The table keeps bare pointers, which function statics satisfy by living until the program
  // ends. A repeated call puts the same objects back.
  matchScreenServices() = {&record(), &tasks, &ads, &statistics};
}

}  // namespace app::views
