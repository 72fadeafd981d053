#pragma once
// What the match screen, its overlay and its dialogs use of the player's managers: the player
// record, the tasks, the rewarded videos and the statistics, each as the operations those
// managers offer. The application installs the real managers; a service that is not installed
// (a test, a gallery page) is one that has nothing: no record but the server's level table, no
// tasks, no video for the day (the ad manager's answer then: a toast and "event_mgr_ad_showed"
// with code 501), statistics written to the log.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app::views {

using MatchJson = nlohmann::ordered_json;

// The player record of the user manager.
class IMatchUserRecord {
 public:
  virtual ~IMatchUserRecord() = default;
  // The live record: `name`, `headId`, `level`, `dw`, `exp`, `amount` (fen); empty: none.
  virtual MatchJson getUserData() = 0;
  // The level table's row {id, level, title, exp, dw}, or nothing.
  virtual std::optional<MatchJson> getLevelData(int level) = 0;
  // The suffix of the rank-tier picture: "0" for a missing or negative tier, "x" above 6.
  virtual std::string getLevelBg(const MatchJson& dw) { return getLevelBgOf(dw); }
  static std::string getLevelBgOf(const MatchJson& dw);
};

// Daily and match tasks of the task manager.
class IMatchTasks {
 public:
  virtual ~IMatchTasks() = default;
  // {group, id, last_lv, progress, maxProgress, status, desc}, or nothing.
  virtual std::optional<MatchJson> getDailyTaskData(int group) = 0;
  virtual int getDailyTaskUnreadNum() = 0;
  virtual int getMatchTaskUnreadNum() = 0;
};

// Rewarded videos of the ad manager. Its answers come back on the bus ("event_mgr_ad_showed",
// "event_mgr_ad_closed", then the reward reply).
class IMatchAds {
 public:
  virtual ~IMatchAds() = default;
  // False when no ad message will follow (no network: the manager has shown the network
  // alert), so the caller does not wait for one.
  virtual bool showVideoAd(int positionId, const MatchJson& awardData, int statSuffix = 0) = 0;
};

// The statistics events the screen and its dialogs send.
class IMatchStatistics {
 public:
  virtual ~IMatchStatistics() = default;
  virtual void stLEMatchButtonClicked(const std::string& name) = 0;
  virtual void stLESceneButtonClicked(const std::string& name, bool redPoint, int extra) = 0;
  // A reward offer of the ad id; empty texts are missing parts of the label.
  virtual void stLERmbFuncActived(const std::string& adId, int status, const std::string& text,
                                  const std::string& sdkId) = 0;
  // A tap on a settlement button, with the result and the button's text.
  virtual void stLESettleButtonClicked(int result, const std::string& text) = 0;
};

struct MatchScreenServices {
  IMatchUserRecord* user = nullptr;
  IMatchTasks* tasks = nullptr;
  IMatchAds* ads = nullptr;
  IMatchStatistics* statistics = nullptr;
};

// The services of the process; tests replace them and put them back.
MatchScreenServices& matchScreenServices();

// The installed service, or the one that has nothing.
IMatchUserRecord& matchUser();
IMatchTasks& matchTasks();
IMatchAds& matchAds();
IMatchStatistics& matchStatistics();

}  // namespace app::views
