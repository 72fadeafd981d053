#include "src/app/utils/AppMiddleManager.h"

#include <cstdio>

#include "engine/crypto/Md5.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AppMiddleCallbacks.h"
#include "src/app/utils/AppMiddleManager_android.h"
#include "src/app/utils/AppMiddleManager_ios.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/bridge/BridgeServices.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "src/app/utils/bridge/HostLine.h"

namespace app {

namespace {

std::string joinArgs(std::initializer_list<long long> values) {
  std::string out;
  for (auto v : values) {
    if (!out.empty()) out += ',';
    out += std::to_string(v);
  }
  return out;
}

}  // namespace

AppMiddleManager::AppMiddleManager() = default;
AppMiddleManager::~AppMiddleManager() = default;

void AppMiddleManager::sendGameMsg(std::string_view name, const BridgeValue& payload) {
  bridge::gameBus().sendMsg(name, payload);
}

BridgeValue AppMiddleManager::notSupported() { return {{"code", 404}, {"msg", "设备不支持"}}; }

// ---- Entry, version and platform ----

void AppMiddleManager::init() {
  msgList_.clear();
  bridge::setEventCallBackEntry(gameEventCallBack);
  bridge::setPayCallBackEntry(gamePayCallBack);
  registerScriptHandler([this](std::string_view key, std::string_view line) { handleEvent(key, line); });
}

void AppMiddleManager::registerScriptHandler(bridge::ScriptHandler) {}

void AppMiddleManager::handleEvent(std::string_view eventKey, std::string_view resultStr) {
  if constexpr (!kIsRelease) {
    bridge::logLine("APP", "host event " + std::string(eventKey.substr(0, 32)) + ": " +
                               bridge::redactHostLine(resultStr));
  }
  if (eventKey == "Event_callBack") {
    Event_callBack(resultStr);
  } else if (eventKey == "Pay_callBack") {
    Pay_callBack(resultStr);
  }
}

void AppMiddleManager::handleChess(std::string_view eventKey, std::string_view resultStr) {
  if (eventKey != "Chess_callBack") return;
  auto line = bridge::parseHostLine(resultStr);
  if (!line) {
    bridge::logLine("APP", "dropped chess line: " + bridge::redactHostLine(resultStr));
    return;
  }
  std::string_view message;
  if (line->event == "cpp.movechess") {
    message = "e_middle_move_chess";
  } else if (line->event == "cpp.remindchess") {
    message = "e_middle_remind_chess";
  } else {
    return;
  }
  BridgeValue payload = {{"code", line->code}, {"msg", line->text}};
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [message, payload](float) { sendGameMsg(message, payload); }, bridge::kEventDelay);
}

void AppMiddleManager::readCacheMsgListAction() {
  if (msgList_.empty()) return;
  CachedEvent event = std::move(msgList_.front());
  msgList_.pop_front();
  handleEvent(event.eventKey, event.resultStr);
}

void AppMiddleManager::cacheHostEvent(std::string eventKey, std::string resultStr) {
  msgList_.push_back({std::move(eventKey), std::move(resultStr)});
}

int AppMiddleManager::getPlatform() {
#ifdef _WIN32
  return 1;
#else
  return 2;
#endif
}

std::string AppMiddleManager::getAudioFileSuffix() { return "mp3"; }
int AppMiddleManager::getResVersion() { return bridge::resVersion(); }

std::string AppMiddleManager::getVersion() {
  return device_getVersion() + "." + std::to_string(getResVersion());
}

std::string AppMiddleManager::getOperatorName() {
  switch (device_getOperator()) {
    case 1: return "移动";
    case 2: return "联通";
    case 3: return "电信";
    default: return "未知";
  }
}

std::string AppMiddleManager::getApnTypeName() {
  switch (device_getApnType()) {
    case 1: return "WiFi";
    case 2: return "G";
    case 3: return "2/3G";
    case 4: return "4G";
    case -1: return "无网络";
    case 0: return "unknown";
    default: return "网络状态不确定";
  }
}

double AppMiddleManager::getDipXToDesignXPx(double dpValue) {
  auto& d = engine::Director::getInstance();
  float frame = d.getFrameSize().width;
  if (frame <= 0) return 0;
  return native_dip2px(dpValue) * d.getDesignResolutionSize().width / frame;
}

