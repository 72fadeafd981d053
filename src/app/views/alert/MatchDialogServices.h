#pragma once
// What the match dialogs use of the player's managers: the rewarded video (the ad manager's
// showVideoAd), the level table (the user manager's getLevelData and getLevelBg) and the
// statistics of the settlement. The dialogs call only these; what answers them is set up once
// by the program. Until the managers are wired in, stand-ins answer: no video is ready (the
// ad manager's own answer for a day without videos), the level rows come from the server's
// "level" table, and the statistics go to the log.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app::views {

struct MatchDialogServices {
  using json = nlohmann::ordered_json;

  // Starts a rewarded video of the ad position; the outcome arrives on the bus
  // ("event_mgr_ad_showed", "event_mgr_ad_closed", then the reward reply).
  std::function<void(int positionId, const json& awardData, int stSuffix)> showVideoAd;
  // The level table's row {id, level, title, exp, dw} of a level, or nothing.
  std::function<std::optional<json>(int level)> getLevelData;
  // The picture suffix of a rank tier: "0" for none or below 0, "x" above 6, else the tier.
  std::function<std::string(const json& tier)> getLevelBg;
  // A reward offer shown (status 1) for the ad id.
  std::function<void(const std::string& adId, int status, const std::string& text, int sdkId)> stLERmbFuncActived;
  // A tap on a settlement button, with the result and the button's text.
  std::function<void(int result, const std::string& text)> stLESettleButtonClicked;
};

// The services the dialogs use; the stand-ins until something else is set.
MatchDialogServices& matchDialogServices();
// Back to the stand-ins (tests).
void resetMatchDialogServices();

// The rank-tier rule on its own, for whoever answers getLevelBg.
std::string levelBgSuffix(const nlohmann::ordered_json& tier);

}  // namespace app::views
