/*
 * Gives the game typed methods over a bridge that works by operation name. A method packs its
 * arguments in a fixed order and calls the inherited helper that fits its result type, such as
 * flag, text or none; most shares use run and return two answers. Name and argument order form a
 * contract with the profile rows that the compiler does not check. In the other direction, init
 * installs the callback entries, and cached host events are replayed through handleEvent one at a
 * time. The last functions build the platform's bridge and manage the process-wide one.
 */
#include "src/app/utils/AppMiddleManager.h"

#include "engine/scene/Director.h"
#include "src/app/utils/AppMiddleCallbacks.h"
#include "src/app/utils/AppMiddleManager_android.h"
#include "src/app/utils/AppMiddleManager_desktop.h"
#include "src/app/utils/AppMiddleManager_ios.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/utils/bridge/BridgeSlot.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "src/app/utils/bridge/HostLine.h"

namespace app {

using bridge::Args;
using bridge::str;

// Static, because the constructor hands it to the base class before this object's own members
// exist. The table is built on the first call and shared by all instances, so it must hold nothing
// that belongs to a single bridge.
const bridge::BridgeTraits& AppMiddleManager::traits() {
  static const bridge::BridgeTraits t = {
      {{"Event_callBack", Event_callBack}, {"Pay_callBack", Pay_callBack}},
      "APP",
      {{1, "WiFi"}, {2, "G"}, {3, "2/3G"}, {4, "4G"}, {-1, "无网络"}, {0, "unknown"}},
      "网络状态不确定",
  };
  return t;
}

// Delegates to the protected constructor with an empty HostLink, as the desktop profile has no
// host to reach.
AppMiddleManager::AppMiddleManager() : AppMiddleManager(desktop::profile(), {}) {}

AppMiddleManager::AppMiddleManager(const bridge::Profile& profile, bridge::HostLink link)
    : HostBridge(traits(), profile, link) {}

AppMiddleManager::~AppMiddleManager() = default;

// ---- Entry, version and platform ----

void AppMiddleManager::init() {
  // Events cached before this point are discarded, so a later readCacheMsgListAction cannot replay
  // them. Registration comes last, so the game's entries are already in place when the host learns
  // of handleEvent.
  msgList_.clear();
  bridge::setEventCallBackEntry(gameEventCallBack);
  bridge::setPayCallBackEntry(gamePayCallBack);
  registerHandleEvent();
}

// Handles chess lines outside the event table. Another key returns at once, an unreadable line is
// logged in redacted form, and a readable line with an unknown event is ignored without a log
// entry, unlike in gameEventCallBack.
void AppMiddleManager::handleChess(std::string_view eventKey, std::string_view resultStr) {
  if (eventKey != "Chess_callBack") return;
  auto line = bridge::parseHostLine(resultStr);
  if (!line) {
    bridge::logLine("APP", "dropped chess line: " + bridge::redactHostLine(resultStr));
    return;
  }
  // The view is only ever set to string literals, which live for the whole program, so the timer
  // below can capture it by value without copying the characters.
  std::string_view message;
  if (line->event == "cpp.movechess") {
    message = "e_middle_move_chess";
  } else if (line->event == "cpp.remindchess") {
    message = "e_middle_remind_chess";
  } else {
    return;
  }
  // Built before the timer is set, so the callback depends on neither resultStr nor the parsed
  // line, both of which may be gone when it fires.
  BridgeValue payload = {{"code", line->code}, {"msg", line->text}};
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [message, payload](float) { MsgManager::shared().sendMsg(message, payload); }, bridge::kEventDelay);
}

// Replays the oldest cached event and leaves the others, so a caller drains the list by repeated
// calls; cachedHostEventCount tells how many remain. With an empty list it does nothing.
void AppMiddleManager::readCacheMsgListAction() {
  if (msgList_.empty()) return;
  // The event is moved out before pop_front destroys the front element, and removed before it is
  // handled. A handler that caches or reads events itself therefore sees a list without this one.
  CachedEvent event = std::move(msgList_.front());
  msgList_.pop_front();
  handleEvent(event.eventKey, event.resultStr);
}

// Appends at the back, so events replay in arrival order. An entry stays until it is read or init
// empties the list.
void AppMiddleManager::cacheHostEvent(std::string eventKey, std::string resultStr) {
  msgList_.push_back({std::move(eventKey), std::move(resultStr)});
}