double AppMiddleManager::getDipYToDesignYPx(double dpValue) {
  auto& d = engine::Director::getInstance();
  float frame = d.getFrameSize().height;
  if (frame <= 0) return 0;
  return native_dip2px(dpValue) * d.getDesignResolutionSize().height / frame;
}

bool AppMiddleManager::checkInstallAlipay() { return false; }
bool AppMiddleManager::checkInstallWeChat() { return false; }
bool AppMiddleManager::checkInstallQQ() { return false; }

// ---- Configuration, payment and packages ----

std::string AppMiddleManager::config_getStringForKey(std::string_view, std::string_view defaultValue) {
  return std::string(defaultValue);
}

std::string AppMiddleManager::pay_pay(const PayOrder& order) {
  BridgeValue result = {{"code", 201},        {"actMsg", "error"},      {"uid", order.uid},
                        {"gid", order.gid},   {"price", order.price},   {"payType", 1},
                        {"orderId", order.orderId}, {"errorMsg", "error"}, {"errorCode", 201}};
  if (bridge::bridgeServices().didPay) bridge::bridgeServices().didPay(result);
  return "";
}

std::optional<std::vector<int>> AppMiddleManager::pay_getEnableSmsPayGoodsIdList() {
  return std::vector<int>{};
}

void AppMiddleManager::pay_setGoodsJfidListString(std::string_view goodsJfidListString) {
  bridge::console("AppMiddleManager:pay_setGoodsJfidListString:" + std::string(goodsJfidListString));
}

void AppMiddleManager::pay_setWechat(std::string_view payWechat) {
  bridge::console("AppMiddleManager:pay_setWechat:" + std::string(payWechat));
}

bool AppMiddleManager::apk_install(std::string_view, std::string_view) { return false; }
bool AppMiddleManager::apk_checkInstall(std::string_view) { return false; }

// ---- Share ----

bool AppMiddleManager::share_thirdSdk(std::string_view title, std::string_view, std::string_view,
                                      std::string_view) {
  bridge::toast("第三方分享:" + std::string(title));
  return false;
}

ShareAnswer AppMiddleManager::share_image2WX(std::string_view, int) { return {}; }
ShareAnswer AppMiddleManager::share_web2WX(std::string_view, std::string_view, std::string_view,
                                           std::string_view, int) {
  return {};
}
ShareAnswer AppMiddleManager::share_web2QQ(std::string_view, std::string_view, std::string_view,
                                           std::string_view) {
  return {};
}
ShareAnswer AppMiddleManager::share_web2QZone(std::string_view, std::string_view, std::string_view,
                                              std::string_view) {
  return {};
}

// ---- Host statistics ----

void AppMiddleManager::st_beginLogPageView(std::string_view) {}
void AppMiddleManager::st_endLogPageView(std::string_view) {}
void AppMiddleManager::st_event(std::string_view, std::string_view) {}
void AppMiddleManager::st_beginEvent(std::string_view, std::string_view) {}
void AppMiddleManager::st_endEvent(std::string_view, std::string_view) {}

void AppMiddleManager::st_pay(int cash, int source, int itemId, int amount, int price) {
  bridge::console("AppMiddleManager:st_pay:" + joinArgs({cash, source, itemId, amount, price}));
}
void AppMiddleManager::st_buy(int itemId, int amount, int price) {
  bridge::console("AppMiddleManager:st_buy:" + joinArgs({itemId, amount, price}));
}
void AppMiddleManager::st_use(int itemId, int amount, int price) {
  bridge::console("AppMiddleManager:st_use:" + joinArgs({itemId, amount, price}));
}
void AppMiddleManager::st_bonus(int itemId, int amount, int price, int source) {
  bridge::console("AppMiddleManager:st_bonus:" + joinArgs({itemId, amount, price, source}));
}
void AppMiddleManager::st_setUserLevel(int) {}
void AppMiddleManager::st_setUserInfo(std::string_view, int, int, std::string_view) {}
void AppMiddleManager::st_onProfileSignIn(std::string_view, std::string_view) {}

// ---- Device ----

void AppMiddleManager::device_setResVersion() {}
std::string AppMiddleManager::device_getVersion() { return "t.1.0.1"; }
int AppMiddleManager::device_getVersionCode() { return 100001; }
int AppMiddleManager::device_getOperator() { return 0; }
int AppMiddleManager::device_getApnType() { return 0; }
std::string AppMiddleManager::device_getDeviceName() { return "Simulator Mac"; }
std::string AppMiddleManager::device_getDeviceInfo() { return "Simulator Mac|Mac 10|1136*640"; }

