/*
 * Shows one alert at a time from a list of row records, under a bar with an id field and four
 * buttons. Stepping or picking changes index_ and then calls showCurrent, which replaces the alert
 * on screen. index_ is a running count that stepping does not clamp; shownRow turns it into a
 * 1-based row, or 0 when there are none. Automatic stepping is a tagged action that schedules
 * itself again after each step until it is stopped.
 */
#include "src/app/views/test/panels/TestAlertLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/InstantActions.h"
#include "engine/ui/EditBox.h"
#include "src/app/manager.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/public/BlockLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/test/panels/TestPanelRules.h"
#include "src/app/views/test/panels/TestPanelWidgets.h"

namespace app::views {

namespace {

constexpr float kBarHeight = 80;

// Gives ids one text form so that typed text can match a stored number: the number 205 and the
// string "205" both become 205, whereas dumping a string would keep its quotes. A missing id
// becomes the empty text.
std::string idText(const nlohmann::ordered_json& id) {
  if (id.is_string()) return id.get<std::string>();
  return id.is_null() ? std::string() : id.dump();
}

}  // namespace

TestAlertLayer::TestAlertLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  addPlistTo(currentController(), "texture/bag.plist");
  const auto& params = getParams();
  const nlohmann::ordered_json* rows = params.contains("rows") ? &params["rows"] : gMgr().getConfigs("AlertConfig");
  if (rows && rows->is_array()) {
    for (const auto& row : *rows) {
      if (row.is_object()) list_.push_back(row);
    }
  }

  engine::Size win = engine::Director::getInstance().getWinSize();
  const float barY = win.height - 80 - kBarHeight;
  auto bar = engine::LayerColor::create({170, 170, 170, 255}, win.width, kBarHeight);
  bar->setPosition(0, barY);
  addChild(bar, 20);

  auto title = testpanels::panelLabel("选择弹框", 32, {0, 0, 0, 255});
  title->setPosition(20, kBarHeight / 2);
  bar->addChild(title);
  auto box = engine::LayerColor::create({230, 230, 230, 255}, 100, 50);
  box->setPosition(title->getPositionX() + title->getContentSize().width + 10, (kBarHeight - 50) / 2);
  bar->addChild(box);
  picker_ = testpanels::newPanelEditbox({96, 48});
  picker_->setName("inputPicker");
  picker_->setText("1");
  picker_->setPosition(2, 25);
  picker_->setEventHandler([](engine::ui::EditBoxEvent event, engine::ui::EditBox* box) {
    if (event != engine::ui::EditBoxEvent::Returned && event != engine::ui::EditBoxEvent::Ended) return;
    if (auto* layer = testpanels::panelOf<TestAlertLayer>(box)) layer->itemPickerDidChangeValue(box->getText());
  });
  box->addChild(picker_);

  struct Action {
    const char* title;
    const char* name;
    void (TestAlertLayer::*fn)();
  };
  const Action actions[] = {{"自动", "btnAuto", &TestAlertLayer::autoOnClicked},
                            {"停止", "btnStop", &TestAlertLayer::stopOnClicked},
                            {"上一个", "btnFront", &TestAlertLayer::frontOnClicked},
                            {"下一个", "btnNext", &TestAlertLayer::nextOnClicked}};
  float x = box->getPositionX() + 110;
  for (const Action& a : actions) {
    auto button = newButton(a.title, 32, {0, 0, 0, 255});
    button->setName(a.name);
    button->setAnchorPoint({0, 0.5f});
    button->setPosition(x, kBarHeight / 2);
    // The listener outlives this local table, so it takes the member pointer by copy and not a
    // reference to the entry.
    auto fn = a.fn;
    button->setClickedListener([fn](uikit::KVButton& b, bool) {
      if (auto* layer = testpanels::panelOf<TestAlertLayer>(&b)) (layer->*fn)();
    });
    bar->addChild(button);
    x += button->getContentSize().width + 12;
  }

  if (list_.empty()) {
    addChild(testpanels::unavailableNote("没有弹框配置：参数表 \"AlertConfig\" 不存在或为空"), 5);
    return;
  }
  showCurrent();
}

int TestAlertLayer::shownRow() const { return testpanels::wrapAlertIndex(index_, static_cast<int>(list_.size())); }

// The cast holds because showCurrent is the one place that sets shown_, and it stores a
// NormalAlertLayer.
NormalAlertLayer* TestAlertLayer::getShownAlert() const { return static_cast<NormalAlertLayer*>(shown_.get()); }

void TestAlertLayer::showCurrent() {
  const int row = shownRow();
  if (row == 0) return;
  const auto& record = list_[static_cast<std::size_t>(row - 1)];
  picker_->setText(idText(record.value("id", nlohmann::ordered_json())));
  if (auto* old = shown_.get()) old->removeFromParent();
  auto alert = mvc::LayerBase::create<NormalAlertLayer>(record);
  alert->setTarget(this);
  // Beneath the bar, the title and the close button.
  addChild(alert, 5);
  alert->rootNodeShow(0);
  if (auto* block = alert->getBlockLayer()) block->show(0, 204);
  shown_ = engine::WeakRef<engine::Node>(alert.get());
}

// The first row with the id wins, and an unknown id changes nothing. A match sets index_ directly
// to the 1-based row, dropping any count built up by stepping past the ends.
void TestAlertLayer::itemPickerDidChangeValue(const nlohmann::ordered_json& id) {
  const std::string wanted = idText(id);
  for (std::size_t i = 0; i < list_.size(); ++i) {
    if (idText(list_[i].value("id", nlohmann::ordered_json())) == wanted) {
      index_ = static_cast<long long>(i) + 1;
      showCurrent();
      return;
    }
  }
}

void TestAlertLayer::autoOnClicked() {
  auto_ = true;
  // Without this, a second click on the button would leave two chains running and the rows would
  // advance twice as often.
  stopAllActionsByTag(kAutoActionTag);
  nextOnClicked();
  engine::WeakRef<engine::Node> self(this);
  // The weak reference lets the panel be destroyed while the delay is pending. The first step is
  // immediate, and each later one follows after kAutoInterval.
  auto again = engine::Sequence::create({engine::DelayTime::create(kAutoInterval), engine::CallFunc::create([self] {
                                           auto* layer = static_cast<TestAlertLayer*>(self.get());
                                           if (layer && layer->auto_) layer->autoOnClicked();
                                         })});
  // Tagged before it runs, so that both this method and stopOnClicked can find and cancel it.
  again->setTag(kAutoActionTag);
  runAction(again);
}

void TestAlertLayer::stopOnClicked() {
  auto_ = false;
  stopAllActionsByTag(kAutoActionTag);
}

void TestAlertLayer::frontOnClicked() {
  // With three rows, stepping back from row 1 makes index_ 0, which is shown as row 3; another
  // step gives -1 and row 2.
  --index_;
  showCurrent();
}

void TestAlertLayer::nextOnClicked() {
  ++index_;
  showCurrent();
}

}  // namespace app::views
