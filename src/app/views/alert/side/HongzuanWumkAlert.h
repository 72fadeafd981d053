#pragma once
// The no-threshold cash-out activity in its day-by-day form: the count-down to its end, the
// amount against the payout sum, a strip of day tabs counted from the registration day (the
// day after the register day is shown as a preview, later days are locked) and the chosen
// day's tasks, which are claimed one by one; the amount is paid out in one sum.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ListView;
class LoadingBar;
class Text;
class Widget;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kWumkLayout = "ccs/app/alert/layer_wmkhb_alert";

class HongzuanWumkAlert : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  // An id of its own: the controllers route an alert without one to the registration packet's
  // offer when it closes.
  static constexpr int kAlertId = 70;
  static constexpr std::int64_t kDefaultPayoutSum = 2000;
  static constexpr int kShareGroup = 9;
  static constexpr const char* kShowedKey = "kWdAmountActShowed";

  // ---- the rules, as plain functions ----
  // A day later than the day after the register day is locked.
  static bool isDayLocked(int day, int registerDay) { return day > registerDay + 1; }
  // The day after the register day lists its tasks without progress.
  static bool isPreviewDay(int day, int registerDay) { return day == registerDay + 1; }
  // Claimable first, then not yet met, then claimed.
  static int taskStatusKey(int status) { return status == 1 ? 10 : status == 0 ? 11 : 12; }
  // Stable sort by the status key, then by group.
  static void sortTasks(std::vector<json>& rows);
  // Fen as yuan without fixed decimals: 350 reads "3.5", 2000 "20".
  static std::string yuanText(std::int64_t fen);
  // floor(part / whole * 100) in whole numbers, 0 to 100; a whole of 0 or less reads `empty`.
  static int percentOf(std::int64_t part, std::int64_t whole, int empty);
  // The row's target: `total` of its condition, else `child_total`.
  static std::int64_t targetOf(const json& row);
  static std::string taskText(const json& row);

  explicit HongzuanWumkAlert(const json& params = nullptr);
  ~HongzuanWumkAlert() override;
  const char* getClassName() const override { return "HongzuanWumkAlert"; }

  engine::Node* getLayout() const { return layout_.get(); }
  std::int64_t getAmount() const { return curSelfRMB; }
  std::int64_t getPayoutSum() const { return maxExtrRMB; }
  int getSelectedDay() const { return m_select_daynum; }
  int getRegisterDay() const { return m_cur_daynum; }
  int getLastDay() const { return m_max_daynum; }
  engine::ui::ListView* getDayList() const { return dayList_; }
  engine::ui::ListView* getTaskList() const { return taskList_; }

  void reloadView();
  void refreshTaskListView(int day);
  void refreshDayRedPoint();
  std::vector<json> findActTaskListWithDay(int day);
  void close() override;

  void btnWxGetRMB() { payOut(true); }
  void btnZfbGetRMB() { payOut(false); }
  void btnGetRMBHistory();
  void btnDayDetailClicked(int day) { refreshTaskListView(day); }
  void btnToastClicked();
  void btnGetOneAward(int group, int day);
  void btnJumpToClicked(int group);

 protected:
  void registerMessages() override;

 private:
  void payOut(bool wechat);
  void updateRemainTime();
  void buildDayStrip();

  std::int64_t curSelfRMB = 0;
  std::int64_t maxExtrRMB = kDefaultPayoutSum;
  int m_cur_daynum = 1;
  int m_max_daynum = 0;
  int m_select_daynum = 1;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Text* labRemTime_ = nullptr;
  engine::ui::Text* textValue_ = nullptr;
  engine::ui::LoadingBar* bar_ = nullptr;
  engine::ui::ListView* dayList_ = nullptr;
  engine::ui::ListView* taskList_ = nullptr;
  engine::ui::Widget* dayTemplate_ = nullptr;
  engine::ui::Widget* taskTemplate_ = nullptr;
  engine::ui::Button* btnWx_ = nullptr;
  engine::ui::Button* btnZfb_ = nullptr;
  engine::ui::Button* btnHis_ = nullptr;
};

}  // namespace app::views