int AppMiddleManager::device_getChannelId() {
  channelId_ = 997;
  if constexpr (!kIsRelease) {
    if (bridge::onDevServerPath()) {
      auto debug = bridge::userInt("debugChannelId", 0);
      if (debug > 0 && debug <= INT32_MAX) channelId_ = static_cast<int>(debug);
    }
  }
  return *channelId_;
}

void AppMiddleManager::device_vibrate(int) {}
bool AppMiddleManager::device_callService(int, std::string_view) { return false; }
bool AppMiddleManager::device_camera(int) { return false; }
bool AppMiddleManager::device_notification(std::string_view, std::string_view, int) { return false; }
bool AppMiddleManager::device_clearAllNotification() { return false; }
std::string AppMiddleManager::device_getNotificationSent() { return "{}"; }
std::string AppMiddleManager::device_getNotificationClicked() { return "{}"; }
void AppMiddleManager::device_clearNotificationSent() {}
void AppMiddleManager::device_clearNotificationClicked() {}

void AppMiddleManager::device_setPushAlias(std::string_view, std::string_view) {
  sendGameMsg("e_middle_push_set_alias_result", notSupported());
}
void AppMiddleManager::device_addPushAlias(std::string_view, std::string_view) {
  sendGameMsg("e_middle_push_add_alias_result", notSupported());
}
void AppMiddleManager::device_deletePushAlias(std::string_view, std::string_view) {
  sendGameMsg("e_middle_push_delete_alias_result", notSupported());
}
void AppMiddleManager::device_getPushTags() {
  sendGameMsg("e_middle_push_get_tags_result", notSupported());
}
void AppMiddleManager::device_addPushTags(std::string_view) {
  sendGameMsg("e_middle_push_add_tags_result", notSupported());
}
void AppMiddleManager::device_deletePushTags(std::string_view) {
  sendGameMsg("e_middle_push_delete_tags_result", notSupported());
}
void AppMiddleManager::device_getPushWeightedTags() {
  sendGameMsg("e_middle_push_get_weighted_tags_result", notSupported());
}
void AppMiddleManager::device_addPushWeightedTags(std::string_view) {
  sendGameMsg("e_middle_push_add_weighted_tags_result", notSupported());
}
void AppMiddleManager::device_deletePushWeightedTags(std::string_view) {
  sendGameMsg("e_middle_push_delete_weighted_tags_result", notSupported());
}

std::optional<std::string> AppMiddleManager::device_getPushToken() { return std::string(); }

std::string AppMiddleManager::device_getUserDataSavePath() {
  return engine::FileUtils::getInstance().getWritablePath();
}

std::string AppMiddleManager::commonUDID() {
  std::string text = device_getUserDataSavePath();
  if (bridge::onDevServerPath()) {
    if (auto no = bridge::launchDeviceNo()) text += std::to_string(*no);
  }
  return engine::md5Hex(text);
}

std::string AppMiddleManager::device_getUDID() { return commonUDID(); }
std::string AppMiddleManager::device_getUUID() { return "mac_" + device_getUDID(); }
std::string AppMiddleManager::device_getIDFA() { return "MAC_SIMULATOR_IDFA_IS_NIL"; }
bool AppMiddleManager::device_isSupportSmsPay() { return false; }

bool AppMiddleManager::device_copyString(std::string_view str) {
  auto& set = bridge::bridgeServices().setClipboardText;
  return set && set(str);
}

std::string AppMiddleManager::device_getPasteString() {
  auto& get = bridge::bridgeServices().getClipboardText;
  if (!get) return "";
  return get().value_or("");
}

std::string AppMiddleManager::device_getIMEI() { return "simulator"; }

// ---- Application ----

