/*
 * Keeps the daily tasks, one record per group, and a small hand of match tasks drawn by weight,
 * and claims their rewards. Config rows are loaded first, initData builds fresh state from them,
 * and login data then sets the claimed count, which marks the held match tasks and fills free
 * places. Match tasks are written to the player store after changes, while daily progress lives in
 * memory and is replaced by the fetch reply. Claims go out as requests, whose replies update
 * balance and task state before the result is broadcast.
 */
#include "src/app/models/user/TaskManager.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameRandom.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/UserManager.h"

namespace app {

using red::intOf;

namespace {

// The underscore keeps pairs apart: group 1 level 12 gives "1_12", group 11 level 2 gives "11_2".
std::string dailyKey(std::int64_t group, std::int64_t lv) { return std::to_string(group) + "_" + std::to_string(lv); }

bool isRecord(const TaskManager::Value& v) { return v.is_object() && red::hasNumber(v, "id"); }

}  // namespace

TaskManager::TaskManager(TaskServices services)
    : PlayerManagerBase(services), random_(std::move(services.random)), abTester_(std::move(services.abTester)) {
  if (!abTester_) abTester_ = [] { return getUserManager().getUserBoolABTester(); };
}

TaskManager::~TaskManager() = default;

void TaskManager::init() {
  ManagerBase::init();
  // Config must be read before initData, which builds the daily groups and resets the match rows
  // from it.
  initConfig();
  initData();
  registerAwards();
  // The per-player store was emptied: the kept tasks and the day's counts were the other player's.
  if (services_.onPlayerChange) {
    // The callback may outlive this manager, so it checks the weak token before it touches this.
    std::weak_ptr<int> alive = lifetime();
    services_.onPlayerChange([this, alive] {
      if (!alive.expired()) initData();
    });
  }
}

void TaskManager::clear() {
  awards_.clear();
  ManagerBase::clear();
}

// Ties the two ad positions to the claim requests: an award's group or id becomes the argument of
// the claim. The list is emptied first, so a second init does not pile up entries.
void TaskManager::registerAwards() {
  awards_.clear();
  awards_.push_back(awards().add(kAdPosDailyTask, "RcDailyTaskReward", [this](const Value& award) {
    requestRecDailyTaskRw(static_cast<int>(intOf(award, "group")));
  }));
  awards_.push_back(awards().add(kAdPosMatchTask, "RcMatchTaskAmount", [this](const Value& award) {
    requestRecMatchTaskAmount(static_cast<int>(intOf(award, "id")));
  }));
}

// Rows without a numeric key are dropped here, so later lookups by group or id need not check
// again. The two rdforce switches count as off unless they hold a real boolean.
void TaskManager::initConfig() {
  dailyRows_.clear();
  if (const Value* table = configTable("daily_task"))
    for (const Value& row : *table)
      if (row.is_object() && red::hasNumber(row, "group")) dailyRows_.push_back(row);
  matchTaskConfigs_.clear();
  if (const Value* table = configTable("match_task"))
    for (const Value& row : *table)
      if (isRecord(row)) matchTaskConfigs_.push_back(row);
  Manager& reg = registry();
  matchTaskLimit_ = static_cast<int>(red::intValue(reg.getSettingParam("match", "d_rc_task_amount_max_total", 100), 100));
  activityRegExpire_ = red::intValue(reg.getSettingParam("task", "activity_reg_expire_sec", 0), 0);
  const Value open = reg.getClientParam("rdforce", "isOpen", false);
  const Value autoModel = reg.getClientParam("rdforce", "autoModel", false);
  forceOpen_ = open.is_boolean() && open.get<bool>();
  forceAuto_ = autoModel.is_boolean() && autoModel.get<bool>();
}

// Resets everything that belongs to one player. The match config rows also carry draw state:
// inTask is 0 for a row free to be drawn, and other values keep it out of the draw. The stored
// tasks are loaded last, but their rows stay unmarked until setMatchTaskRwCount runs.
void TaskManager::initData() {
  buildDailyGroups();
  for (Value& row : matchTaskConfigs_) {
    row["inTask"] = 0;
    row["status"] = 0;
    row["progress"] = 0;
    row["maxProgress"] = intOf(row, "condition");
  }
  matchTaskRwCount_ = 0;
  fetchTaskFinish_ = false;
  loadMatchTasks();
}

// Login data without a match object gives a count of 0, which takes the new-day path of
// setMatchTaskRwCount.
void TaskManager::takeLoginData(const Value& data) {
  const Value* match = data.is_object() && data.contains("match") ? &data["match"] : nullptr;
  setMatchTaskRwCount(static_cast<int>(match ? intOf(*match, "d_rc_task_a_tl") : 0));
}

TaskManager& getTaskManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kTask)) reg.addManagerModule<TaskManager>(ManagerPath::kTask);
  return *reg.getManager<TaskManager>(ManagerPath::kTask);
}

