#pragma once
// The count-down ring of a seat: a radial picture that sweeps from one percentage to another
// over a duration and then reports its expiry. A stop reports too unless asked not to, so the
// turn machinery stops rings with notify false and only a ring that runs out reports.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Node.h"

namespace engine::ui {
class ProgressTimer;
}

namespace app::views {

class CountDown : public engine::Node {
 public:
  using EndCallback = std::function<void()>;

  static constexpr float kDefaultStart = 0;
  static constexpr float kDefaultEnd = 100;

  // The ring on the sprite frame `sprite`; start and end replace the defaults only when given.
  static std::shared_ptr<CountDown> create(const std::string& sprite, float duration = 0,
                                           std::optional<float> start = std::nullopt,
                                           std::optional<float> end = std::nullopt, EndCallback callback = {});
  CountDown();
  const char* getClassName() const override { return "CountDown"; }
  // What create does, for rings of a derived kind.
  void build(const std::string& sprite, float duration, std::optional<float> start, std::optional<float> end,
             EndCallback callback);

  void set_duration(float seconds) { duration_ = seconds; }
  float get_duration() const { return duration_; }
  float get_start() const { return start_; }
  float get_end() const { return end_; }
  void set_end_callback(EndCallback callback) { callback_ = std::move(callback); }

  // Begins a sweep of `seconds` (the ring's duration when none); a running one is dropped
  // without a report.
  void start(std::optional<float> seconds = std::nullopt);
  // Ends the sweep; hides the picture when asked and runs the callback once when notified.
  void stop(bool hide = true, bool notify = true);
  bool isRunning() const;

  engine::ui::ProgressTimer* getTimer() const { return timer_; }

 private:
  engine::ui::ProgressTimer* timer_ = nullptr;
  float start_ = kDefaultStart;
  float end_ = kDefaultEnd;
  float duration_ = 0;
  EndCallback callback_;
};

}  // namespace app::views