void AppMiddleManager::app_setUid(std::optional<std::int64_t> uid) {
  bridge::console("uid:" + (uid ? std::to_string(*uid) : std::string()));
}
bool AppMiddleManager::app_isNetworkConnected() { return true; }
int AppMiddleManager::app_getNetworkType() { return 1; }
int AppMiddleManager::app_getLaunchDuration() { return 0; }
bool AppMiddleManager::app_isAppStore() { return false; }
std::string AppMiddleManager::app_getAppName() { return "Tolvery"; }
std::string AppMiddleManager::app_getPackageName() { return settings_.packageName; }
std::vector<int> AppMiddleManager::app_authorizeTypeList() { return {}; }
bool AppMiddleManager::app_isAuthorizeIniting() { return false; }
bool AppMiddleManager::app_isAuthorizeInitSuccess() { return false; }
bool AppMiddleManager::app_isAuthorizeLogining() { return false; }
bool AppMiddleManager::app_isAuthorizeLoginSuccess() { return false; }
bool AppMiddleManager::app_isWaitAuthorizeLogin() { return false; }
std::string AppMiddleManager::app_getChannelNickname() { return ""; }
std::string AppMiddleManager::app_getChannelHeadUrl() { return ""; }
int AppMiddleManager::app_getMuteStatus() { return 0; }

bool AppMiddleManager::app_exit() {
  if (bridge::bridgeServices().exitProcess) bridge::bridgeServices().exitProcess();
  return true;
}

bool AppMiddleManager::app_showExit() { return false; }
bool AppMiddleManager::app_showLogin() { return false; }

void AppMiddleManager::app_authorizeLoginWithType(int) {
  BridgeValue payload = {{"code", 200},
                         {"data",
                          {{"authType", 1},
                           {"loginType", 1},
                           {"platform", "gapp"},
                           {"ticket", settings_.testTicket}}}};
  // Each call answers on its own; the timer is global, so it outlives a scene change.
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [payload](float) { sendGameMsg("e_middle_auth_finished", payload); }, 0.6f);
}

bool AppMiddleManager::app_authorizeDidEnterScene(int) { return false; }
void AppMiddleManager::app_openQrGame(std::string_view) {}
void AppMiddleManager::app_goToSocialCenter() {}

bool AppMiddleManager::customized_isLaunchFromCenter() {
  auto v = bridge::userValue("debugLaunchFromCenter");
  return v && v->is_boolean() && v->get<bool>();
}

bool AppMiddleManager::customized_openGameCenter() { return false; }
void AppMiddleManager::update_player_info(std::string_view, std::string_view) {}
void AppMiddleManager::update_player_more_info(std::string_view, std::string_view, std::string_view) {}

// ---- Partner platform ----

bool AppMiddleManager::cash_vemoBind(int, int) { return false; }
std::string AppMiddleManager::cash_vemoGetDeviceInfo() { return R"({"tuid":"000","tk":"000"})"; }
void AppMiddleManager::report_vemo_info(std::string_view event, std::string_view value) {
  bridge::console("AppMiddleManager:report_vemo_info:" + std::string(event) + "," + std::string(value));
}

// ---- Speech and others ----

bool AppMiddleManager::speech_startRecord() { return false; }
bool AppMiddleManager::speech_stopRecord(bool) { return false; }
void AppMiddleManager::speech_play(std::string_view path) {
  if (bridge::bridgeServices().playSpeechEffect) bridge::bridgeServices().playSpeechEffect(path);
}
bool AppMiddleManager::rateToMarketApp(std::string_view, std::string_view) {
  return bridge::openUrl(settings_.storePageUrl);
}
bool AppMiddleManager::isApplicationExist(std::string_view) { return true; }
int AppMiddleManager::native_dip2px(double) { return 0; }

// ---- Ads ----

std::optional<std::string> AppMiddleManager::ad_getSurportSdkIds() {
  return std::string("1,2,3,4,5,6,7,8,9,99");
}
bool AppMiddleManager::ad_isSpecifyPhone() { return true; }
bool AppMiddleManager::ad_getIsHasSdk() { return true; }
void AppMiddleManager::ad_loadAndShowNative(std::string_view, int, float, float, float, float,
                                            std::string_view, bool, bool) {}
void AppMiddleManager::ad_showNative(std::string_view, int, float, float, float, float,
                                     std::string_view, bool) {}
void AppMiddleManager::ad_loadAndShowNativeExpress(std::string_view, int, float, float, float, float,
                                                   bool, bool) {}
void AppMiddleManager::ad_showNativeExpress(std::string_view, int, float, float, float, float, bool) {}
void AppMiddleManager::ad_loadAndShowBanner(std::string_view, int, float, float, float, float, bool) {}
void AppMiddleManager::ad_showBanner(int, float, float, float, float) {}
void AppMiddleManager::ad_loadNative(std::string_view, int) {}
void AppMiddleManager::ad_loadNativeExpress(std::string_view, int) {}
void AppMiddleManager::ad_loadBanner(std::string_view, int) {}
void AppMiddleManager::ad_loadAndShowInterstitial(std::string_view, int) {}
void AppMiddleManager::ad_loadInterstitial(std::string_view, int) {}
void AppMiddleManager::ad_showInterstitial(std::string_view, int) {}

