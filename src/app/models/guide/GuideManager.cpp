/*
 * Keeps the player's progress through the guides and picks hint texts. initConfig loads the step
 * and tip tables and derives each guide line's first id and step count, on which the last-step and
 * validity checks rest. Progress is a map from step id, written as text, to its state; changing it
 * means reading the whole map, editing the copy and writing it back through the service callbacks.
 * saveGuideStepState handles a single step and announces it with an event, while the two bulk
 * completions write the same map without one.
 */
#include "src/app/models/guide/GuideManager.h"

#include "src/app/configs/UmengConfig.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/manager.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {

using red::intOf;

namespace {

// Whole amounts come out without a decimal point: 1500.0 gives "1500" and 2.5 gives "2.5". Values
// needing more than 14 digits before the point switch to exponent form.
std::string numberText(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14g", v);
  return buffer;
}

// Fills only the callbacks left unset, so a caller can replace some and keep the rest. The
// defaults look their managers up when called, not here, so those need not exist when this manager
// is constructed.
GuideServices withDefaults(GuideServices s) {
  if (!s.configs) s.configs = [](std::string_view name) { return gMgr().getConfigs(name); };
  if (!s.petValue)
    s.petValue = [](std::string_view key, const GuideServices::Value& fallback) {
      return getPetManager().getValueForKey(key, fallback);
    };
  if (!s.setPetValue)
    s.setPetValue = [](std::string_view key, const GuideServices::Value& value) { getPetManager().setValueForKey(key, value); };
  if (!s.userValue)
    s.userValue = [](std::string_view key, const GuideServices::Value& fallback) {
      return UserDefaultManager::shared().getValueForKey(key, fallback);
    };
  if (!s.isOpen) s.isOpen = [] { return gParamsManager().getBoolValueWithVersionCode(kConfigGuideOpen); };
  // The statistics manager queues nothing for guide steps.
  if (!s.stLEGameGuide) s.stLEGameGuide = [](std::int64_t, int, const GuideServices::Value&) {};
  if (!s.storage) s.storage = [] { return getPetManager().getStorage(); };
  if (!s.gold) s.gold = [] { return getPetManager().getGold(); };
  return s;
}

}  // namespace

GuideManager::GuideManager(GuideServices services) : services_(withDefaults(std::move(services))) {}

void GuideManager::init() {
  ManagerBase::init();
  initConfig();
}

// Can run again at any time: both maps and the last step are rebuilt from nothing, so counts do
// not add up across reloads.
void GuideManager::initConfig() {
  const Value* steps = services_.configs("GuideConfig");
  guideConfig_ = steps && steps->is_array() ? *steps : Value::array({{{"guideLine", 1}, {"id", 1}}});
  const Value* tips = services_.configs("TipsConfig");
  tipsConfig_ = tips && tips->is_array() ? *tips : Value::array();
  guideLinesTotal_.clear();
  guideLinesStartIndex_.clear();
  for (const Value& row : guideConfig_) {
    if (!row.is_object() || !row.contains("guideLine") || !row["guideLine"].is_number()) continue;
    const std::int64_t line = intOf(row, "guideLine");
    if (!guideLinesTotal_.count(line)) {
      guideLinesTotal_[line] = 0;
      // The start is the id of the first row met for the line, not the smallest. Start plus count
      // gives the end only while a line's ids are consecutive and its lowest row comes first.
      guideLinesStartIndex_[line] = intOf(row, "id");
    }
    ++guideLinesTotal_[line];
  }
  mainlineGuideLastStep_.reset();
  if (guideLinesTotal_.count(1)) mainlineGuideLastStep_ = guideLinesStartIndex_[1] + guideLinesTotal_[1] - 1;
}

const GuideManager::Value& GuideManager::getGuideConfig() {
  if (guideConfig_.empty()) initConfig();
  return guideConfig_;
}

std::optional<std::int64_t> GuideManager::getMainlineGuideLastStep() {
  if (!mainlineGuideLastStep_) initConfig();
  return mainlineGuideLastStep_;
}

// The pointer leads into guideConfig_ and is valid only until the next initConfig. This lookup
// does not load the tables itself.
const GuideManager::Value* GuideManager::getConfigGuideStepById(std::int64_t id) const {
  for (const Value& row : guideConfig_)
    if (row.is_object() && row.contains("id") && row["id"].is_number() && intOf(row, "id") == id) return &row;
  return nullptr;
}

