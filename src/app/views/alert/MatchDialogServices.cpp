/*
 * Gives dialogs the match screen's services with a fallback for each when none is set. Ads fall
 * back to a toast and a failure message, level data to the configuration table, the level
 * background to a static rule, and the two statistics to a log line.
 */
#include "src/app/views/alert/MatchDialogServices.h"

#include "src/app/AppHooks.h"
#include "src/app/manager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/match/MatchScreenServices.h"

namespace app::views::dialog {
namespace {

constexpr const char* kNoVideoToast = "广告尚未准备好，请稍后再试";
constexpr int kNoVideoCode = 501;

}  // namespace

void showVideoAd(int positionId, const json& awardData, int stSuffix) {
  if (IMatchAds* ads = matchScreenServices().ads) {
    ads->showVideoAd(positionId, awardData, stSuffix);
    return;
  }
  if (const auto& toast = appHooks().addToast) toast(kNoVideoToast);
  // The failure goes out as a message with the position, so a dialog waiting for this ad's outcome
  // still hears one.
  sendMsg("event_mgr_ad_showed", json{{"code", kNoVideoCode}, {"positionId", positionId}});
}

std::optional<json> getLevelData(int level) {
  if (IMatchUserRecord* user = matchScreenServices().user) return user->getLevelData(level);
  // JSON numbers compare by value: level 3 matches an id of 3 or 3.0 but not "3", and a row
  // without an id never matches.
  const json* rows = gMgr().getConfigs("level");
  if (!rows || !rows->is_array()) return std::nullopt;
  for (const json& row : *rows)
    if (row.is_object() && row.value("id", json()) == level) return row;
  return std::nullopt;
}

std::string getLevelBg(const json& tier) {
  if (IMatchUserRecord* user = matchScreenServices().user) return user->getLevelBg(tier);
  return IMatchUserRecord::getLevelBgOf(tier);
}

void stLERmbFuncActived(const std::string& adId, int status, const std::string& text, const std::string& sdkId) {
  if (IMatchStatistics* st = matchScreenServices().statistics) {
    st->stLERmbFuncActived(adId, status, text, sdkId);
    return;
  }
  printInfo("stLERmbFuncActived {};{};{};{}", adId, status, text, sdkId);
}

void stLESettleButtonClicked(int result, const std::string& text) {
  if (const auto& receiver = settleButtonStatistic()) {
    receiver(result, text);
    return;
  }
  printInfo("stLESettleButtonClicked {};{}", result, text);
}

// Returned by reference so that a receiver can be assigned; it starts empty, and clicks are logged
// until then.
std::function<void(int, const std::string&)>& settleButtonStatistic() {
  static std::function<void(int, const std::string&)> receiver;
  return receiver;
}

}  // namespace app::views::dialog
