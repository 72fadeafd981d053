/*
 * Carries the side dialogs' ad and endgame requests to the ad manager, the host bridge and the
 * game manager. A panel request has its rectangle turned into screen fractions and is then
 * dispatched by ad type; without a usable rectangle it becomes a video request instead. The
 * position, also written out as text, is the id given to the host on loading and clearing, so both
 * calls must use the same one.
 */
#include "src/app/services/SideDialogServices.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/views/alert/side/SideFlags.h"

namespace app {
namespace {

using Value = nlohmann::ordered_json;

// The dialogs pass these values as adType, so the two sides must agree on them; a value outside
// the list takes each method's own fallback.
constexpr int kNative = 1;
constexpr int kInterstitial = 2;
constexpr int kBanner = 3;
constexpr int kNativeExpress = 4;

void logLine(const std::string& line) { engine::log(engine::LogLevel::Info, "SIDE", line); }

// The panel's rectangle as fractions of the screen, which is what the host takes.
struct Fractions {
  float w = 0, h = 0, x = 0, y = 0;
};
// Reads adPos as x, y and adSize as width, height, in the units of the visible size. On a 750 by
// 1500 screen, adSize [375, 300] and adPos [75, 150] give w 0.5, h 0.2, x 0.1, y 0.1. Nullopt when
// either list is missing or has fewer than two entries.
std::optional<Fractions> fractionsOf(const Value& panelInfo) {
  if (!panelInfo.is_object()) return std::nullopt;
  const auto pos = panelInfo.find("adPos");
  const auto size = panelInfo.find("adSize");
  if (pos == panelInfo.end() || size == panelInfo.end() || !pos->is_array() || !size->is_array() ||
      pos->size() < 2 || size->size() < 2)
    return std::nullopt;
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  // Guards the divisions below, which would give infinity or NaN on a screen without a size.
  if (screen.width <= 0 || screen.height <= 0) return std::nullopt;
  // An entry that is not a number reads as 0 instead of throwing, so it does not reject the whole
  // panel.
  auto at = [](const Value& list, std::size_t i) { return list[i].is_number() ? list[i].get<float>() : 0.0f; };
  // The struct is filled by position, so the size must come before the place.
  return Fractions{at(*size, 0) / screen.width, at(*size, 1) / screen.height, at(*pos, 0) / screen.width,
                   at(*pos, 1) / screen.height};
}

}  // namespace

bool ManagerVideoAds::showVideoAd(int position, const Value& award) {
  AdManager* ads = getAdManager();
  return ads && ads->showVideoAd(position, award);
}

void HostAdPanels::loadAndShowAd(int position, int adType, const Value& panelInfo) {
  const std::optional<Fractions> f = fractionsOf(panelInfo);
  if (!f) {
    // The award is an empty object, adType plays no part, and whether the video started is not
    // reported back.
    views::side::videoAds().showVideoAd(position, Value::object());
    return;
  }
  AppMiddleManager& host = gAppMiddleMgr();
  const std::string adId = std::to_string(position);
  const std::string style = red::textOf(panelInfo, "adStyle");
  const bool needClose = views::side::flagOf(panelInfo, "needClose");
  switch (adType) {
    case kBanner: host.ad_loadAndShowBanner(adId, position, f->w, f->h, f->x, f->y, needClose); break;
    case kNativeExpress:
      host.ad_loadAndShowNativeExpress(adId, position, f->w, f->h, f->x, f->y, needClose, false);
      break;
    // Takes no rectangle, though the request needed a valid one to get this far.
    case kInterstitial: host.ad_loadAndShowInterstitial(adId, position); break;
    // Serves kNative and unknown types, and is the only call that passes on the style.
    default: host.ad_loadAndShowNative(adId, position, f->w, f->h, f->x, f->y, style, needClose, false); break;
  }
}

void HostAdPanels::setAdVisible(int position, int adType, bool visible) {
  AppMiddleManager& host = gAppMiddleMgr();
  if (adType == kBanner) host.ad_setBannerVisible(position, visible);
  else if (adType == kNativeExpress) host.ad_setNativeExpressVisible(position, visible);
  else host.ad_setNativeVisible(position, visible);
}

void HostAdPanels::clearAd(int position, int adType) {
  AppMiddleManager& host = gAppMiddleMgr();
  const std::string adId = std::to_string(position);
  switch (adType) {
    case kNative: host.ad_clearNative(adId, position); break;
    case kInterstitial: host.ad_clearInterstitial(adId, position); break;
    case kBanner: host.ad_clearBanner(adId, position); break;
    case kNativeExpress: host.ad_clearNativeExpress(adId, position); break;
    // The fallback here is the video, so a native ad must be cleared with kNative itself.
    default: host.ad_clearVideo(adId, position); break;
  }
}

void HostAdPanels::didAdCloseSuccess(int position, int adType, const std::string&) {
  logLine("ad closed by the player at " + std::to_string(position) + " type " + std::to_string(adType));
}

void DormantEndgameRecord::passFinalPhase(int level, int result) {
  logLine("endgame level " + std::to_string(level) + " left with " + std::to_string(result));
}

void DormantEndgameRecord::settleGame(int result, int status) {
  // The pair is filled in the order result, status; without a game manager nothing is settled.
  if (game::GameManager* gm = gMgr().getGameManager()) gm->calcGameResultWith({result, status});
}

}  // namespace app
