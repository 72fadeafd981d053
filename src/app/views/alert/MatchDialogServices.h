#pragma once
// What the match dialogs use of the player's managers, reached through the match screen's
// services (MatchScreenServices): the rewarded video, the level table and the statistics. Where
// a manager is not installed, these answer as it would without anything to give: no video is
// ready (the ad manager's answer for a day without videos, so a dialog gets its button back),
// the level rows come from the server's "level" table, and statistics go to the log.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app::views::dialog {

using json = nlohmann::ordered_json;

// Starts a rewarded video of the ad position; the outcome arrives on the bus
// ("event_mgr_ad_showed", "event_mgr_ad_closed", then the reward reply).
void showVideoAd(int positionId, const json& awardData, int stSuffix = 0);
// The level table's row {id, level, title, exp, dw} of a level, or nothing.
std::optional<json> getLevelData(int level);
// The picture suffix of a rank tier: "0" for none or below 0, "x" above 6, else the tier.
std::string getLevelBg(const json& tier);
// A reward offer shown (status 1) for the ad id.
void stLERmbFuncActived(const std::string& adId, int status, const std::string& text = {},
                        const std::string& sdkId = {});
// A tap on a settlement button, with the result and the button's text.
void stLESettleButtonClicked(int result, const std::string& text);

// Who receives the settlement buttons' statistic (the statistics manager, once wired in);
// empty: the log.
std::function<void(int result, const std::string& text)>& settleButtonStatistic();

}  // namespace app::views::dialog
