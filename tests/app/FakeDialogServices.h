#pragma once
// Fakes of what the dialogs reach of the screens, the host and the managers (see
// src/app/services/DialogServices.h), to put in front with InFront, and the game's clock held at
// a test's own time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Clock.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/DeviceActions.h"
#include "src/app/views/alert/DialogStatistics.h"
#include "src/app/views/alert/LoadingCover.h"
#include "src/app/views/alert/PlayerFacts.h"
#include "src/app/views/alert/ScreenAlerts.h"
#include "tests/app/FakeServices.h"

namespace app::testing {

class RecordedLoadingCover : public views::LoadingCover {
 public:
  struct Shown {
    std::string text;
    float delay = 0;
    float timeout = 0;
  };
  void showLoading(std::string_view text, float delaySeconds, float timeoutSeconds) override {
    shown.push_back({std::string(text), delaySeconds, timeoutSeconds});
  }
  void hideLoading() override { ++hides; }
  std::vector<std::string> texts() const {
    std::vector<std::string> all;
    for (const Shown& s : shown) all.push_back(s.text);
    return all;
  }

  std::vector<Shown> shown;
  int hides = 0;
};
using FakeLoadingCover = InFront<views::LoadingCover, RecordedLoadingCover>;

// Copies work while `copyWorks`; every copy and service call is kept.
class RecordedDeviceActions : public views::DeviceActions {
 public:
  bool copyText(std::string_view text) override {
    copied.emplace_back(text);
    return copyWorks;
  }
  void callCustomerService() override { ++serviceCalls; }
  bool isAndroid() override { return android; }

  bool copyWorks = true;
  bool android = false;
  std::vector<std::string> copied;
  int serviceCalls = 0;
};
using FakeDeviceActions = InFront<views::DeviceActions, RecordedDeviceActions>;

// The player's facts as the test sets them.
class SetPlayerFacts : public views::PlayerFacts {
 public:
  std::int64_t matchesPlayed() override { return matches; }
  std::int64_t invitedFriends(std::int64_t matchTotal) override {
    asked.push_back(matchTotal);
    return invited;
  }
  std::int64_t registerTime() override { return registered; }
  int registerDay() override { return day; }
  std::int64_t playerLevel() override { return level; }
  std::optional<std::string> rewardConfigTag() override { return tag; }

  std::int64_t matches = 0;
  std::int64_t invited = 0;
  std::vector<std::int64_t> asked;  // the match totals asked about
  std::int64_t registered = 0;
  int day = 1;
  std::int64_t level = 0;
  std::optional<std::string> tag;
};
using FakePlayerFacts = InFront<views::PlayerFacts, SetPlayerFacts>;

class RecordedDialogStatistics : public views::DialogStatistics {
 public:
  struct Event {
    std::string event;
    nlohmann::ordered_json label;
    nlohmann::ordered_json amount;
  };
  using views::DialogStatistics::recordStat;
  void recordStat(std::string_view event, const nlohmann::ordered_json& label,
                  const nlohmann::ordered_json& amount) override {
    events.push_back({std::string(event), label, amount});
  }
  // The labels of one event, in order.
  std::vector<nlohmann::ordered_json> labelsOf(std::string_view event) const {
    std::vector<nlohmann::ordered_json> labels;
    for (const Event& e : events)
      if (e.event == event) labels.push_back(e.label);
    return labels;
  }

  std::vector<Event> events;
};
using FakeDialogStatistics = InFront<views::DialogStatistics, RecordedDialogStatistics>;

// No screen's alert stack unless the test names one.
class SetScreenAlerts : public views::ScreenAlerts {
 public:
  views::AlertRootLayer* alertRoot() override { return root; }
  views::AlertRootLayer* root = nullptr;
};
using FakeScreenAlerts = InFront<views::ScreenAlerts, SetScreenAlerts>;

// The game's clock (KVTime) reads `seconds` for as long as this lives; the test moves it by
// changing the variable. Made once the services are built, gone before they are taken down.
class GameClockAt {
 public:
  explicit GameClockAt(const std::int64_t& seconds) : clock_(seconds) { KVTime::shared().setClock(&clock_); }
  ~GameClockAt() { KVTime::shared().setClock(nullptr); }
  GameClockAt(const GameClockAt&) = delete;
  GameClockAt& operator=(const GameClockAt&) = delete;

 private:
  class Following final : public engine::Clock {
   public:
    explicit Following(const std::int64_t& seconds) : seconds_(seconds) {}
    double now() const override { return static_cast<double>(seconds_); }

   private:
    const std::int64_t& seconds_;
  };
  Following clock_;
};

}  // namespace app::testing
