/*
 * Lists diagnostic values as text in a scrolling list. collectRows() gathers title and value pairs
 * from the host, the user store, the ad manager and the SDK message log, and the constructor turns
 * each pair into a label through rowText(). The rows are a snapshot: nothing updates them after
 * construction.
 */
#include "src/app/views/test/layers/TestDataLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app::views {

namespace {

using json = nlohmann::ordered_json;

// Strings are returned as they are because dump() would put them in quotes; null becomes empty
// text so that a missing field leaves a gap in the row instead of the word "null".
std::string text(const json& v) {
  if (v.is_null()) return "";
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

// The channel's task: its sources' and its own cool-downs and today's plays against its limit.
TestDataLayer::Row adConfigRow() {
  auto* ads = getAdManager();
  // Without an ad manager the configuration is an empty object, so the row is still built, with
  // empty ids and zero counts.
  const json config = ads ? ads->getSdkConfig() : json::object();
  const json sdkId = config.is_object() ? config.value("sdk_id", json()) : json();
  const json taskId = config.is_object() ? config.value("task_id", json()) : json();
  std::int64_t sourceCool = 0;
  // The source is looked up only by an integer id, and an unknown source leaves its cool-down end
  // at 0.
  if (ads && sdkId.is_number_integer()) {
    if (const json* source = ads->getSurportSdkData(sdkId.get<int>())) sourceCool = red::intOf(*source, "coolEndTime");
  }
  std::int64_t taskCool = 0, plays = 0;
  const json counters = TodayManager::shared().getValueForKey(AdManager::kDayCountersKey, json::array());
  if (counters.is_array() && taskId.is_number()) {
    // There is no break, so if several counters carry the task's id the last one gives the
    // cool-down and the plays.
    for (const json& c : counters) {
      if (c.is_object() && red::intOf(c, "id") == red::intOf(config, "task_id")) {
        taskCool = red::intOf(c, "coolEndTime");
        plays = red::intOf(c, "playend");
      }
    }
  }
  const json limit = config.is_object() ? config.value("video_limit", json()) : json();
  // With 3 plays and a limit of 10 the value ends in "(3/10)"; without a limit it ends in "(3/)".
  return {"Id= " + text(taskId), "sdkId= " + text(sdkId) + " SRT= " + ex::getRemainTime(sourceCool) +
                                     " TRT=" + ex::getRemainTime(taskCool) + " (" + std::to_string(plays) + "/" +
                                     text(limit) + ")"};
}

}  // namespace

std::vector<TestDataLayer::Row> TestDataLayer::collectRows() {
  auto& host = gAppMiddleMgr();
  std::vector<Row> rows = {
      {"------------------ DeviceData ------------------", ""},
      {"渠道", std::to_string(host.device_getChannelId())},
      {"设备信息", host.device_getDeviceInfo()},
      {"UDID", host.device_getUDID()},
      {"IDFA", host.device_getIDFA()},
      {"UUID", text(UserDefaultManager::shared().getValueForKey("uuid"))},
      {"数据路径", host.device_getUserDataSavePath()},
      {"------------------ SDK配置 ------------------", ""},
      adConfigRow(),
      {"------------------ SDK消息 ------------------", ""},
  };
  // The messages are appended behind the last section title, so that section has to stay at the
  // end of the initial rows.
  for (const auto& message : gKVSTMgr().getSDKMsg()) rows.emplace_back(message.adId, message.data);
  return rows;
}

// Section titles are rows with an empty value, so they pass through here too and appear in
// parentheses.
std::string TestDataLayer::rowText(const Row& row) { return "(" + row.first + ") " + row.second; }

TestDataLayer::TestDataLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  auto list = engine::ui::ListView::create();
  list->setDirection(engine::ui::ScrollDirection::Vertical);
  list->setBounceEnabled(true);
  list->setContentSize({600, 1000});
  list->setAnchorPoint({0.5f, 0.5f});
  list->setPosition(win.width / 2, win.height / 2);
  list->setItemsMargin(5);
  list->setName("lstData");
  for (const Row& row : collectRows()) {
    ex::TTFLabelParams p;
    p.text = rowText(row);
    p.size = 22;
    p.color = ex::rgb(255, 255, 255);
    auto label = ex::newTTFLabel(p);
    auto item = engine::ui::Widget::create();
    // The item takes its height from the label, so a value that needs more height gets a taller
    // row instead of running into its neighbour.
    item->setContentSize({600, label->getContentSize().height});
    label->setAnchorPoint({0, 0});
    item->addChild(label);
    list->pushBackCustomItem(item);
  }
  addChild(list, 5);
}

}  // namespace app::views