// Goes from dp to device pixels, then scales by design width over frame width. If native_dip2px
// gives 30 on a frame 1080 wide with a design width of 720, the result is 30 * 720 / 1080 = 20.
double AppMiddleManager::getDipXToDesignXPx(double dpValue) {
  auto& d = engine::Director::getInstance();
  float frame = d.getFrameSize().width;
  // A frame without a width would mean dividing by zero, so the answer is 0; callers cannot tell
  // this from a true zero length.
  if (frame <= 0) return 0;
  return native_dip2px(dpValue) * d.getDesignResolutionSize().width / frame;
}

// The same conversion with heights: 30 device pixels on a frame 2400 high with a design height of
// 1280 give 16. The two scales differ when frame and design have different proportions, so an X
// result must not be used for a vertical length.
double AppMiddleManager::getDipYToDesignYPx(double dpValue) {
  auto& d = engine::Director::getInstance();
  float frame = d.getFrameSize().height;
  if (frame <= 0) return 0;
  return native_dip2px(dpValue) * d.getDesignResolutionSize().height / frame;
}

// Splits the JSON answer of a Share reading into the two flags. A missing key counts as false, but
// nlohmann's value() throws on anything other than an object, so run has to give an object for
// this reading.
ShareAnswer AppMiddleManager::share(std::string_view op, const Args& args) {
  BridgeValue v = run(bridge::Reading::Share, op, args);
  return {v.value("shared", false), v.value("installed", false)};
}

// ---- The operations: each runs its row of the profile ----

bool AppMiddleManager::checkInstallAlipay() { return flag("checkInstallAlipay"); }
bool AppMiddleManager::checkInstallWeChat() { return flag("checkInstallWeChat"); }
bool AppMiddleManager::checkInstallQQ() { return flag("checkInstallQQ"); }

// The nine arguments go by position, so their order here must match what the profile row reads.
// payType and give are already JSON values and pass through unchanged, whatever type the caller
// put in them.
std::string AppMiddleManager::pay_pay(const PayOrder& o) {
  return text("pay_pay", {o.uid, o.gid, o.price, o.payType, str(o.productName), str(o.productDesc),
                          str(o.orderRandNum), o.give, str(o.orderId)});
}
// An empty optional means that there was no answer, which differs from a list with no ids in it;
// callers should keep the two cases apart.
std::optional<std::vector<int>> AppMiddleManager::pay_getEnableSmsPayGoodsIdList() {
  return optList("pay_getEnableSmsPayGoodsIdList");
}
void AppMiddleManager::pay_setGoodsJfidListString(std::string_view v) {
  none("pay_setGoodsJfidListString", {str(v)});
}
void AppMiddleManager::pay_setWechat(std::string_view v) { none("pay_setWechat", {str(v)}); }
bool AppMiddleManager::apk_install(std::string_view a, std::string_view b) {
  return flag("apk_install", {str(a), str(b)});
}
bool AppMiddleManager::apk_checkInstall(std::string_view pkg) { return flag("apk_checkInstall", {str(pkg)}); }

// Answers a single flag where the WeChat and QQ shares return a ShareAnswer, so a caller gets no
// separate word on whether an app is installed.
bool AppMiddleManager::share_thirdSdk(std::string_view title, std::string_view desc,
                                      std::string_view iconUrl, std::string_view link) {
  return flag("share_thirdSdk", {str(title), str(desc), str(iconUrl), str(link)});
}
ShareAnswer AppMiddleManager::share_image2WX(std::string_view fileName, int type) {
  return share("share_image2WX", {str(fileName), type});
}
// The type goes last, after the four texts. The two QQ shares below take the same four texts in
// the same order but have no type, since separate operations choose between chat and QZone.
ShareAnswer AppMiddleManager::share_web2WX(std::string_view url, std::string_view title,
                                           std::string_view description, std::string_view fileName,
                                           int type) {
  return share("share_web2WX", {str(url), str(title), str(description), str(fileName), type});
}
ShareAnswer AppMiddleManager::share_web2QQ(std::string_view url, std::string_view title,
                                           std::string_view description, std::string_view fileName) {
  return share("share_web2QQ", {str(url), str(title), str(description), str(fileName)});
}
ShareAnswer AppMiddleManager::share_web2QZone(std::string_view url, std::string_view title,
                                              std::string_view description, std::string_view fileName) {
  return share("share_web2QZone", {str(url), str(title), str(description), str(fileName)});
}