// An injected generator wins; otherwise one is seeded at first use and kept, so later draws
// continue the same sequence.
game::IGameRandom& TaskManager::random() {
  if (random_) return *random_;
  if (!ownRandom_) ownRandom_ = std::make_shared<game::SeededGameRandom>(std::random_device{}());
  return *ownRandom_;
}

// ---------------------------------------------------------------- daily tasks

void TaskManager::buildDailyGroups() {
  dailyTaskDatas_.clear();
  for (const Value& row : dailyRows_) {
    std::int64_t group = intOf(row, "group");
    // The first row of a group supplies its starting text and goal, so table order matters until
    // updateDailyLevels replaces them.
    if (dailyGroup(group)) continue;
    dailyTaskDatas_.push_back({{"group", group},
                               {"id", intOf(row, "id")},
                               {"last_lv", 0},
                               {"progress", 0},
                               {"maxProgress", intOf(row, "condition")},
                               {"desc", row.value("desc", Value(""))},
                               {"status", 0}});
  }
}

const TaskManager::Value* TaskManager::dailyRow(std::int64_t group, std::int64_t lv) const {
  const std::string key = dailyKey(group, lv);
  for (const Value& row : dailyRows_)
    if (dailyKey(intOf(row, "group"), intOf(row, "lv")) == key) return &row;
  return nullptr;
}

TaskManager::Value* TaskManager::dailyGroup(std::int64_t group) {
  for (Value& record : dailyTaskDatas_)
    if (intOf(record, "group") == group) return &record;
  return nullptr;
}

const TaskManager::Value* TaskManager::getDailyTaskData(int group) const {
  for (const Value& record : dailyTaskDatas_)
    if (intOf(record, "group") == group) return &record;
  return nullptr;
}

// Shows the level after the last claimed one. With rows for levels 1 to 3, last_lv 2 shows level
// 3; last_lv 3 finds no level 4, so the record gets status 2 and keeps the text and goal of level
// 3. If neither row exists, the old text and goal stay.
void TaskManager::updateDailyLevels() {
  for (Value& record : dailyTaskDatas_) {
    std::int64_t group = intOf(record, "group");
    std::int64_t lastLv = intOf(record, "last_lv");
    const Value* row = dailyRow(group, lastLv + 1);
    if (!row) {
      row = dailyRow(group, lastLv);
      record["status"] = 2;
    }
    if (row) {
      record["desc"] = row->value("desc", Value(""));
      record["maxProgress"] = intOf(*row, "condition");
    }
  }
}

void TaskManager::increaseDailyTaskData(int group) {
  Value* record = dailyGroup(group);
  if (!record) return;
  std::int64_t progress = intOf(*record, "progress");
  std::int64_t goal = intOf(*record, "maxProgress");
  // Progress stops at the goal, so the completion callback below fires on the one step that
  // reaches it and not on later calls.
  if (progress >= goal) return;
  (*record)["progress"] = ++progress;
  // Copied before the message goes out, since a listener that rebuilds the groups would leave the
  // record pointer dangling.
  const Value id = (*record)["id"];
  const Value desc = record->value("desc", Value(""));
  sendMsg(kEventDailyIncreased);
  if (progress == goal && services_.taskCompleted) services_.taskCompleted(id, desc);
}

// Counts goals reached but not yet claimed; the kCompMatch group is left out.
int TaskManager::getDailyTaskUnreadNum() const {
  int n = 0;
  for (const Value& record : dailyTaskDatas_)
    if (intOf(record, "group") != kCompMatch && intOf(record, "status") == 0 &&
        intOf(record, "progress") >= intOf(record, "maxProgress"))
      ++n;
  return n;
}

std::int64_t TaskManager::getDailyTaskActTime() const { return intOf(userData(), "regTp") + activityRegExpire_; }

// With forceOpen_ set, the A/B test decides; otherwise forceAuto_ does. Either way the kCompMatch
// group must have reached its goal and still have a level left.
bool TaskManager::boolForceShowRoundTask() {
  bool model = forceOpen_ ? abTester_() : forceAuto_;
  if (!model) return false;
  const Value* record = getDailyTaskData(kCompMatch);
  return record && intOf(*record, "status") != 2 && intOf(*record, "progress") >= intOf(*record, "maxProgress");
}

// ---------------------------------------------------------------- match tasks

void TaskManager::loadMatchTasks() {
  matchTaskDatas_.clear();
  if (!services_.playerValue) return;
  const Value stored = services_.playerValue(kMatchTaskDatasKey, Value::array());
  if (!stored.is_array()) return;
  // Entries that are not task records (a damaged or older store) are dropped.
  for (const Value& task : stored)
    if (isRecord(task) && matchTaskDatas_.size() < static_cast<std::size_t>(kMatchTaskCount))
      matchTaskDatas_.push_back(task);
}

