#pragma once
// The game's one way into the host app. Every operation is one row of a profile run by the
// bridge mechanism (bridge/HostBridge.h): the desktop profile (AppMiddleManager_desktop.h) gives
// the answers of the desktop build, which has no host (fixed values, a simulated partner-platform
// authorisation and rewarded video, push services reported as not supported); the Android and
// iOS profiles replace rows with host calls and inherit the rest.
//
// Every operation returns at once and never throws. Operations whose host call may give nothing
// answer an optional. Host callbacks (handleEvent and the global entries) turn lines into bus
// messages a moment later, see AppMiddleCallbacks.h.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/utils/bridge/HostBridge.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace app {

using BridgeValue = nlohmann::ordered_json;

// Two answers of the WeChat and QQ shares: whether the share started, and whether the app
// it needs is installed.
struct ShareAnswer {
  bool shared = false;
  bool installed = false;
  bool operator==(const ShareAnswer&) const = default;
};

// The arguments of a payment. The common layer and Android use uid, gid, price, the three texts
// and orderId; iOS uses all of them.
struct PayOrder {
  int uid = 0;
  int gid = 0;
  int price = 0;
  BridgeValue payType;
  std::string productName;
  std::string productDesc;
  std::string orderRandNum;
  BridgeValue give;
  std::string orderId;
};

using DesktopBridgeSettings = bridge::DesktopSettings;

class AppMiddleManager : public bridge::HostBridge {
 public:
  // The desktop bridge.
  AppMiddleManager();
  ~AppMiddleManager() override;

  // ---- Entry, version and platform ----
  // Empties the cached host events, installs the game's callback entries (which replace the
  // launcher's) and registers handleEvent with the host.
  void init();
  void handleChess(std::string_view eventKey, std::string_view resultStr);
  void readCacheMsgListAction();
  void cacheHostEvent(std::string eventKey, std::string resultStr);
  std::size_t cachedHostEventCount() const { return msgList_.size(); }

  double getDipXToDesignXPx(double dpValue);
  double getDipYToDesignYPx(double dpValue);
  virtual bool checkInstallAlipay();
  virtual bool checkInstallWeChat();
  virtual bool checkInstallQQ();

  // ---- Configuration, payment and packages ----
  virtual std::string pay_pay(const PayOrder& order);
  virtual std::optional<std::vector<int>> pay_getEnableSmsPayGoodsIdList();
  virtual void pay_setGoodsJfidListString(std::string_view goodsJfidListString);
  virtual void pay_setWechat(std::string_view payWechat);
  virtual bool apk_install(std::string_view a, std::string_view b);
  virtual bool apk_checkInstall(std::string_view pkg);

  // ---- Share (type 0: WeChat moments, other types: a WeChat chat) ----
  virtual bool share_thirdSdk(std::string_view title, std::string_view desc, std::string_view iconUrl,
                              std::string_view link);
  virtual ShareAnswer share_image2WX(std::string_view fileName, int type);
  virtual ShareAnswer share_web2WX(std::string_view url, std::string_view title,
                                   std::string_view description, std::string_view fileName, int type);
  virtual ShareAnswer share_web2QQ(std::string_view url, std::string_view title,
                                   std::string_view description, std::string_view fileName);
  virtual ShareAnswer share_web2QZone(std::string_view url, std::string_view title,
                                      std::string_view description, std::string_view fileName);

  // ---- Host statistics ----
  virtual void st_beginLogPageView(std::string_view pageName);
  virtual void st_endLogPageView(std::string_view pageName);
  virtual void st_event(std::string_view eventId, std::string_view label = {});
  virtual void st_beginEvent(std::string_view eventId, std::string_view label = {});
  virtual void st_endEvent(std::string_view eventId, std::string_view label = {});
  virtual void st_pay(int cash, int source, int itemId, int amount, int price);
  virtual void st_buy(int itemId, int amount, int price);
  virtual void st_use(int itemId, int amount, int price);
  virtual void st_bonus(int itemId, int amount, int price, int source);
  virtual void st_setUserLevel(int level);
  virtual void st_setUserInfo(std::string_view userId, int sex, int age, std::string_view platform);
  virtual void st_onProfileSignIn(std::string_view a, std::string_view b);