void AppMiddleManager::st_beginLogPageView(std::string_view p) { none("st_beginLogPageView", {str(p)}); }
void AppMiddleManager::st_endLogPageView(std::string_view p) { none("st_endLogPageView", {str(p)}); }
// A caller that leaves out the label still sends two arguments, the second made from an empty
// view, so the row sees the same argument count either way. The begin and end events work alike.
void AppMiddleManager::st_event(std::string_view id, std::string_view label) {
  none("st_event", {str(id), str(label)});
}
void AppMiddleManager::st_beginEvent(std::string_view id, std::string_view label) {
  none("st_beginEvent", {str(id), str(label)});
}
void AppMiddleManager::st_endEvent(std::string_view id, std::string_view label) {
  none("st_endEvent", {str(id), str(label)});
}
// source is the second argument here but the last one in st_bonus. All of them are ints, so a
// swapped pair compiles without complaint and only shows up in the statistics.
void AppMiddleManager::st_pay(int cash, int source, int itemId, int amount, int price) {
  none("st_pay", {cash, source, itemId, amount, price});
}
void AppMiddleManager::st_buy(int itemId, int amount, int price) { none("st_buy", {itemId, amount, price}); }
void AppMiddleManager::st_use(int itemId, int amount, int price) { none("st_use", {itemId, amount, price}); }
void AppMiddleManager::st_bonus(int itemId, int amount, int price, int source) {
  none("st_bonus", {itemId, amount, price, source});
}
void AppMiddleManager::st_setUserLevel(int level) { none("st_setUserLevel", {level}); }
void AppMiddleManager::st_setUserInfo(std::string_view userId, int sex, int age, std::string_view platform) {
  none("st_setUserInfo", {str(userId), sex, age, str(platform)});
}
void AppMiddleManager::st_onProfileSignIn(std::string_view a, std::string_view b) {
  none("st_onProfileSignIn", {str(a), str(b)});
}

void AppMiddleManager::device_setResVersion() { none("device_setResVersion"); }
std::string AppMiddleManager::device_getDeviceName() { return text("device_getDeviceName"); }
void AppMiddleManager::device_vibrate(int duration) { none("device_vibrate", {duration}); }
bool AppMiddleManager::device_callService(int uid, std::string_view phoneNumber) {
  return flag("device_callService", {uid, str(phoneNumber)});
}
bool AppMiddleManager::device_camera(int imageType) { return flag("device_camera", {imageType}); }
// The delay is passed on as given, with no unit conversion or range check at this level.
bool AppMiddleManager::device_notification(std::string_view title, std::string_view t, int delay) {
  return flag("device_notification", {str(title), str(t), delay});
}
bool AppMiddleManager::device_clearAllNotification() { return flag("device_clearAllNotification"); }
// Sent and clicked notifications are separate operations, and so are their clear calls below;
// clearing one does not ask the host to clear the other.
std::string AppMiddleManager::device_getNotificationSent() { return text("device_getNotificationSent"); }
std::string AppMiddleManager::device_getNotificationClicked() {
  return text("device_getNotificationClicked");
}
void AppMiddleManager::device_clearNotificationSent() { none("device_clearNotificationSent"); }
void AppMiddleManager::device_clearNotificationClicked() { none("device_clearNotificationClicked"); }
// Set, add and delete take the alias and its type as a pair, in that order; both are texts, so
// exchanging them would not be caught by the compiler.
void AppMiddleManager::device_setPushAlias(std::string_view alias, std::string_view type) {
  none("device_setPushAlias", {str(alias), str(type)});
}
void AppMiddleManager::device_addPushAlias(std::string_view alias, std::string_view type) {
  none("device_addPushAlias", {str(alias), str(type)});
}
void AppMiddleManager::device_deletePushAlias(std::string_view alias, std::string_view type) {
  none("device_deletePushAlias", {str(alias), str(type)});
}
// Returns nothing, so the caller gets no tags from this call itself; the weighted variant below is
// the same.
void AppMiddleManager::device_getPushTags() { none("device_getPushTags"); }
// The tags travel as one string, not split or checked here, so the caller must supply them in the
// form the operation expects.
void AppMiddleManager::device_addPushTags(std::string_view tags) { none("device_addPushTags", {str(tags)}); }
void AppMiddleManager::device_deletePushTags(std::string_view tags) {
  none("device_deletePushTags", {str(tags)});
}
void AppMiddleManager::device_getPushWeightedTags() { none("device_getPushWeightedTags"); }
void AppMiddleManager::device_addPushWeightedTags(std::string_view tags) {
  none("device_addPushWeightedTags", {str(tags)});
}
void AppMiddleManager::device_deletePushWeightedTags(std::string_view tags) {
  none("device_deletePushWeightedTags", {str(tags)});
}
// Optional, so that having no token can be told apart from an empty string.
std::optional<std::string> AppMiddleManager::device_getPushToken() { return optText("device_getPushToken"); }
bool AppMiddleManager::device_isSupportSmsPay() { return flag("device_isSupportSmsPay"); }
bool AppMiddleManager::device_copyString(std::string_view s) { return flag("device_copyString", {str(s)}); }
std::string AppMiddleManager::device_getPasteString() { return text("device_getPasteString"); }

