#pragma once
// The Android bridge: almost every operation is one static call on the host class "JNI" with the
// signature of its table row, arguments converted to the signature's types and a fixed fallback
// when the call fails. Device values that cannot change during a run are asked once, a failed
// first call included.
#include <optional>
#include <string>
#include <vector>

#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace app {

class AppMiddleManager_android : public AppMiddleManager {
 public:
  // The host methods the game calls, with their signatures.
  static const std::vector<bridge::JniMethod>& hostMethods();

  explicit AppMiddleManager_android(bridge::AndroidStaticCall* backend);

  int getPlatform() override { return 1; }
  std::string getAudioFileSuffix() override { return "ogg"; }
  bool checkInstallAlipay() override;
  bool checkInstallWeChat() override;
  bool checkInstallQQ() override;

  std::string config_getStringForKey(std::string_view key, std::string_view defaultValue) override;
  std::string pay_pay(const PayOrder& order) override;
  std::optional<std::vector<int>> pay_getEnableSmsPayGoodsIdList() override;
  void pay_setGoodsJfidListString(std::string_view goodsJfidListString) override;
  void pay_setWechat(std::string_view payWechat) override;
  bool apk_install(std::string_view a, std::string_view b) override;
  bool apk_checkInstall(std::string_view pkg) override;

  bool share_thirdSdk(std::string_view title, std::string_view desc, std::string_view iconUrl,
                      std::string_view link) override;
  ShareAnswer share_image2WX(std::string_view fileName, int type) override;
  ShareAnswer share_web2WX(std::string_view url, std::string_view title, std::string_view description,
                           std::string_view fileName, int type) override;
  ShareAnswer share_web2QQ(std::string_view url, std::string_view title, std::string_view description,
                           std::string_view fileName) override;
  ShareAnswer share_web2QZone(std::string_view url, std::string_view title,
                              std::string_view description, std::string_view fileName) override;

  void st_beginLogPageView(std::string_view pageName) override;
  void st_endLogPageView(std::string_view pageName) override;
  void st_event(std::string_view eventId, std::string_view label = {}) override;
  void st_beginEvent(std::string_view eventId, std::string_view label = {}) override;
  void st_endEvent(std::string_view eventId, std::string_view label = {}) override;
  void st_pay(int cash, int source, int itemId, int amount, int price) override;
  void st_buy(int itemId, int amount, int price) override;
  void st_use(int itemId, int amount, int price) override;
  void st_bonus(int itemId, int amount, int price, int source) override;
  void st_setUserLevel(int level) override;
  void st_setUserInfo(std::string_view userId, int sex, int age, std::string_view platform) override;
  void st_onProfileSignIn(std::string_view a, std::string_view b) override;

  void device_setResVersion() override;
  std::string device_getVersion() override;
  int device_getVersionCode() override;
  int device_getOperator() override;
  int device_getApnType() override;
  std::string device_getDeviceName() override;
  std::string device_getDeviceInfo() override;
  int device_getChannelId() override;
  void device_vibrate(int duration) override;
  bool device_callService(int uid, std::string_view phoneNumber) override;
  bool device_camera(int imageType) override;
  bool device_notification(std::string_view title, std::string_view text, int delay) override;
  bool device_clearAllNotification() override;
  std::string device_getNotificationSent() override;
  std::string device_getNotificationClicked() override;
  void device_clearNotificationSent() override;
  void device_clearNotificationClicked() override;
  void device_setPushAlias(std::string_view alias, std::string_view aliasType) override;
  void device_addPushAlias(std::string_view alias, std::string_view aliasType) override;
  void device_deletePushAlias(std::string_view alias, std::string_view aliasType) override;
  void device_getPushTags() override;
  void device_addPushTags(std::string_view tags) override;
  void device_deletePushTags(std::string_view tags) override;
  void device_getPushWeightedTags() override;
  void device_addPushWeightedTags(std::string_view tags) override;
  void device_deletePushWeightedTags(std::string_view tags) override;
  std::optional<std::string> device_getPushToken() override;
  std::string device_getUserDataSavePath() override;
  std::string device_getUDID() override;
  std::string device_getUUID() override;
  std::string device_getIDFA() override;
  bool device_isSupportSmsPay() override;
  bool device_copyString(std::string_view str) override;
  std::string device_getPasteString() override;
  std::string device_getIMEI() override;

