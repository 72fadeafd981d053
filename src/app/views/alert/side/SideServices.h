#pragma once
// What the dormant reward, endgame and ad dialogs reach outside themselves: the rewarded video,
// the ad operations the ad manager does not have, the endgame level store, the registration
// packet's table tag, the platform, the match settlement, scene changes, the statistics that
// have no event of their own, and the clock. Each member has a documented default; a test or a
// gallery page replaces the ones it drives.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::views::side {

using Value = nlohmann::ordered_json;

struct SideServices {
  // A rewarded video at the position with its award record; false when no ad message will
  // follow (no network, another video under way). Default: the ad manager.
  std::function<bool(int position, const Value& award)> showVideoAd;
  // The ad record of a position {adType, awardFlag, awardGold, posConfig}, or none. Default:
  // none (no position is configured).
  std::function<std::optional<Value>(int position)> adInfo;
  // Whether an ad may be shown at the position now (the second argument is the ad kind asked
  // for; 2 means "a placed ad"). Default: false.
  std::function<bool(int position, int kind)> adAllowed;
  // Has the host draw the position's ad into the panel's rectangle {adPos, adSize}, or starts
  // the rewarded video when the panel gives none. Default: the host bridge.
  std::function<void(int position, int adType, const Value& panelInfo)> loadAndShowAd;
  // Shows or hides the position's placed ad. Default: the host bridge.
  std::function<void(int position, int adType, bool visible)> setAdVisible;
  // Removes the position's ad from the screen. Default: the host bridge.
  std::function<void(int position, int adType)> clearAd;
  // The player closed an ad without its reward. Default: a log line.
  std::function<void(int position, int adType, const std::string& showMessage)> adClosedByPlayer;

  // Endgame levels: the list in level order, the last passed level (0 for none), the first
  // level whose red packet waits (0 for none), and a level left (result -1) or passed.
  // Defaults: no levels, 0, 0, a log line.
  std::function<Value()> finalPhases;
  std::function<int()> lastPassedId;
  std::function<int()> firstUnGotRwId;
  std::function<void(int level, int result)> passFinalPhase;

  // The red-packet table tag of the pet economy. Default: the pet manager's.
  std::function<std::optional<std::string>()> rdCfgTag;
  // Default: false (the desktop).
  std::function<bool()> isAndroid;
  // Settles the match with {result, status}. Default: the army-chess game manager.
  std::function<void(int result, int status)> settleGame;
  // Enters a scene without a transition. Default: the application object.
  std::function<void(std::string_view scene, const Value& args)> enterScene;
  // Statistics without an event id of their own (the level result's buttons, the ad panels'
  // video button): (name, first value, second value). Default: a log line.
  std::function<void(std::string_view name, const Value& a, const Value& b)> stat;
  // The server-corrected time in seconds. Default: KVTime.
  std::function<std::int64_t()> now;
  // The player's register day (1 on the day of registration). Default: the user manager.
  std::function<int()> registerDay;
};

SideServices& sideServices();
// Back to the defaults.
void resetSideServices();

bool showVideoAd(int position, const Value& award);
std::optional<Value> adInfo(int position);
bool adAllowed(int position, int kind);
void loadAndShowAd(int position, int adType, const Value& panelInfo);
void setAdVisible(int position, int adType, bool visible);
void clearAd(int position, int adType);
void adClosedByPlayer(int position, int adType, const std::string& showMessage);
Value finalPhases();
int lastPassedId();
int firstUnGotRwId();
void passFinalPhase(int level, int result);
std::optional<std::string> rdCfgTag();
bool isAndroid();
void settleGame(int result, int status);
void enterScene(std::string_view scene, const Value& args = nullptr);
void stat(std::string_view name, const Value& a, const Value& b = nullptr);
std::int64_t now();
int registerDay();

// True for a present field that is neither null nor false (the host's flags come as booleans
// or numbers).
bool flagOf(const Value& record, std::string_view key);

}  // namespace app::views::side