// A missing uid is sent as JSON null and not as 0, which would look like a real id. Both arms are
// spelled out as BridgeValue because the conditional operator needs a common type, and a
// default-constructed nlohmann value is null.
void AppMiddleManager::app_setUid(std::optional<std::int64_t> uid) {
  none("app_setUid", {uid ? BridgeValue(*uid) : BridgeValue()});
}
bool AppMiddleManager::app_isNetworkConnected() { return flag("app_isNetworkConnected"); }
int AppMiddleManager::app_getLaunchDuration() { return integer("app_getLaunchDuration"); }
bool AppMiddleManager::app_isAppStore() { return flag("app_isAppStore"); }
std::string AppMiddleManager::app_getAppName() { return text("app_getAppName"); }
std::string AppMiddleManager::app_getPackageName() { return text("app_getPackageName"); }
// Returns a plain list, so unlike pay_getEnableSmsPayGoodsIdList it cannot express "no answer"
// separately from an empty result.
std::vector<int> AppMiddleManager::app_authorizeTypeList() { return list("app_authorizeTypeList"); }
bool AppMiddleManager::app_isAuthorizeIniting() { return flag("app_isAuthorizeIniting"); }
bool AppMiddleManager::app_isAuthorizeInitSuccess() { return flag("app_isAuthorizeInitSuccess"); }
bool AppMiddleManager::app_isAuthorizeLogining() { return flag("app_isAuthorizeLogining"); }
bool AppMiddleManager::app_isAuthorizeLoginSuccess() { return flag("app_isAuthorizeLoginSuccess"); }
bool AppMiddleManager::app_isWaitAuthorizeLogin() { return flag("app_isWaitAuthorizeLogin"); }
std::string AppMiddleManager::app_getChannelNickname() { return text("app_getChannelNickname"); }
std::string AppMiddleManager::app_getChannelHeadUrl() { return text("app_getChannelHeadUrl"); }
int AppMiddleManager::app_getMuteStatus() { return integer("app_getMuteStatus"); }
bool AppMiddleManager::app_exit() { return flag("app_exit"); }
bool AppMiddleManager::app_showExit() { return flag("app_showExit"); }
bool AppMiddleManager::app_showLogin() { return flag("app_showLogin"); }
// The type is passed on even when the caller relies on the default, so the row receives 0 and not
// an empty argument list.
void AppMiddleManager::app_authorizeLoginWithType(int type) { none("app_authorizeLoginWithType", {type}); }
bool AppMiddleManager::app_authorizeDidEnterScene(int type) {
  return flag("app_authorizeDidEnterScene", {type});
}
void AppMiddleManager::app_openQrGame(std::string_view t) { none("app_openQrGame", {str(t)}); }
void AppMiddleManager::app_goToSocialCenter() { none("app_goToSocialCenter"); }
bool AppMiddleManager::customized_isLaunchFromCenter() { return flag("customized_isLaunchFromCenter"); }
bool AppMiddleManager::customized_openGameCenter() { return flag("customized_openGameCenter"); }
void AppMiddleManager::update_player_info(std::string_view a, std::string_view b) {
  none("update_player_info", {str(a), str(b)});
}
void AppMiddleManager::update_player_more_info(std::string_view a, std::string_view b,
                                               std::string_view c) {
  none("update_player_more_info", {str(a), str(b), str(c)});
}

