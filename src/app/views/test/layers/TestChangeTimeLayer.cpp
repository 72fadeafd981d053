/*
 * Shifts the clock for testing: the constructor puts an editable date in place of the layout's
 * time label and wires the step, confirm and reset buttons to the layer's methods. The steps
 * change just the text in the input; no offset is stored until confirm() turns the difference
 * between that date and the clock into one under kOffsetKey. confirm() and reset() store the
 * offset first and refresh the registration day count afterwards.
 */
#include "src/app/views/test/layers/TestChangeTimeLayer.h"

#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utc8Time.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/test/TestConfigValue.h"
#include "src/app/utils/Toasts.h"

namespace app::views {

namespace {

constexpr const char* kFullLayout = "%Y-%m-%d %H:%M:%S";

std::string nowText() { return utc8::format(kFullLayout, KVTime::shared().GetCurrentTime()); }

// The offset may be stored as a number or as text, since the value editor lists the same key with
// the text "0" as its default. Text that reads as an integer counts as that integer; everything
// else counts as no shift.
std::int64_t storedOffset() {
  const auto v = UserDefaultManager::shared().getValueForKey(TestChangeTimeLayer::kOffsetKey, 0);
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_string()) {
    if (auto n = testNumberFromText(v.get<std::string>()); n && n->is_number_integer()) return n->get<std::int64_t>();
  }
  return 0;
}

}  // namespace

TestChangeTimeLayer::TestChangeTimeLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  layout_ = addScreenLayout(kLayout);
  if (!layout_) return;
  for (const char* hidden : {"pnlExitTime", "pnlRegTime"}) {
    if (auto* panel = ex::findViewByName(*layout_, hidden)) panel->setVisible(false);
  }
  auto* current = ex::findViewByName(*layout_, "pnlCurTime");
  if (current) current->setVisible(true);
  // The label's place takes a labelled input without title.
  if (auto* label = ex::findViewByName(*layout_, "labTime"); label && label->getParent()) {
    input_ = newInput("", 400, nowText(), nullptr);
    input_->setPosition(label->getPositionX(), label->getPositionY() - 29);
    // The label's position, parent and z-order have to be read before the label is removed,
    // because it has no parent afterwards.
    label->getParent()->addChild(input_, label->getLocalZOrder());
    label->removeFromParent();
  }
  // The handler keeps its own copy of fn and finds the layer from the clicked widget, so it holds
  // no pointer to the layer. A name the layout lacks is skipped.
  auto wire = [&](const char* name, std::function<void(TestChangeTimeLayer&)> fn) {
    if (auto* b = ex::findViewByName<engine::ui::Widget>(*layout_, name)) {
      ex::setClickHandler(*b, {{}, [fn](engine::ui::Widget* w, engine::ui::TouchEventType) {
                                 if (auto* layer = ancestorOf<TestChangeTimeLayer>(w)) fn(*layer);
                               }});
    }
  };
  const std::pair<const char*, long long> steps[] = {{"btnDesMin", -60},     {"btnAddMin", 60},
                                                     {"btnDesHour", -3600},  {"btnAddHour", 3600},
                                                     {"btnDesDay", -86400},  {"btnAddDay", 86400}};
  for (const auto& [name, seconds] : steps) {
    // The handler outlives this loop and the local table, so it captures the number by value.
    const long long s = seconds;
    wire(name, [s](TestChangeTimeLayer& l) { l.addCurTimeOnClicked(s); });
  }
  wire("btnConform", [](TestChangeTimeLayer& l) { l.confirm(); });
  wire("btnReset", [](TestChangeTimeLayer& l) { l.reset(); });
  updateRegisterDay();
}

std::optional<std::string> TestChangeTimeLayer::shiftDateText(const std::string& text, long long seconds) {
  auto t = testDateFromText(text);
  if (!t) return std::nullopt;
  // The length of the text picks the layout to write back: "2024-01-31 23:59" has 16 characters,
  // so 60 seconds more give "2024-02-01 00:00" without seconds.
  const char* layout = text.size() == 10 ? "%Y-%m-%d" : text.size() == 13 ? "%Y-%m-%d %H"
                       : text.size() == 16 ? "%Y-%m-%d %H:%M" : kFullLayout;
  return utc8::format(layout, *t + seconds);
}

void TestChangeTimeLayer::addCurTimeOnClicked(long long seconds) {
  // There is no input when the layout did not load or has no "labTime".
  if (!getInput()) return;
  if (auto moved = shiftDateText(getInput()->getText(), seconds)) getInput()->setText(*moved);
}

bool TestChangeTimeLayer::confirm() {
  auto t = getInput() ? testDateFromText(getInput()->getText()) : std::nullopt;
  if (!t) {
    // Read as 0 it would move the clock back to 1970.
    toasts().showToast("时间格式不对，没有修改");
    return false;
  }
  // The difference is added to the old offset instead of replacing it, so repeated confirmations
  // add up: with 3600 stored and a date 60 seconds ahead of the clock, 3660 is stored.
  const std::int64_t offset = storedOffset() + (*t - KVTime::shared().GetCurrentTime());
  UserDefaultManager::shared().setValueForKey(kOffsetKey, offset);
  updateRegisterDay();
  return true;
}

void TestChangeTimeLayer::reset() {
  UserDefaultManager::shared().setValueForKey(kOffsetKey, 0);
  UserDefaultManager::shared().delaySave();
  // Read after the offset is cleared, so the input and the day count both follow the change.
  if (getInput()) getInput()->setText(nowText());
  updateRegisterDay();
}

void TestChangeTimeLayer::updateRegisterDay() {
  if (!layout_) return;
  if (auto* label = ex::findViewByName<engine::ui::Text>(*layout_, "labRegTime")) {
    label->setString("注册" + std::to_string(getLoginManager().getDaysOfRegisterAfter()) + "天");
  }
}

}  // namespace app::views
