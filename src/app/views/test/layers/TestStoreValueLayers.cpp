/*
 * Supplies the value editor with tables of rows and with the stores behind them. Each
 * initConfigKeys() fills configKeys_ with titles, keys, type flags and, for many rows, defaults;
 * getConfigValue() and setConfigValue() then move single values between a row and its store.
 * TestUserStoreLayerBase works on the user store, TestNormalTodayValueLayer on the store of
 * today's values, and TestLaunchDataValueLayer reads the launch store and accepts very few writes.
 * In all of them an empty optional stands for no value.
 */
#include "src/app/views/test/layers/TestStoreValueLayers.h"

#include <algorithm>

#include "src/app/AppToLaunch.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app::views {

namespace {

// Translates between the two ways of saying "nothing": the stores answer with a JSON null, the
// editor expects an empty optional.
std::optional<TestValue> present(TestValue v) {
  if (v.is_null()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<TestValue> TestUserStoreLayerBase::getConfigValue(std::string_view key, const TestValue& defaultValue) {
  return present(UserDefaultManager::shared().getValueForKey(key, defaultValue));
}

void TestUserStoreLayerBase::setConfigValue(std::string_view key, std::optional<TestValue> value) {
  // A copy, not a move, because value is read again below for the FPS display. No value is handed
  // to the store as null.
  const TestValue stored = value ? *value : TestValue();
  UserDefaultManager::shared().setValueForKey(key, stored);
  // With sideEffects_ off, an edit changes the user store and nothing else.
  if (!sideEffects_) return;
  // The channel number is also kept in the launch store, which is where TestLaunchDataValueLayer
  // reads it, so both have to receive the change.
  if (key == "debugChannelId") appToLaunch().setValueForKey(key, stored);
  // Applied at once, so the FPS display follows the edit without a restart.
  if (key == "isShowFPS") storeHost().setDisplayStats(testValueIsOn(value));
}

// The default of "debugDeltaGold" is empty text and not 0, because its title gives emptiness the
// meaning of "not debugging". Some bool rows give their default as the text "false" instead of a
// JSON false, so readers of these defaults must take both forms.
void TestCommonUserDefaultLayer::initConfigKeys() {
  configKeys_ = TestValue::parse(R"([
    {"title": "测试渠道号（0表示用打包的渠道）", "key": "debugChannelId", "isNumber": true, "defaultValue": 0},
    {"title": "是否显示FPS", "key": "isShowFPS", "isBool": true, "defaultValue": false},
    {"title": "是否显示uid", "key": "testShowUid", "isBool": true, "defaultValue": false},
    {"title": "是否开启测试支付", "key": "testPay", "isBool": true, "defaultValue": true},
    {"title": "是否商城展示全部商品", "key": "testShowAllGoods", "isBool": true, "defaultValue": false},
    {"title": "是否开启明牌", "key": "mingGard", "isBool": true, "defaultValue": "false"},
    {"title": "立即结算的金币变化（空表示不调试）", "key": "debugDeltaGold", "isNumber": true, "defaultValue": ""}
  ])");
}

// The later push rows count hours from midnight of the registration day: 21:00 on the second day
// is 24 + 21 = 45, on the fourth 3 * 24 + 21 = 93 and on the eighth 7 * 24 + 21 = 189.
// "testDeltaTime" is the key that TestChangeTimeLayer stores its offset under, so an edit here
// shifts the same clock.
void TestNormalValueLayer::initConfigKeys() {
  configKeys_ = TestValue::parse(R"([
    {"title": "是否显示FPS", "key": "isShowFPS", "isBool": true, "defaultValue": false},
    {"title": "AI相关的随机数", "key": "aiRandomNum", "isNumber": true, "defaultValue": ""},
    {"title": "测试渠道号（0表示用打包的渠道）", "key": "debugChannelId", "isNumber": true, "defaultValue": 0},
    {"title": "大厅玩法显示按钮最大个数", "key": "homeBtnMaxCount", "isNumber": true, "defaultValue": 3},
    {"title": "调试-是否从游戏中心启动", "key": "debugLaunchFromCenter", "isBool": true, "defaultValue": false},
    {"title": "是否显示uid", "key": "testShowUid", "isBool": true, "defaultValue": false},
    {"title": "是否开启测试支付", "key": "testPay", "isBool": true, "defaultValue": true},
    {"title": "展示全部商品", "key": "testShowAllGoods", "isBool": true, "defaultValue": false},
    {"title": "网络延迟（秒）", "key": "testNetDelay", "isNumber": true, "defaultValue": "0"},
    {"title": "时间偏移（秒）", "key": "testDeltaTime", "isNumber": true, "defaultValue": "0"},
    {"title": "设置 背景音乐开关", "key": "bgMusicState", "isBool": true, "defaultValue": "false"},
    {"title": "设置 音效开关", "key": "soundState", "isBool": true, "defaultValue": "false"},
    {"title": "设置 牌局聊天开关", "key": "chatState", "isBool": true, "defaultValue": "false"},
    {"title": "设置 单机出牌开关", "key": "clickDiscard", "isBool": true, "defaultValue": "false"},
    {"title": "更新 是否检测到热更新", "key": "needHotUpdate", "isBool": true, "defaultValue": "false"},
    {"title": "更新 是否检测到版本更新", "key": "needUmengUpdate", "isBool": true, "defaultValue": "false"},
    {"title": "引导 ids", "key": "tutorialIds", "isJson": true, "defaultValue": ""},
    {"title": "引导 是否跳过引导", "key": "isGuideFinish", "isBool": true, "defaultValue": "false"},
    {"title": "引导 进度", "key": "guideProgress", "isJson": true, "defaultValue": ""},
    {"title": "活动 是否已经显示过礼包红点", "key": "isDidShowPackageRedPoint", "isBool": true, "defaultValue": "false"},
    {"title": "公告 最后显示公告的id", "key": "kNoticeLastId", "isNumber": true, "defaultValue": ""},
    {"title": "背包 是否进过背包场景", "key": "kDidEnterBag", "isBool": true, "defaultValue": "false"},
    {"title": "Push 24小时后 距离当前时刻的时分秒", "key": "push24Hour", "defaultValue": "24,0,0"},
    {"title": "Push 第二天21点 距离注册当天0点的时分秒", "key": "pushSecondDay", "defaultValue": "45,0,0"},
    {"title": "Push 第四天21点 距离注册当天0点的时分秒", "key": "pushFourthDay", "defaultValue": "93,0,0"},
    {"title": "Push 第八天21点 距离注册当天0点的时分秒", "key": "pushEighthDay", "defaultValue": "189,0,0"},
    {"title": "已自动展示的赢话费活动id", "key": "kRankmatchAutoShowRuleId", "isNumber": true},
    {"title": "兑换话费的电话", "key": "exchangePhone", "defaultValue": ""},
    {"title": "领取奖品的电话", "key": "exchangeRealPhone", "defaultValue": ""},
    {"title": "领取奖品的姓名", "key": "exchangeRealName", "defaultValue": ""},
    {"title": "领取奖品的地址", "key": "exchangeRealAddress", "defaultValue": ""}
  ])");
}

void TestAuthorizeDataValueLayer::initConfigKeys() {
  // The defaults are the user store's own (its default table), so the rows give none.
  configKeys_ = TestValue::parse(R"([
    {"title": "是否开启授权调试", "key": "debugAuthOpen", "isBool": true},
    {"title": "授权列表（逗号隔开）", "key": "debugAuthTypeList"},
    {"title": "授权初始化时间", "key": "debugAuthInitTime", "isNumber": true},
    {"title": "授权初始化是否成功", "key": "debugAuthInitSuccess", "isBool": true},
    {"title": "授权登录时间", "key": "debugAuthLoginTime", "isNumber": true},
    {"title": "授权登录是否成功", "key": "debugAuthLoginSuccess", "isBool": true}
  ])");
}