bool AppMiddleManager::ad_clearNative(std::string_view adId, int positionId) {
  sendGameMsg("e_middle_ad_clear", {{"adType", 1}, {"adId", adId}, {"positionId", positionId}});
  return true;
}
bool AppMiddleManager::ad_clearNativeExpress(std::string_view adId, int positionId) {
  sendGameMsg("e_middle_ad_clear", {{"adType", 4}, {"adId", adId}, {"positionId", positionId}});
  return true;
}
bool AppMiddleManager::ad_clearBanner(std::string_view, int positionId) {
  sendGameMsg("e_middle_ad_clear", {{"adType", 3}, {"positionId", positionId}});
  return true;
}
bool AppMiddleManager::ad_clearInterstitial(std::string_view, int positionId) {
  sendGameMsg("e_middle_ad_clear", {{"adType", 2}, {"positionId", positionId}});
  return true;
}
void AppMiddleManager::ad_clearVideo(std::string_view, int positionId) {
  sendGameMsg("e_middle_ad_clear", {{"adType", 5}, {"positionId", positionId}});
}
void AppMiddleManager::ad_clearAll() { sendGameMsg("e_middle_ad_clear", {{"adType", 99}}); }

void AppMiddleManager::ad_setNativeVisible(int positionId, bool visible) {
  sendGameMsg("e_middle_ad_visible", {{"positionId", positionId}, {"visible", visible}});
}
void AppMiddleManager::ad_setNativeExpressVisible(int positionId, bool visible) {
  sendGameMsg("e_middle_ad_visible", {{"positionId", positionId}, {"visible", visible}});
}
void AppMiddleManager::ad_setBannerVisible(int positionId, bool visible) {
  sendGameMsg("e_middle_ad_visible", {{"positionId", positionId}, {"visible", visible}});
}

namespace {
void showSimulatedVideo(const BridgeValue& request) {
  if (bridge::bridgeServices().showAdAlertLayer) bridge::bridgeServices().showAdAlertLayer(request);
}
}  // namespace

void AppMiddleManager::ad_loadAndShowVideo(const BridgeValue& request) {
  if (!bridge::onDevServerPath()) bridge::toast("Simulator no ad");
  showSimulatedVideo(request);
}

void AppMiddleManager::ad_loadVideo(const BridgeValue& request) {
  if (!bridge::onDevServerPath()) bridge::toast("Simulator no ad");
  BridgeValue loaded = request.is_object() ? request : BridgeValue::object();
  loaded["code"] = 200;
  loaded.erase("msg");
  sendGameMsg("e_middle_ad_loaded", loaded);
}

void AppMiddleManager::ad_showVideo(const BridgeValue& request) {
  if (!bridge::onDevServerPath()) {
    bridge::toast("Simulator no ad");
    return;
  }
  showSimulatedVideo(request);
}

void AppMiddleManager::ad_loadAndShowSplash(const BridgeValue&) {
  bridge::console("模拟器连，暂时不显示开屏广告");
}

// ---- The process-wide bridge ----

std::unique_ptr<AppMiddleManager> createAppMiddleManager(std::string_view platformName,
                                                         bridge::AndroidStaticCall* android,
                                                         bridge::IosStaticCall* ios) {
  if (platformName == "android") return std::make_unique<AppMiddleManager_android>(android);
  if (platformName == "ios") return std::make_unique<AppMiddleManager_ios>(ios);
  return std::make_unique<AppMiddleManager>();
}

namespace {
std::unique_ptr<AppMiddleManager>& current() {
  static std::unique_ptr<AppMiddleManager> bridge;
  return bridge;
}
}  // namespace

AppMiddleManager& gAppMiddleMgr() {
  if (!current()) current() = std::make_unique<AppMiddleManager>();
  return *current();
}

void setAppMiddleMgr(std::unique_ptr<AppMiddleManager> bridge) { current() = std::move(bridge); }

#if !JUNQI_IS_RELEASE
void injectHostCallback(std::string_view eventKey, std::string_view line) {
  gAppMiddleMgr().handleEvent(eventKey, line);
}
#endif

}  // namespace app