void TaskManager::storeMatchTasks() {
  if (services_.setPlayerValue) services_.setPlayerValue(kMatchTaskDatasKey, Value(matchTaskDatas_));
}

TaskManager::Value* TaskManager::matchTaskRow(std::int64_t id) {
  for (Value& row : matchTaskConfigs_)
    if (intOf(row, "id") == id) return &row;
  return nullptr;
}

// Open tasks count against the limit as if already claimed, so the hand cannot promise more
// rewards than remain. With a limit of 100, 2 open and 97 claimed allow one more (99 < 100); 2
// open and 98 claimed do not.
bool TaskManager::refreshAllowed() const {
  int open = 0;
  for (const Value& task : matchTaskDatas_)
    if (intOf(task, "status") != 2) ++open;
  return open + matchTaskRwCount_ < matchTaskLimit_;
}

// Weighted draw over the free rows. Weights 5, 0 and 15 sum to 20: a draw of 5 takes the first
// row, 6 takes the third, and the zero weight is never hit because draws start at 1. Returns
// nothing when no row is free or the sum does not fit the generator's int range.
std::optional<std::size_t> TaskManager::drawMatchTask() {
  std::vector<std::size_t> candidates;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < matchTaskConfigs_.size(); ++i) {
    const Value& row = matchTaskConfigs_[i];
    if (intOf(row, "inTask") != 0 || !red::hasNumber(row, "weight")) continue;
    candidates.push_back(i);
    sum += std::max<std::int64_t>(0, intOf(row, "weight"));
  }
  if (candidates.empty() || sum <= 0 || sum > INT32_MAX) return std::nullopt;
  std::int64_t r = random().uniform(1, static_cast<int>(sum));
  std::int64_t running = 0;
  for (std::size_t i : candidates) {
    running += std::max<std::int64_t>(0, intOf(matchTaskConfigs_[i], "weight"));
    if (running >= r) return i;
  }
  return std::nullopt;
}

void TaskManager::setMatchTaskRwCount(int count) {
  matchTaskRwCount_ = count;
  bool changed = false;
  if (count == 0) {
    // A new day: claimed tasks go, the rest stay held.
    for (std::size_t i = matchTaskDatas_.size(); i-- > 0;) {
      Value* row = matchTaskRow(intOf(matchTaskDatas_[i], "id"));
      if (!row || intOf(matchTaskDatas_[i], "status") == 2) {
        if (row) (*row)["inTask"] = 0;
        matchTaskDatas_.erase(matchTaskDatas_.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else {
        (*row)["inTask"] = 1;
      }
    }
  } else {
    // initData cleared these marks, so they are set again before the draw below; otherwise a held
    // task could be drawn a second time.
    for (const Value& task : matchTaskDatas_)
      if (Value* row = matchTaskRow(intOf(task, "id"))) (*row)["inTask"] = 1;
  }
  while (matchTaskDatas_.size() < static_cast<std::size_t>(kMatchTaskCount) && refreshAllowed()) {
    std::optional<std::size_t> drawn = drawMatchTask();
    if (!drawn) break;
    Value& row = matchTaskConfigs_[*drawn];
    row["inTask"] = 1;
    Value task = row;
    task["status"] = 0;
    task["progress"] = 0;
    task["maxProgress"] = intOf(row, "condition");
    matchTaskDatas_.push_back(std::move(task));
    changed = true;
  }
  if (changed) storeMatchTasks();
}

// Replaces a claimed task in its own place, so the order of the others holds. If the limit forbids
// a replacement, the task stays in the list with status 2 until a count of 0 removes it.
void TaskManager::setMatchTaskCompleted(int taskId) {
  auto it = std::find_if(matchTaskDatas_.begin(), matchTaskDatas_.end(),
                         [&](const Value& task) { return intOf(task, "id") == taskId; });
  if (it == matchTaskDatas_.end()) return;
  Value& task = *it;
  task["status"] = 2;
  Value* claimed = matchTaskRow(taskId);
  // Any value but 0 keeps the row out of the draw, so the task just claimed cannot come straight
  // back. It is freed again after the draw.
  if (claimed) (*claimed)["inTask"] = 2;
  if (refreshAllowed()) {
    if (std::optional<std::size_t> drawn = drawMatchTask()) {
      Value& row = matchTaskConfigs_[*drawn];
      Value next = row;
      next["status"] = 0;
      next["progress"] = 0;
      next["maxProgress"] = intOf(row, "condition");
      task = std::move(next);
      row["inTask"] = 1;
    }
    if (claimed) (*claimed)["inTask"] = 0;
  }
  storeMatchTasks();
}

void TaskManager::increaseMatchTaskData(int taskId) {
  auto it = std::find_if(matchTaskDatas_.begin(), matchTaskDatas_.end(),
                         [&](const Value& task) { return intOf(task, "id") == taskId; });
  if (it == matchTaskDatas_.end()) return;
  std::int64_t progress = intOf(*it, "progress");
  std::int64_t goal = intOf(*it, "maxProgress");
  if (progress >= goal) return;
  (*it)["progress"] = ++progress;
  // Copied because a listener may claim or reload tasks and so invalidate the iterator. Storing
  // comes before the message, so listeners run with the new progress already handed to the store.
  const Value id = (*it)["id"];
  const Value desc = it->value("desc", Value(""));
  storeMatchTasks();
  sendMsg(kEventMatchIncreased);
  if (progress == goal && services_.taskCompleted) services_.taskCompleted(id, desc);
}

int TaskManager::getMatchTaskUnreadNum() const {
  int n = 0;
  for (const Value& task : matchTaskDatas_)
    if (intOf(task, "status") == 0 && intOf(task, "progress") >= intOf(task, "maxProgress")) ++n;
  return n;
}

// ---------------------------------------------------------------- requests

bool TaskManager::requestFetchTaskData(std::string* reason) {
  return send("FetchTaskData", Value::object(), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      const Value list = reply.value("daily_task_list", Value::array());
      if (list.is_array())
        for (const Value& entry : list) {
          // Entries without a group fall back to -1, and groups that match no record are skipped.
          // In replies, condition is the player's progress, whereas in config rows it is the goal.
          Value* record = entry.is_object() ? dailyGroup(intOf(entry, "group", -1)) : nullptr;
          if (!record) continue;
          (*record)["last_lv"] = intOf(entry, "last_lv");
          (*record)["progress"] = intOf(entry, "condition");
        }
      // Runs after all entries are in, since text and goal depend on the new last_lv.
      updateDailyLevels();
      fetchTaskFinish_ = true;
    } else {
      toastFailure(code, "每日任务数据获取失败");
    }
    broadcast(kResponseFetch, {{"code", code}});
  }, reason);
}