// The flag is only the immediate answer. An app.cashBind line from the host takes its own path
// through gameEventCallBack and arrives as e_middle_cash_bind_finished.
bool AppMiddleManager::cash_vemoBind(int way, int amount) { return flag("cash_vemoBind", {way, amount}); }
std::string AppMiddleManager::cash_vemoGetDeviceInfo() { return text("cash_vemoGetDeviceInfo"); }

// Recording also has events of its own: recorder.recordStart and recorder.recordFinish lines
// become bus messages, and the finish message carries time, result and recordPath, which these
// flags do not.
bool AppMiddleManager::speech_startRecord() { return flag("speech_startRecord"); }
bool AppMiddleManager::speech_stopRecord(bool isCancel) { return flag("speech_stopRecord", {isCancel}); }
void AppMiddleManager::speech_play(std::string_view path) { none("speech_play", {str(path)}); }
bool AppMiddleManager::rateToMarketApp(std::string_view first, std::string_view second) {
  return flag("rateToMarketApp", {str(first), str(second)});
}
bool AppMiddleManager::isApplicationExist(std::string_view name) {
  return flag("isApplicationExist", {str(name)});
}
// Takes a fractional dp value but returns whole pixels, so the two design conversions above start
// from an integer. Being virtual, an override changes their results as well.
int AppMiddleManager::native_dip2px(double dpValue) { return integer("native_dip2px", {dpValue}); }

