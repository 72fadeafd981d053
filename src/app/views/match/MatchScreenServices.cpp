#include "src/app/views/match/MatchScreenServices.h"

#include "src/app/manager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"

namespace app::views {
namespace {

constexpr const char* kNoVideoToast = "广告尚未准备好，请稍后再试";
constexpr int kNoVideoCode = 501;

class NoRecord final : public IMatchUserRecord {
 public:
  // An empty object, not null, so value() with a default still works on it; on a JSON null it
  // would throw.
  MatchJson getUserData() override { return MatchJson::object(); }
  std::optional<MatchJson> getLevelData(int level) override {
    const MatchJson* rows = gMgr().getConfigs("level");
    if (!rows || !rows->is_array()) return std::nullopt;
    // The first row with a matching id wins. Rows that are no objects are passed over before
    // value() could throw on them, and a missing id reads as null, which equals no level.
    for (const MatchJson& row : *rows)
      if (row.is_object() && row.value("id", MatchJson()) == level) return row;
    return std::nullopt;
  }
};

class NoTasks final : public IMatchTasks {
 public:
  std::optional<MatchJson> getDailyTaskData(int) override { return std::nullopt; }
  int getDailyTaskUnreadNum() override { return 0; }
  int getMatchTaskUnreadNum() override { return 0; }
};

// The ad manager's answer for a day without videos, so whoever waits gets its button back.
class NoVideo final : public IMatchAds {
 public:
  bool showVideoAd(int positionId, const MatchJson&, int) override {
    toasts().showToast(kNoVideoToast);
    sendMsg("event_mgr_ad_showed", MatchJson{{"code", kNoVideoCode}, {"positionId", positionId}});
    return true;
  }
};

class LogStatistics final : public IMatchStatistics {
 public:
  void stLEMatchButtonClicked(const std::string& name) override { printInfo("stLEMatchButtonClicked {}", name); }
  void stLESceneButtonClicked(const std::string& name, bool redPoint, int extra) override {
    printInfo("stLESceneButtonClicked {};{};{}", name, redPoint ? 1 : 0, extra);
  }
  void stLERmbFuncActived(const std::string& adId, int status, const std::string& text,
                          const std::string& sdkId) override {
    printInfo("stLERmbFuncActived {};{};{};{}", adId, status, text, sdkId);
  }
  void stLESettleButtonClicked(int result, const std::string& text) override {
    printInfo("stLESettleButtonClicked {};{}", result, text);
  }
};

}  // namespace

std::string IMatchUserRecord::getLevelBgOf(const MatchJson& dw) {
  if (!dw.is_number()) return "0";
  const double tier = dw.get<double>();
  if (tier < 0) return "0";
  if (tier > 6) return "x";
  return std::to_string(static_cast<int>(tier));
}

// All four pointers start null. The table does not own what they point to, so an installed service
// must outlive its use here.
MatchScreenServices& matchScreenServices() {
  static MatchScreenServices services;
  return services;
}

IMatchUserRecord& matchUser() {
  static NoRecord none;
  IMatchUserRecord* user = matchScreenServices().user;
  return user ? *user : none;
}

IMatchTasks& matchTasks() {
  static NoTasks none;
  IMatchTasks* tasks = matchScreenServices().tasks;
  return tasks ? *tasks : none;
}

IMatchAds& matchAds() {
  static NoVideo none;
  IMatchAds* ads = matchScreenServices().ads;
  return ads ? *ads : none;
}

IMatchStatistics& matchStatistics() {
  static LogStatistics none;
  IMatchStatistics* statistics = matchScreenServices().statistics;
  return statistics ? *statistics : none;
}

}  // namespace app::views