  // ---- Device (the ones the launcher has too are in HostBridge) ----
  virtual void device_setResVersion();
  virtual std::string device_getDeviceName();
  virtual void device_vibrate(int duration);
  virtual bool device_callService(int uid, std::string_view phoneNumber);
  virtual bool device_camera(int imageType);
  virtual bool device_notification(std::string_view title, std::string_view text, int delay);
  virtual bool device_clearAllNotification();
  virtual std::string device_getNotificationSent();
  virtual std::string device_getNotificationClicked();
  virtual void device_clearNotificationSent();
  virtual void device_clearNotificationClicked();
  virtual void device_setPushAlias(std::string_view alias, std::string_view aliasType);
  virtual void device_addPushAlias(std::string_view alias, std::string_view aliasType);
  virtual void device_deletePushAlias(std::string_view alias, std::string_view aliasType);
  virtual void device_getPushTags();
  virtual void device_addPushTags(std::string_view tags);
  virtual void device_deletePushTags(std::string_view tags);
  virtual void device_getPushWeightedTags();
  virtual void device_addPushWeightedTags(std::string_view tags);
  virtual void device_deletePushWeightedTags(std::string_view tags);
  virtual std::optional<std::string> device_getPushToken();
  virtual bool device_isSupportSmsPay();
  virtual bool device_copyString(std::string_view str);
  virtual std::string device_getPasteString();

  // ---- Application ----
  // No uid: the user store's player id.
  virtual void app_setUid(std::optional<std::int64_t> uid);
  virtual bool app_isNetworkConnected();
  virtual int app_getLaunchDuration();
  virtual bool app_isAppStore();
  virtual std::string app_getAppName();
  virtual std::string app_getPackageName();
  virtual std::vector<int> app_authorizeTypeList();
  virtual bool app_isAuthorizeIniting();
  virtual bool app_isAuthorizeInitSuccess();
  virtual bool app_isAuthorizeLogining();
  virtual bool app_isAuthorizeLoginSuccess();
  virtual bool app_isWaitAuthorizeLogin();
  virtual std::string app_getChannelNickname();
  virtual std::string app_getChannelHeadUrl();
  virtual int app_getMuteStatus();
  // True means the exit is taken care of; the callers end the engine themselves on false.
  virtual bool app_exit();
  virtual bool app_showExit();
  virtual bool app_showLogin();
  virtual void app_authorizeLoginWithType(int authorizeType = 0);
  virtual bool app_authorizeDidEnterScene(int authorizeType = 0);
  virtual void app_openQrGame(std::string_view text);
  virtual void app_goToSocialCenter();
  virtual bool customized_isLaunchFromCenter();
  virtual bool customized_openGameCenter();
  virtual void update_player_info(std::string_view a, std::string_view b);
  virtual void update_player_more_info(std::string_view a, std::string_view b, std::string_view c);

  // ---- Partner platform ----
  virtual bool cash_vemoBind(int way, int amount);
  virtual std::string cash_vemoGetDeviceInfo();

  // ---- Speech and others ----
  virtual bool speech_startRecord();
  virtual bool speech_stopRecord(bool isCancel);
  virtual void speech_play(std::string_view path);
  virtual bool rateToMarketApp(std::string_view first, std::string_view second);
  virtual bool isApplicationExist(std::string_view name);
  virtual int native_dip2px(double dpValue);