void TestNormalTodayValueLayer::initConfigKeys() {
  // Keys ending in the pid keep the accounts on one device apart: for pid 12 the notice row uses
  // "todayDidShowNotice12". The pid is read once, when the table is built, so a later change of
  // account needs a new table. The activity alert's key has no pid and is shared by the accounts.
  const std::string pid = testValueText(UserDefaultManager::shared().getValueForKey("pid", 0));
  // Built in code and not parsed from a literal like the other tables, because the keys are put
  // together at run time.
  configKeys_ = TestValue::array({
      {{"title", "今天 已完成的任务列表"}, {"key", "todayDidDoneTaskIdList" + pid}, {"isJson", true}, {"defaultValue", ""}},
      {{"title", "今天 是否获取vip每日奖励信息"}, {"key", "todayDidVipGetGiftInfo" + pid}, {"isBool", true},
       {"defaultValue", "false"}},
      {{"title", "今天 是否已显示公告"}, {"key", "todayDidShowNotice" + pid}, {"isBool", true}, {"defaultValue", false}},
      {{"title", "今天 是否已自动显示活动弹框"}, {"key", "isTodayDidShowActivityAlert"}, {"isBool", true},
       {"defaultValue", false}},
  });
}

std::optional<TestValue> TestNormalTodayValueLayer::getConfigValue(std::string_view key, const TestValue& defaultValue) {
  return present(TodayManager::shared().getValueForKey(key, defaultValue));
}

