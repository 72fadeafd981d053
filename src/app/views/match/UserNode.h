#pragma once
// The seat view: a player's name, level, rank badge, think time and total time, the seat's
// per-second clock with its ring, and, for a seat that plays automatically, the computer's move
// after a delay. Built from "ccs/app/public/node_user_left_2" (or "..._right_2" for side 0); no
// screen of the game creates it.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace app::views::match {

class CountDownNode;

// What the seat asks of the game manager.
class SeatGameManager {
 public:
  virtual ~SeatGameManager() = default;
  virtual bool startAiDoing() = 0;
  // A special delay before the computer's move, in tenths of a second; none: the default.
  virtual std::optional<int> checkForDelayAmount() = 0;
  // The default delay before the computer's move, in tenths of a second.
  virtual int getAiThinkTime() = 0;
  // The side to move, compared with the seat's side.
  virtual int getCurPlayer() = 0;
};
// The table-game manager's answers: the chess table's side to move, and no special delay.
SeatGameManager& tableSeatGameManager();

// What a seat tells its target.
class SeatTarget {
 public:
  virtual ~SeatTarget() = default;
  virtual void onUserTimeOut(std::int64_t userId) = 0;
};

class UserNode : public mvc::NodeBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr const char* kLeftLayout = "ccs/app/public/node_user_left_2";
  static constexpr const char* kRightLayout = "ccs/app/public/node_user_right_2";
  static constexpr int kRingZOrder = 10;
  static constexpr int kNoClock = -1;
  static constexpr int kWarnSecond = 5;

  // {"sdValue", "data"}; a `data` that is no record leaves the seat empty.
  explicit UserNode(const mvc::ViewArgs& args = nullptr);
  ~UserNode() override;
  const char* getClassName() const override { return "UserNode"; }

  void setGameManager(SeatGameManager* manager) { manager_ = manager; }
  int getSdValue() const { return sdValue_; }

  void resetData(const Value& data);
  void reloadView();
  void reloadGold() {}
  const Value& getUserData() const { return data_; }
  void startWaiting(int seconds);
  void continueWaiting(int elapsed, int delay);
  void stopWaiting();
  void updRemTime(int remaining);
  void startAutoDoingHandle(std::optional<int> delay = std::nullopt);
  void stopAutoDoingHandle();
  void autoDoing();
  bool isAutoDoingArmed() const { return autoTimer_.has_value(); }
  static std::string getTimeStr(std::int64_t seconds);

  CountDownNode* getRing() const { return ring_; }

  void onExit() override;

 protected:
  void registerMessages() override;

 private:
  bool playsAutomatically() const;
  void setText(const char* name, const std::string& text);
  void showTimes();

  SeatGameManager* manager_ = nullptr;
  int sdValue_ = 0;
  Value data_;
  CountDownNode* ring_ = nullptr;
  std::optional<engine::TimerId> autoTimer_;
};

}  // namespace app::views::match