  void app_setUid(std::optional<std::int64_t> uid) override;
  bool app_isNetworkConnected() override;
  int app_getNetworkType() override;
  int app_getLaunchDuration() override;
  bool app_isAppStore() override { return false; }
  std::string app_getAppName() override;
  std::string app_getPackageName() override;
  std::vector<int> app_authorizeTypeList() override;
  bool app_isAuthorizeIniting() override;
  bool app_isAuthorizeInitSuccess() override;
  bool app_isAuthorizeLogining() override;
  bool app_isAuthorizeLoginSuccess() override;
  bool app_isWaitAuthorizeLogin() override;
  std::string app_getChannelNickname() override;
  std::string app_getChannelHeadUrl() override;
  int app_getMuteStatus() override;
  bool app_exit() override;
  bool app_showExit() override;
  bool app_showLogin() override;
  void app_authorizeLoginWithType(int authorizeType = 0) override;
  bool app_authorizeDidEnterScene(int authorizeType = 0) override;
  void app_openQrGame(std::string_view text) override;
  void app_goToSocialCenter() override;
  bool customized_isLaunchFromCenter() override;
  bool customized_openGameCenter() override;
  void update_player_info(std::string_view a, std::string_view b) override;
  void update_player_more_info(std::string_view a, std::string_view b, std::string_view c) override;

  bool cash_vemoBind(int way, int amount) override;
  std::string cash_vemoGetDeviceInfo() override;
  void report_vemo_info(std::string_view event, std::string_view value) override;

  bool speech_startRecord() override;
  bool speech_stopRecord(bool isCancel) override;
  void speech_play(std::string_view path) override;
  bool rateToMarketApp(std::string_view first, std::string_view second) override;
  bool isApplicationExist(std::string_view name) override;
  int native_dip2px(double dpValue) override;

  std::optional<std::string> ad_getSurportSdkIds() override;
  bool ad_isSpecifyPhone() override;
  bool ad_getIsHasSdk() override { return true; }
  void ad_loadAndShowNative(std::string_view adId, int positionId, float widthScale, float heightScale,
                            float xScale, float yScale, std::string_view adStyleInfo, bool needClose,
                            bool isShowLastAd) override;
  void ad_showNative(std::string_view adId, int positionId, float widthScale, float heightScale,
                     float xScale, float yScale, std::string_view adStyleInfo, bool needClose) override;
  void ad_loadAndShowNativeExpress(std::string_view adId, int positionId, float widthScale,
                                   float heightScale, float xScale, float yScale, bool needClose,
                                   bool isShowLastAd) override;
  void ad_showNativeExpress(std::string_view adId, int positionId, float widthScale, float heightScale,
                            float xScale, float yScale, bool needClose) override;
  void ad_loadAndShowBanner(std::string_view adId, int positionId, float widthScale, float heightScale,
                            float xScale, float yScale, bool needClose) override;
  void ad_showBanner(int positionId, float widthScale, float heightScale, float xScale,
                     float yScale) override;
  void ad_loadNative(std::string_view adId, int positionId) override;
  void ad_loadNativeExpress(std::string_view adId, int positionId) override;
  void ad_loadBanner(std::string_view adId, int positionId) override;
  void ad_loadAndShowInterstitial(std::string_view adId, int positionId) override;
  void ad_loadInterstitial(std::string_view adId, int positionId) override;
  void ad_showInterstitial(std::string_view adId, int positionId) override;
  bool ad_clearNative(std::string_view adId, int positionId) override;
  bool ad_clearNativeExpress(std::string_view adId, int positionId) override;
  bool ad_clearBanner(std::string_view adId, int positionId) override;
  bool ad_clearInterstitial(std::string_view adId, int positionId) override;
  void ad_clearVideo(std::string_view adId, int positionId) override;
  void ad_clearAll() override;
  void ad_setNativeVisible(int positionId, bool visible) override;
  void ad_setNativeExpressVisible(int positionId, bool visible) override;
  void ad_setBannerVisible(int positionId, bool visible) override;
  void ad_loadAndShowVideo(const BridgeValue& request) override;
  void ad_loadVideo(const BridgeValue& request) override;
  void ad_showVideo(const BridgeValue&) override {}
  void ad_loadAndShowSplash(const BridgeValue& request) override;

 private:
  bridge::HostAnswer call(std::string_view method, const std::vector<bridge::HostValue>& args = {});
  bool flag(std::string_view method, const std::vector<bridge::HostValue>& args = {});
  int integer(std::string_view method, const std::vector<bridge::HostValue>& args = {});
  std::string text(std::string_view method, std::string fallback,
                   const std::vector<bridge::HostValue>& args = {});
  ShareAnswer share(std::string_view method, bool installed, std::string_view notInstalledMsg,
                    const std::vector<bridge::HostValue>& args);

  bridge::JniCaller host_;
  std::optional<std::string> version_;
  std::optional<int> versionCode_;
  std::optional<int> operator_;
  std::optional<int> apnType_;
  std::optional<std::string> deviceName_;
  std::optional<std::string> deviceInfo_;
  std::optional<std::string> userDataSavePath_;
};

}  // namespace app