// A null category, or one that no tip carries, falls back to drawing from all tips.
std::string GuideManager::getOneTips(const Value& category) const {
  std::vector<const Value*> candidates;
  if (!category.is_null())
    for (const Value& row : tipsConfig_)
      if (row.is_object() && row.contains("category") && row["category"] == category) candidates.push_back(&row);
  if (candidates.empty())
    for (const Value& row : tipsConfig_)
      if (row.is_object()) candidates.push_back(&row);
  // No tips at all: nothing to show.
  if (candidates.empty()) return {};
  // The draw is from 1 to the number of candidates, so one is taken off for the index: three
  // candidates give 0 to 2.
  const Value& row = *candidates[static_cast<std::size_t>(ex::randomInt(1, static_cast<std::int64_t>(candidates.size())) - 1)];
  const Value tip = row.value("tips", Value());
  return "提示：" + (tip.is_string() ? tip.get<std::string>() : std::string());
}

bool GuideManager::isMainlineGuideFinish() const {
  // The null default tells "never stored" from a stored false. A boolean in the pet store decides,
  // even when false; the user store is asked only when there is none.
  const Value pet = services_.petValue(kIsGuideFinish, nullptr);
  if (pet.is_boolean()) return pet.get<bool>();
  const Value user = services_.userValue(kIsGuideFinish, false);
  return user.is_boolean() && user.get<bool>();
}

GuideManager::Value GuideManager::getGuideProgress() const {
  Value map = services_.petValue(kGuideProgress, Value::object());
  return map.is_object() ? map : Value::object();
}

// Null means the step was never saved; a saved step gives its stored state, which may be false.
GuideManager::Value GuideManager::isDoneGuideStep(std::int64_t id) const {
  const Value map = getGuideProgress();
  auto it = map.find(std::to_string(id));
  return it == map.end() ? Value() : *it;
}

void GuideManager::setMainlineGuideFinish() {
  // This call comes first because it may load the tables that fill guideLinesStartIndex_. With no
  // main line, only the finish flag is written.
  if (auto last = getMainlineGuideLastStep()) {
    Value map = getGuideProgress();
    for (std::int64_t id = guideLinesStartIndex_[1]; id <= *last; ++id) {
      const std::string key = std::to_string(id);
      if (!(map.contains(key) && map[key] == true)) map[key] = true;
    }
    services_.setPetValue(kGuideProgress, map);
  }
  services_.setPetValue(kIsGuideFinish, true);
}

void GuideManager::setAllGuideComplete() {
  const Value all = services_.petValue(kIsAllGuideFinish, false);
  if (all.is_boolean() && all.get<bool>()) return;
  Value map = getGuideProgress();
  // Marks configured steps with ids below 40, and 94 whether configured or not; other entries keep
  // their state.
  for (const Value& row : guideConfig_)
    if (row.is_object() && row.contains("id") && row["id"].is_number() && intOf(row, "id") < 40)
      map[std::to_string(intOf(row, "id"))] = true;
  map["94"] = true;
  services_.setPetValue(kGuideProgress, map);
  services_.setPetValue(kIsGuideFinish, true);
  // The early return above rests on this flag, so it is written after everything it vouches for.
  services_.setPetValue(kIsAllGuideFinish, true);
}

void GuideManager::saveGuideStepState(std::int64_t line, std::int64_t id, bool state) {
  // Earlier steps stay in the map: it is read, changed and written back.
  Value map = getGuideProgress();
  map[std::to_string(id)] = state;
  services_.setPetValue(kGuideProgress, map);
  if (id <= 33 && id != 32) {
    Value extra;
    // Step 22 alone carries extra data, storage and gold joined by a comma, such as "1500,20".
    if (id == 22) extra = numberText(services_.storage()) + "," + numberText(services_.gold());
    services_.stLEGameGuide(id, 2, extra);
  }
  bool finished = false;
  // An empty last step equals no id, so without a main line this never holds. The step has to be
  // stored before this point, because setMainlineGuideFinish reads the map afresh, then marks the
  // whole line done, including steps that were passed over.
  if (state && line == 1 && getMainlineGuideLastStep() == id) {
    setMainlineGuideFinish();
    finished = true;
  }
  printInfo("引导完成 guideId = {}", id);
  if (finished) printInfo("大厅宠物寻宝指引完成");
  // Sent after the writes, so a listener that reads the progress already finds this step in it.
  sendMsg("event_guide_finished", Value{{"guideId", id}, {"isLstMainGuide", finished}});
}

bool GuideManager::isValidCurGuideStep(std::int64_t line, std::optional<std::int64_t> id) {
  if (guideConfig_.empty()) initConfig();
  if (!id || !guideLinesTotal_.count(line)) return false;
  // The test is against the line's end alone: a line starting at 10 with 4 steps accepts 13 and
  // refuses 14.
  return *id < guideLinesStartIndex_[line] + guideLinesTotal_[line];
}

GuideManager& getGuideManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kGuide)) reg.addManagerModule<GuideManager>(ManagerPath::kGuide);
  return *reg.getManager<GuideManager>(ManagerPath::kGuide);
}

}  // namespace app