  // ---- Ads (scales are fractions of the screen) ----
  virtual bool ad_isSpecifyPhone();
  virtual bool ad_getIsHasSdk();
  virtual void ad_loadAndShowNative(std::string_view adId, int positionId, float widthScale,
                                    float heightScale, float xScale, float yScale,
                                    std::string_view adStyleInfo, bool needClose, bool isShowLastAd);
  virtual void ad_showNative(std::string_view adId, int positionId, float widthScale, float heightScale,
                             float xScale, float yScale, std::string_view adStyleInfo, bool needClose);
  virtual void ad_loadAndShowNativeExpress(std::string_view adId, int positionId, float widthScale,
                                           float heightScale, float xScale, float yScale,
                                           bool needClose, bool isShowLastAd);
  virtual void ad_showNativeExpress(std::string_view adId, int positionId, float widthScale,
                                    float heightScale, float xScale, float yScale, bool needClose);
  virtual void ad_loadAndShowBanner(std::string_view adId, int positionId, float widthScale,
                                    float heightScale, float xScale, float yScale, bool needClose);
  virtual void ad_showBanner(int positionId, float widthScale, float heightScale, float xScale,
                             float yScale);
  virtual void ad_loadNative(std::string_view adId, int positionId);
  virtual void ad_loadNativeExpress(std::string_view adId, int positionId);
  virtual void ad_loadBanner(std::string_view adId, int positionId);
  virtual void ad_loadAndShowInterstitial(std::string_view adId, int positionId);
  virtual void ad_loadInterstitial(std::string_view adId, int positionId);
  virtual void ad_showInterstitial(std::string_view adId, int positionId);
  virtual bool ad_clearNative(std::string_view adId, int positionId);
  virtual bool ad_clearNativeExpress(std::string_view adId, int positionId);
  virtual bool ad_clearBanner(std::string_view adId, int positionId);
  virtual bool ad_clearInterstitial(std::string_view adId, int positionId);
  virtual void ad_clearVideo(std::string_view adId, int positionId);
  virtual void ad_clearAll();
  virtual void ad_setNativeVisible(int positionId, bool visible);
  virtual void ad_setNativeExpressVisible(int positionId, bool visible);
  virtual void ad_setBannerVisible(int positionId, bool visible);
  // `request`: {adType 5, positionId, adId, taskId, sdkId} of the ad manager.
  virtual void ad_loadAndShowVideo(const BridgeValue& request);
  virtual void ad_loadVideo(const BridgeValue& request);
  virtual void ad_showVideo(const BridgeValue& request);

  // The game's handler keys, event log and network-kind names.
  static const bridge::BridgeTraits& traits();

 protected:
  // A platform bridge: the platform's profile, reaching the host through `link`.
  AppMiddleManager(const bridge::Profile& profile, bridge::HostLink link);

 private:
  ShareAnswer share(std::string_view op, const bridge::Args& args);

  struct CachedEvent {
    std::string eventKey;
    std::string resultStr;
  };
  std::deque<CachedEvent> msgList_;
};

// The bridge chosen by platform name ("android", "ios", anything else: the desktop common
// layer). The phone variants reach the host through the given backends.
std::unique_ptr<AppMiddleManager> createAppMiddleManager(std::string_view platformName,
                                                         bridge::AndroidStaticCall* android = nullptr,
                                                         bridge::IosStaticCall* ios = nullptr);

// The process-wide bridge, which app_main builds for the platform (AppServices); used before
// that, a development build stops with the service's name.
AppMiddleManager& gAppMiddleMgr();
void installService(AppMiddleManager* bridge);
// A bridge of the caller's own in front of the installed one (tests); null goes back to it.
void setAppMiddleMgr(std::unique_ptr<AppMiddleManager> bridge);

#if !JUNQI_IS_RELEASE
// Development: hands a callback line to the bridge as the host would (key "Event_callBack" or
// "Pay_callBack"), for tests and the debug panels.
void injectHostCallback(std::string_view eventKey, std::string_view line);
#endif

}  // namespace app
