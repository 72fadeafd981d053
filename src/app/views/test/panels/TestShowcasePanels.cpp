/*
 * Ties fourteen panel classes to the names they are opened by, and lists the caption and view name
 * of each. registerShowcasePanels fills the view registry, while showcasePanelEntries hands out
 * data and creates no view. Both use the same panels in the same order, but an entry's viewName
 * carries "app.views." in front of the registered name.
 */
#include "src/app/views/test/panels/TestShowcasePanels.h"

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/test/panels/TestAdPanels.h"
#include "src/app/views/test/panels/TestAlertLayer.h"
#include "src/app/views/test/panels/TestBezierLayer.h"
#include "src/app/views/test/panels/TestGridPanels.h"
#include "src/app/views/test/panels/TestQuanzhongLayer.h"
#include "src/app/views/test/panels/TestServicePanels.h"
#include "src/app/views/test/panels/TestTTFShowLayer.h"

namespace app::views {

// A new panel needs a line here and an entry in showcasePanelEntries. For example,
// "test.layers.TestAdLayer" here is "app.views.test.layers.TestAdLayer" there, and nothing in this
// code checks that the two agree.
void registerShowcasePanels() {
  mvc::registerView<TestBezierLayer>("test.layers.TestBezierLayer");
  mvc::registerView<TestQuanzhongLayer>("test.layers.TestQuanzhongLayer");
  mvc::registerView<TestTTFShowLayer>("test.layers.TestTTFShowLayer");
  mvc::registerView<TestAccelerometerLayer>("test.layers.TestAccelerometerLayer");
  mvc::registerView<TestLoginLayer>("test.layers.TestLoginLayer");
  mvc::registerView<TestAddressLayer>("test.layers.TestAddressLayer");
  mvc::registerView<TestAlertLayer>("test.layers.TestAlertLayer");
  mvc::registerView<TestButtonLayer>("test.layers.TestButtonLayer");
  mvc::registerView<TestGoldDropAnimateNode>("test.layers.TestGoldDropAnimateNode");
  mvc::registerView<TestGridLayer>("test.layers.TestGridLayer");
  mvc::registerView<TestNetImageLayer>("test.layers.TestNetImageLayer");
  mvc::registerView<TestToastLayer>("test.layers.TestToastLayer");
  mvc::registerView<TestAdIdLayer>("test.layers.TestAdIdLayer");
  mvc::registerView<TestAdLayer>("test.layers.TestAdLayer");
}

const nlohmann::ordered_json& showcasePanelEntries() {
  // The text is parsed on the first call and later calls return the same object, so the reference
  // stays valid for the rest of the run. Malformed JSON would throw on that first call, not at
  // compile time. The ordered type keeps name ahead of viewName.
  static const nlohmann::ordered_json entries = nlohmann::ordered_json::parse(R"([
    {"name": "贝塞尔曲线", "viewName": "app.views.test.layers.TestBezierLayer"},
    {"name": "权重随机", "viewName": "app.views.test.layers.TestQuanzhongLayer"},
    {"name": "字体效果", "viewName": "app.views.test.layers.TestTTFShowLayer"},
    {"name": "加速度计", "viewName": "app.views.test.layers.TestAccelerometerLayer"},
    {"name": "登录测试", "viewName": "app.views.test.layers.TestLoginLayer"},
    {"name": "地区选择", "viewName": "app.views.test.layers.TestAddressLayer"},
    {"name": "弹框测试", "viewName": "app.views.test.layers.TestAlertLayer"},
    {"name": "按钮样式", "viewName": "app.views.test.layers.TestButtonLayer"},
    {"name": "金币掉落", "viewName": "app.views.test.layers.TestGoldDropAnimateNode"},
    {"name": "网格测试", "viewName": "app.views.test.layers.TestGridLayer"},
    {"name": "网络图片", "viewName": "app.views.test.layers.TestNetImageLayer"},
    {"name": "Toast测试", "viewName": "app.views.test.layers.TestToastLayer"},
    {"name": "广告位信息", "viewName": "app.views.test.layers.TestAdIdLayer"},
    {"name": "广告信息", "viewName": "app.views.test.layers.TestAdLayer"}
  ])");
  return entries;
}

}  // namespace app::views
