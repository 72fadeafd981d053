/*
 * Routes what the dialogs ask for through one table of replaceable functions, whose defaults reach
 * the managers and the host bridge, write a log line or give a fixed answer. The free functions
 * read the table on every call, so a member replaced at run time takes effect at once. They call
 * it without testing it, so a replacement must not be empty: calling an empty std::function
 * throws. A panel request without a usable rectangle comes back through showVideoAd.
 */
#include "src/app/views/alert/side/SideServices.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "src/app/GameApp.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"

namespace app::views::side {
namespace {

// Ad types as the three host functions tell them apart. An unlisted value is loaded as a native ad
// but cleared as a video.
constexpr int kNative = 1;
constexpr int kInterstitial = 2;
constexpr int kBanner = 3;
constexpr int kNativeExpress = 4;

void logLine(const std::string& line) { engine::log(engine::LogLevel::Info, "SIDE", line); }

// The panel's rectangle as fractions of the screen, which is what the host takes.
struct Fractions {
  float w = 0, h = 0, x = 0, y = 0;
};
// None when a list is absent or has fewer than two entries, or when the screen has no size. On a
// 640 by 1000 screen, adSize [320, 200] and adPos [64, 100] give w 0.5, h 0.2, x 0.1 and y 0.1.
std::optional<Fractions> fractionsOf(const Value& panelInfo) {
  if (!panelInfo.is_object()) return std::nullopt;
  const auto pos = panelInfo.find("adPos");
  const auto size = panelInfo.find("adSize");
  // Both iterators are compared with end() before they are dereferenced, so the order of these
  // tests matters.
  if (pos == panelInfo.end() || size == panelInfo.end() || !pos->is_array() || !size->is_array() ||
      pos->size() < 2 || size->size() < 2)
    return std::nullopt;
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  // Keeps the divisions below from dividing by zero.
  if (screen.width <= 0 || screen.height <= 0) return std::nullopt;
  // An entry that is not a number counts as 0 and does not reject the panel.
  auto at = [](const Value& list, std::size_t i) { return list[i].is_number() ? list[i].get<float>() : 0.0f; };
  return Fractions{at(*size, 0) / screen.width, at(*size, 1) / screen.height, at(*pos, 0) / screen.width,
                   at(*pos, 1) / screen.height};
}

void hostLoadAndShow(int position, int adType, const Value& panelInfo) {
  const std::optional<Fractions> f = fractionsOf(panelInfo);
  if (!f) {
    // Goes through the public function and not straight to the ad manager, so a replaced
    // showVideoAd member is used here too. The ad type plays no part on this path.
    showVideoAd(position, Value::object());
    return;
  }
  AppMiddleManager& host = gAppMiddleMgr();
  // The id is the position in decimal, 111 becoming "111". hostClear builds it the same way, so
  // both calls name the same ad; change them together.
  const std::string adId = std::to_string(position);
  const std::string style = red::textOf(panelInfo, "adStyle");
  const bool needClose = flagOf(panelInfo, "needClose");
  switch (adType) {
    case kBanner: host.ad_loadAndShowBanner(adId, position, f->w, f->h, f->x, f->y, needClose); break;
    case kNativeExpress:
      host.ad_loadAndShowNativeExpress(adId, position, f->w, f->h, f->x, f->y, needClose, false);
      break;
    // The host gets no rectangle for an interstitial, yet the panel must still give one to reach
    // this case.
    case kInterstitial: host.ad_loadAndShowInterstitial(adId, position); break;
    default: host.ad_loadAndShowNative(adId, position, f->w, f->h, f->x, f->y, style, needClose, false); break;
  }
}

void hostSetVisible(int position, int adType, bool visible) {
  AppMiddleManager& host = gAppMiddleMgr();
  if (adType == kBanner) host.ad_setBannerVisible(position, visible);
  else if (adType == kNativeExpress) host.ad_setNativeExpressVisible(position, visible);
  else host.ad_setNativeVisible(position, visible);
}

void hostClear(int position, int adType) {
  AppMiddleManager& host = gAppMiddleMgr();
  const std::string adId = std::to_string(position);
  switch (adType) {
    case kNative: host.ad_clearNative(adId, position); break;
    case kInterstitial: host.ad_clearInterstitial(adId, position); break;
    case kBanner: host.ad_clearBanner(adId, position); break;
    case kNativeExpress: host.ad_clearNativeExpress(adId, position); break;
    default: host.ad_clearVideo(adId, position); break;
  }
}

// The lambdas capture nothing and look up their manager when called, so the table can be built
// before the managers exist.
SideServices defaults() {
  SideServices s;
  s.showVideoAd = [](int position, const Value& award) {
    AdManager* ads = getAdManager();
    // Without an ad manager the answer is false, the same as for a video that could not start.
    return ads && ads->showVideoAd(position, award);
  };
  s.adInfo = [](int) -> std::optional<Value> { return std::nullopt; };
  s.adAllowed = [](int, int) { return false; };
  s.loadAndShowAd = hostLoadAndShow;
  s.setAdVisible = hostSetVisible;
  s.clearAd = hostClear;
  s.adClosedByPlayer = [](int position, int adType, const std::string&) {
    logLine("ad closed by the player at " + std::to_string(position) + " type " + std::to_string(adType));
  };
  // The three endgame defaults agree with each other: an empty list, no passed level and no
  // waiting packet.
  s.finalPhases = [] { return Value::array(); };
  s.lastPassedId = [] { return 0; };
  s.firstUnGotRwId = [] { return 0; };
  s.passFinalPhase = [](int level, int result) {
    logLine("endgame level " + std::to_string(level) + " left with " + std::to_string(result));
  };
  s.rdCfgTag = [] { return getPetManager().getRdCfgTag(); };
  s.isAndroid = [] { return false; };
  s.settleGame = [](int result, int status) {
    // Without a game manager the settlement is dropped silently; enterScene below does the same
    // without an application object.
    if (game::GameManager* gm = gMgr().getGameManager()) gm->calcGameResultWith({result, status});
  };
  s.enterScene = [](std::string_view scene, const Value& args) {
    if (GameApp* game = currentApp()) game->enterScene(scene, args, std::string(), 0.0f);
  };
  s.stat = [](std::string_view name, const Value& a, const Value& b) {
    logLine(std::string(name) + ";" + a.dump() + ";" + b.dump());
  };
  s.now = [] { return KVTime::shared().GetCurrentTime(); };
  s.registerDay = [] { return getUserManager().getRegisterDay(); };
  return s;
}

}  // namespace

// Built from the defaults on first use. The reference is mutable, so a caller replaces a single
// member by assigning to it.
SideServices& sideServices() {
  static SideServices services = defaults();
  return services;
}

// Assigns into the existing object, so references obtained earlier stay valid and see the defaults
// again.
void resetSideServices() { sideServices() = defaults(); }

bool showVideoAd(int position, const Value& award) { return sideServices().showVideoAd(position, award); }
std::optional<Value> adInfo(int position) { return sideServices().adInfo(position); }
bool adAllowed(int position, int kind) { return sideServices().adAllowed(position, kind); }
void loadAndShowAd(int position, int adType, const Value& panelInfo) {
  sideServices().loadAndShowAd(position, adType, panelInfo);
}
void setAdVisible(int position, int adType, bool visible) { sideServices().setAdVisible(position, adType, visible); }
void clearAd(int position, int adType) { sideServices().clearAd(position, adType); }
void adClosedByPlayer(int position, int adType, const std::string& showMessage) {
  sideServices().adClosedByPlayer(position, adType, showMessage);
}
Value finalPhases() { return sideServices().finalPhases(); }
int lastPassedId() { return sideServices().lastPassedId(); }
int firstUnGotRwId() { return sideServices().firstUnGotRwId(); }
void passFinalPhase(int level, int result) { sideServices().passFinalPhase(level, result); }
std::optional<std::string> rdCfgTag() { return sideServices().rdCfgTag(); }
bool isAndroid() { return sideServices().isAndroid(); }
void settleGame(int result, int status) { sideServices().settleGame(result, status); }
void enterScene(std::string_view scene, const Value& args) { sideServices().enterScene(scene, args); }
void stat(std::string_view name, const Value& a, const Value& b) { sideServices().stat(name, a, b); }
std::int64_t now() { return sideServices().now(); }
int registerDay() { return sideServices().registerDay(); }

bool flagOf(const Value& record, std::string_view key) {
  if (!record.is_object()) return false;
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  // A numeric 0 is false, while a string is true whatever its text, even "false".
  if (it->is_number()) return red::intValue(*it, 0) != 0;
  return true;
}

}  // namespace app::views::side