// Goes to the store of today's values alone; unlike the user-store version it has no side effects,
// and no value is passed on as null.
void TestNormalTodayValueLayer::setConfigValue(std::string_view key, std::optional<TestValue> value) {
  TodayManager::shared().setValueForKey(key, value ? *value : TestValue());
}

void TestLaunchDataValueLayer::initConfigKeys() {
  configKeys_ = TestValue::parse(R"([
    {"title": "调试-渠道号", "key": "debugChannelId", "isNumber": true, "defaultValue": 0},
    {"title": "客户端激活时间", "key": "clientActivateTime", "isDate": true, "defaultValue": 0},
    {"title": "启动模块的统计序号", "key": "stnumber", "isNumber": true, "defaultValue": 0},
    {"title": "uid", "key": "uid", "isNumber": true, "defaultValue": 0},
    {"title": "uuid", "key": "uuid", "defaultValue": ""}
  ])");
}

std::optional<TestValue> TestLaunchDataValueLayer::getConfigValue(std::string_view key, const TestValue& defaultValue) {
  TestValue v = appToLaunch().getValueForKey(key);
  // The row's default steps in only when the launch store has nothing, and if that default is null
  // as well the result is no value.
  return present(v.is_null() ? defaultValue : v);
}

// Decides whether an edit is stored at all. The key must be "debugChannelId", the server path
// "dev" and the value an integer from the list: 997 passes, while 3, the text "5" or 997 under
// "pdenv" do not. The other rows of this layer are therefore for reading only.
bool TestLaunchDataValueLayer::isWritten(std::string_view key, const std::optional<TestValue>& value,
                                         std::string_view srvPath) {
  static constexpr int kChannels[] = {1, 2, 4, 5, 6, 7, 8, 9, 997, 998, 999};
  if (key != "debugChannelId" || srvPath != "dev" || !value || !value->is_number_integer()) return false;
  // Read as 64 bits so that a large number is compared in full and cannot be cut down to a listed
  // channel.
  const auto channel = value->get<std::int64_t>();
  return std::find(std::begin(kChannels), std::end(kChannels), channel) != std::end(kChannels);
}

void TestLaunchDataValueLayer::setConfigValue(std::string_view key, std::optional<TestValue> value) {
  // A rejected edit is dropped without a message. Passing this check also means that value is set,
  // which both dereferences below depend on.
  if (!isWritten(key, value, launchGlobals().srvPath)) return;
  appToLaunch().setValueForKey(key, *value);
  // The user store gets the same number, so the layers that edit the channel there show what was
  // set here.
  UserDefaultManager::shared().setValueForKey(key, *value);
}

}  // namespace app::views