// The claim's own reply moves the group to its next level, so no new fetch is needed. The
// broadcast goes out on failure too, then with only groupId in its data.
bool TaskManager::requestRecDailyTaskRw(int group, std::string* reason) {
  const char* name = group == kCompMatch ? "RcDailyMatchTaskReward" : "RcDailyTaskReward";
  return send(name, Value{{"group", group}}, [this, group](int code, const Value& reply, const Value&) {
    Value data = {{"groupId", group}};
    if (code == NetCode::OK) {
      updateBalance(reply);
      std::int64_t base = intOf(reply, "base_rw");
      std::int64_t times = intOf(reply, "rw_times", 1);
      // The match-count packet shows its whole amount at once.
      if (group == kCompMatch) {
        // With base 50 and 3 times, this group reports a count of 150 once, while the others
        // report 50 with times 3.
        data["items"] = Value::array({Value{{"id", kCashItemId}, {"count", base * times}, {"times", 1}}});
        data["rwTimes"] = 1;
      } else {
        data["items"] = Value::array({Value{{"id", kCashItemId}, {"count", base}, {"times", times}}});
        data["rwTimes"] = times;
      }
      const Value task = reply.value("task", Value());
      if (task.is_object())
        if (Value* record = dailyGroup(group)) {
          (*record)["last_lv"] = intOf(task, "last_lv");
          (*record)["progress"] = intOf(task, "condition");
          updateDailyLevels();
        }
      // A successful claim is itself a step for the kRecAmountRw group; match task claims count
      // there as well.
      increaseDailyTaskData(kRecAmountRw);
    } else {
      toastFailure(code, "每日任务奖励领取失败");
    }
    broadcast(kResponseDailyReward, {{"code", code}, {"data", std::move(data)}});
  }, reason);
}

bool TaskManager::requestRecMatchTaskAmount(int taskId, std::string* reason) {
  return send("RcMatchTaskAmount", Value{{"task_id", taskId}}, [this, taskId](int code, const Value& reply, const Value&) {
    Value data = Value::object();
    if (code == NetCode::OK) {
      updateBalance(reply);
      data["items"] = cashItems(intOf(reply, "add_amount"));
      // The count must be updated before the task is completed, because completion uses it to
      // decide on a replacement. A reply without the count adds one to the local value.
      setMatchTaskRwCount(static_cast<int>(intOf(reply, "d_rc_task_a_tl", matchTaskRwCount_ + 1)));
      setMatchTaskCompleted(taskId);
      increaseDailyTaskData(kRecAmountRw);
    } else {
      toastFailure(code, "领取对局红包失败");
    }
    broadcast(kResponseMatchReward, {{"code", code}, {"data", std::move(data)}});
  }, reason);
}

}  // namespace app
