/*
 * Edits overrides for the online switches, kept as one JSON object under kDebugOlineParamConfig,
 * with a separate flag under kDebugOlineParamOpen that turns them on. The rows come from
 * configKeys_, and getConfigValue() and setConfigValue() read and write single entries of that
 * object. initLayout() adds the on/off switch and a print button above the rows; printing turns
 * the flag off and then asks the parameter manager for each row's value.
 */
#include "src/app/views/test/layers/TestParamsLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utils.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

namespace {

UserDefaultManager& store() { return UserDefaultManager::shared(); }

}  // namespace

// The controls that initLayout() places 105 below the top edge lie within these 140.
TestParamsLayer::TestParamsLayer(const mvc::ViewArgs& args) : TestGameStateLayerBase(args) { topBand_ = 140; }

void TestParamsLayer::initConfigKeys() {
  configKeys_ = TestValue::parse(R"([
    {"title": "展示调试广告", "key": "showTestAd", "isBool": true, "defaultValue": false},
    {"title": "AI快速出牌", "key": "quickAi", "isBool": true, "defaultValue": false},
    {"title": "傻瓜AI", "key": "foolAi", "isBool": true, "defaultValue": false}
  ])");
}

std::optional<TestValue> TestParamsLayer::getConfigValue(std::string_view key, const TestValue& defaultValue) {
  TestValue table = store().getValueForKey(kDebugOlineParamConfig);
  if (table.is_object()) {
    // A stored null counts as absent, but false, 0 and empty text are real overrides and win over
    // the default.
    if (auto it = table.find(std::string(key)); it != table.end() && !it->is_null()) return *it;
  }
  if (defaultValue.is_null()) return std::nullopt;
  return defaultValue;
}

void TestParamsLayer::setConfigValue(std::string_view key, std::optional<TestValue> value) {
  TestValue table = store().getValueForKey(kDebugOlineParamConfig);
  if (!table.is_object()) table = TestValue::object();
  const std::string k(key);
  auto it = table.find(k);
  bool present = it != table.end() && !it->is_null();
  // Leaves without writing when nothing would change: setting a value equal to the stored one, or
  // removing one that is not there. With true stored, true returns here, while false or no value
  // goes on.
  if (value ? present && *it == *value : !present) return;
  if (value) {
    table[k] = std::move(*value);
  } else {
    table.erase(k);
  }
  // The store holds the table as a single value, so one changed entry means writing the whole
  // table back.
  store().setValueForKey(kDebugOlineParamConfig, std::move(table));
}

void TestParamsLayer::initLayout() {
  engine::Size win = engine::Director::getInstance().getWinSize();
  auto header = newLabel("是否开启调试", 30, {255, 255, 255, 255});
  header->setPosition(win.width / 2 - 140, win.height - 105);
  addChild(header, 6);
  openSwitch_ = newSwitchButton("关闭", "开启", 30, {0, 120, 255, 255});
  openSwitch_->setAnchorPoint({0, 0.5f});
  openSwitch_->setPosition(header->getPositionX() + header->getContentSize().width + 20, win.height - 105);
  // The flag is read through boolWithString(), with off as the answer when nothing usable is
  // stored.
  openSwitch_->setSelected(utils::boolWithString(store().getValueForKey(kDebugOlineParamOpen), false));
  openSwitch_->setClickedListener([](uikit::KVButton& b, bool) {
    // The button is flipped first, so the value stored next is the new state.
    b.setSelected(!b.getSelected());
    store().setValueForKey(kDebugOlineParamOpen, b.getSelected());
  });
  addChild(openSwitch_, 6);

  auto print = newButton("打印在线参数", printFontSize_);
  print->setName("btnPrint");
  print->setAnchorPoint({0, 0.5f});
  print->setPosition(10, win.height - 105);
  // The listener holds the layer weakly and does nothing if the layer is gone by the time of the
  // click.
  engine::WeakRef<engine::Node> self(this);
  print->setClickedListener([self](uikit::KVButton&, bool) {
    auto* layer = static_cast<TestParamsLayer*>(self.get());
    if (!layer) return;
    std::string text = layer->printOnlineParams();
    if (auto* alerts = alertRootOf(currentController())) {
      alerts->addAlertLayer({{"titleImg", "获取在线参数"}, {"msg", text}, {"alignment", "左对齐"},
                             {"needCloseBtn", true}, {"enableBack", true}});
    }
  });
  addChild(print, 6);
  TestGameStateLayerBase::initLayout();
}

std::string TestParamsLayer::printOnlineParams() {
  // The shown switch and the stored flag are changed together, and both stay off after printing.
  // The switch does not exist before initLayout() has run.
  if (openSwitch_) openSwitch_->setSelected(false);
  store().setValueForKey(kDebugOlineParamOpen, false);
  std::string text;
  for (const auto& row : configKeys_) {
    std::string key = row.value("key", "");
    std::optional<TestValue> value;
    // Bool rows are asked through the lookup that takes the version code into account, all others
    // through the plain one.
    if (row.value("isBool", false)) {
      value = TestValue(gParamsManager().getBoolValueWithVersionCode(key));
    } else {
      value = gParamsManager().getNormalValue(key);
    }
    // The break goes before each line but the first, so two rows give "a=1", a line break and
    // "b=2", with none at the end.
    if (!text.empty()) text += "\n";
    text += key + "=" + testValueText(value);
  }
  return text;
}

}  // namespace app::views
