#include "src/app/views/test/layers/TestOnlineParamsLayer.h"

#include "src/app/configs/UmengConfig.h"

namespace app::views {

void TestOnlineParamsLayer::initConfigKeys() {
  // The configuration names none of the first thirteen switches, so their keys are ours; the
  // switches the game does read follow them.
  configKeys_ = TestValue::parse(R"([
    {"title": "活动-兑换中心文案的id", "key": "exchangeCenterTextId", "isNumber": true},
    {"title": "活动-是否开启", "key": "activityOpen", "isBool": true},
    {"title": "活动-是否开启《兑换中心》", "key": "activityExchangeCenterOpen", "isBool": true},
    {"title": "活动-是否开启《特惠大礼包》", "key": "activitySpecialGiftOpen", "isBool": true},
    {"title": "活动-是否开启《问卷调查》", "key": "activitySurveyOpen", "isBool": true},
    {"title": "活动-是否开启《新手大礼包》", "key": "activityNewPlayerGiftOpen", "isBool": true},
    {"title": "活动-弹出模式\n1:每次启动弹出，2:每天登录弹出，其它不弹出", "key": "activityAlertMode", "isNumber": true},
    {"title": "广告-是否开启", "key": "adOpen", "isBool": true},
    {"title": "AI-模式1的方案选择", "key": "aiMode1Plan"},
    {"title": "AI-模式2是否开启AB测试", "key": "aiMode2ABTest", "isBool": true},
    {"title": "AI-模式2是否使用A方案（不开启AB测试时）", "key": "aiMode2PlanA", "isBool": true},
    {"title": "AI-模式3是否开启AB测试", "key": "aiMode3ABTest", "isBool": true},
    {"title": "AI-模式3是否使用A方案（不开启AB测试时）", "key": "aiMode3PlanA", "isBool": true},
    {"title": "展示调试广告", "key": "showTestAd", "isBool": true},
    {"title": "AI快速出牌", "key": "quickAi", "isBool": true},
    {"title": "傻瓜AI", "key": "foolAi", "isBool": true},
    {"title": "跑马灯-是否开启", "key": "marqueeOpen", "isBool": true},
    {"title": "求助与悔棋-是否跳过广告", "key": "skipAdForHelpAndRevote", "isBool": true},
    {"title": "终局-是否记录", "key": "recordFinalPhase", "isBool": true}
  ])");
  // Each row's default is its switch's built-in one, where the switch has one.
  const auto& defaults = ConfigDefaultValueMap();
  for (auto& row : configKeys_) {
    const std::string key = row.value("key", "");
    if (defaults.contains(key)) row["defaultValue"] = defaults[key];
  }
}

}  // namespace app::views
