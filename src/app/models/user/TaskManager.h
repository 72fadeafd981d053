#pragma once
// The player's daily tasks and match tasks. Daily tasks come in groups (cash rewards received,
// videos finished, matches completed, matches won) with rising levels; the server keeps the day's
// counts and claimed levels and the client counts along between fetches. Match tasks are three
// capture tasks drawn by weight from the table, counted and kept in the per-player store; a
// claimed one is replaced at once while the day's limit of match-task rewards allows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/login/LoginHandOver.h"
#include "src/app/models/user/PlayerManagerBase.h"

namespace game {
class IGameRandom;
}

namespace app {

struct TaskServices : PlayerServices {
  // Null: a source seeded once when the manager is made.
  std::shared_ptr<game::IGameRandom> random;
  // Whether the player is in the test group of the A/B split.
  std::function<bool()> abTester;
};

class TaskManager : public PlayerManagerBase, public LoginDataTaker {
 public:
  static constexpr int kRecAmountRw = 1;
  static constexpr int kAdPlayEnd = 2;
  static constexpr int kCompMatch = 3;
  static constexpr int kWinMatch = 4;
  static constexpr std::string_view kMatchTaskDatasKey = "kMatchTaskDatas";
  static constexpr int kMatchTaskCount = 3;

  static constexpr std::string_view kEventDailyIncreased = "event_daily_task_increased";
  static constexpr std::string_view kEventMatchIncreased = "event_match_task_increased";
  static constexpr std::string_view kResponseFetch = "responseFetchTaskData";
  static constexpr std::string_view kResponseDailyReward = "responseRecvTaskRw";
  static constexpr std::string_view kResponseMatchReward = "responseRecMatchTaskAmount";

  explicit TaskManager(TaskServices services = {});
  ~TaskManager() override;

  std::string msgTargetName() const override { return "TaskManager"; }

  void init() override;
  void initConfig() override;
  void initData();
  void clear() override;
  // The day's count of match-task rewards.
  void takeLoginData(const Value& data) override;
  void fetchAfterFirstLogin() override { requestFetchTaskData(); }

  // ---- counting ----
  void increaseDailyTaskData(int group);
  void increaseMatchTaskData(int taskId);

  // ---- reading ----
  const std::vector<Value>& getDailyTaskDatas() const { return dailyTaskDatas_; }
  const Value* getDailyTaskData(int group) const;
  const std::vector<Value>& getMatchTaskDatas() const { return matchTaskDatas_; }
  int getDailyTaskUnreadNum() const;
  int getMatchTaskUnreadNum() const;
  bool getBoolFetchTaskFinish() const { return fetchTaskFinish_; }
  std::int64_t getDailyTaskActTime() const;
  // The table rows with their run-time fields (inTask 0 free, 1 held, 2 just claimed).
  const std::vector<Value>& getMatchTaskConfigs() const { return matchTaskConfigs_; }
  int getMatchTaskRwCount() const { return matchTaskRwCount_; }

  // ---- day count and match-task list ----
  void setMatchTaskRwCount(int count);
  void setMatchTaskCompleted(int taskId);

  // ---- requests ----
  bool requestFetchTaskData(std::string* reason = nullptr);
  bool requestRecDailyTaskRw(int group, std::string* reason = nullptr);
  bool requestRecMatchTaskAmount(int taskId, std::string* reason = nullptr);

  // Offered without a caller: whether the match-count red packet should be pressed on the player.
  bool boolForceShowRoundTask();
  void setInRoundForceAlter(bool on) { inRoundForceAlter_ = on; }
  bool isInRoundForceAlter() const { return inRoundForceAlter_; }

 private:
  void buildDailyGroups();
  void updateDailyLevels();
  void loadMatchTasks();
  void storeMatchTasks();
  bool refreshAllowed() const;
  // The index of a drawn free table row, or nothing.
  std::optional<std::size_t> drawMatchTask();
  Value* matchTaskRow(std::int64_t id);
  const Value* dailyRow(std::int64_t group, std::int64_t lv) const;
  Value* dailyGroup(std::int64_t group);
  game::IGameRandom& random();
  void registerAwards();

  std::shared_ptr<game::IGameRandom> random_;
  std::shared_ptr<game::IGameRandom> ownRandom_;
  std::function<bool()> abTester_;
  std::vector<AdAwardRegistry::Registration> awards_;

  std::vector<Value> dailyRows_;
  std::vector<Value> dailyTaskDatas_;
  std::vector<Value> matchTaskConfigs_;
  std::vector<Value> matchTaskDatas_;
  int matchTaskLimit_ = 100;
  std::int64_t activityRegExpire_ = 0;
  bool forceOpen_ = false;
  bool forceAuto_ = false;
  int matchTaskRwCount_ = 0;
  bool fetchTaskFinish_ = false;
  bool inRoundForceAlter_ = false;
};

// The registry's task manager, made and initialised on first use.
TaskManager& getTaskManager();

}  // namespace app