bool AppMiddleManager::ad_isSpecifyPhone() { return flag("ad_isSpecifyPhone"); }
bool AppMiddleManager::ad_getIsHasSdk() { return flag("ad_getIsHasSdk"); }
// Size comes before position: w, h, then x, y, all as fractions, so a w of 0.5 means half the
// screen width. The style text sits between y and the two flags, and the express variant has the
// same order without it.
void AppMiddleManager::ad_loadAndShowNative(std::string_view adId, int pos, float w, float h, float x,
                                            float y, std::string_view style, bool needClose,
                                            bool isShowLastAd) {
  none("ad_loadAndShowNative", {str(adId), pos, w, h, x, y, str(style), needClose, isShowLastAd});
}
void AppMiddleManager::ad_showNative(std::string_view adId, int pos, float w, float h, float x, float y,
                                     std::string_view style, bool needClose) {
  none("ad_showNative", {str(adId), pos, w, h, x, y, str(style), needClose});
}
void AppMiddleManager::ad_loadAndShowNativeExpress(std::string_view adId, int pos, float w, float h,
                                                   float x, float y, bool needClose, bool isShowLastAd) {
  none("ad_loadAndShowNativeExpress", {str(adId), pos, w, h, x, y, needClose, isShowLastAd});
}
void AppMiddleManager::ad_showNativeExpress(std::string_view adId, int pos, float w, float h, float x,
                                            float y, bool needClose) {
  none("ad_showNativeExpress", {str(adId), pos, w, h, x, y, needClose});
}
void AppMiddleManager::ad_loadAndShowBanner(std::string_view adId, int pos, float w, float h, float x,
                                            float y, bool needClose) {
  none("ad_loadAndShowBanner", {str(adId), pos, w, h, x, y, needClose});
}
// Takes no ad id and no close flag, unlike ad_loadAndShowBanner; the position alone says which
// banner is meant.
void AppMiddleManager::ad_showBanner(int pos, float w, float h, float x, float y) {
  none("ad_showBanner", {pos, w, h, x, y});
}
void AppMiddleManager::ad_loadNative(std::string_view adId, int pos) { none("ad_loadNative", {str(adId), pos}); }
void AppMiddleManager::ad_loadNativeExpress(std::string_view adId, int pos) {
  none("ad_loadNativeExpress", {str(adId), pos});
}
void AppMiddleManager::ad_loadBanner(std::string_view adId, int pos) { none("ad_loadBanner", {str(adId), pos}); }
void AppMiddleManager::ad_loadAndShowInterstitial(std::string_view adId, int pos) {
  none("ad_loadAndShowInterstitial", {str(adId), pos});
}
void AppMiddleManager::ad_loadInterstitial(std::string_view adId, int pos) {
  none("ad_loadInterstitial", {str(adId), pos});
}
void AppMiddleManager::ad_showInterstitial(std::string_view adId, int pos) {
  none("ad_showInterstitial", {str(adId), pos});
}
// The clear operations for native, express, banner and interstitial ads answer a flag, while
// ad_clearVideo and ad_clearAll return nothing.
bool AppMiddleManager::ad_clearNative(std::string_view adId, int pos) {
  return flag("ad_clearNative", {str(adId), pos});
}
bool AppMiddleManager::ad_clearNativeExpress(std::string_view adId, int pos) {
  return flag("ad_clearNativeExpress", {str(adId), pos});
}
bool AppMiddleManager::ad_clearBanner(std::string_view adId, int pos) {
  return flag("ad_clearBanner", {str(adId), pos});
}
bool AppMiddleManager::ad_clearInterstitial(std::string_view adId, int pos) {
  return flag("ad_clearInterstitial", {str(adId), pos});
}
void AppMiddleManager::ad_clearVideo(std::string_view adId, int pos) { none("ad_clearVideo", {str(adId), pos}); }
void AppMiddleManager::ad_clearAll() { none("ad_clearAll"); }
// Visibility is addressed by position only, without the ad id that loading and clearing need.
void AppMiddleManager::ad_setNativeVisible(int pos, bool visible) {
  none("ad_setNativeVisible", {pos, visible});
}
void AppMiddleManager::ad_setNativeExpressVisible(int pos, bool visible) {
  none("ad_setNativeExpressVisible", {pos, visible});
}
void AppMiddleManager::ad_setBannerVisible(int pos, bool visible) {
  none("ad_setBannerVisible", {pos, visible});
}
// The whole request is one argument, an object, and its keys are not checked here. Lines of the
// ad.video events are turned by videoPayload into positionId, taskId and sdkId again, which lets a
// receiver match an event to its request.
void AppMiddleManager::ad_loadAndShowVideo(const BridgeValue& request) {
  none("ad_loadAndShowVideo", {request});
}
void AppMiddleManager::ad_loadVideo(const BridgeValue& request) { none("ad_loadVideo", {request}); }
void AppMiddleManager::ad_showVideo(const BridgeValue& request) { none("ad_showVideo", {request}); }

// ---- The process-wide bridge ----

std::unique_ptr<AppMiddleManager> createAppMiddleManager(std::string_view platformName,
                                                         bridge::AndroidStaticCall* android,
                                                         bridge::IosStaticCall* ios) {
  // The template arguments name the common, Android and iOS classes in that order. Both backends
  // are passed whatever the platform, and both default to null, so a caller choosing a phone
  // platform has to supply the matching one.
  return bridge::createForPlatform<AppMiddleManager, AppMiddleManager_android, AppMiddleManager_ios>(
      platformName, android, ios);
}

namespace {
// Created on first use, which avoids any dependence on the order in which static objects of
// different source files are initialised.
ServiceSlot<AppMiddleManager>& slot() {
  static ServiceSlot<AppMiddleManager> s("gAppMiddleMgr");
  return s;
}
}  // namespace

AppMiddleManager& gAppMiddleMgr() { return slot().get(); }
// Takes a plain pointer, so the signature transfers no ownership, whereas setAppMiddleMgr moves a
// unique_ptr into the slot.
void installService(AppMiddleManager* bridge) { slot().install(bridge); }
void setAppMiddleMgr(std::unique_ptr<AppMiddleManager> bridge) { slot().replace(std::move(bridge)); }

#if !JUNQI_IS_RELEASE
// Uses handleEvent just as replayed cached events do, on whichever bridge the slot returns. init
// must have run first for the game's entries to receive the line, and the resulting message still
// arrives only after the timer delay.
void injectHostCallback(std::string_view eventKey, std::string_view line) {
  gAppMiddleMgr().handleEvent(eventKey, line);
}
#endif

}  // namespace app
