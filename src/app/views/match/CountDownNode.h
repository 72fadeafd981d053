#pragma once
// The match folder's count-down ring: a radial timer over "home_countdown.png", drawn in reverse
// and hidden until started, that a seat steps once a second; it fades from white to red as the
// time runs out.
#include <functional>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ProgressTimer;
}

namespace app::views::match {

class CountDownNode : public mvc::NodeBase {
 public:
  using EndCallback = std::function<void()>;
  static constexpr const char* kFrame = "home_countdown.png";

  explicit CountDownNode(EndCallback endCallback = {});
  const char* getClassName() const override { return "CountDownNode"; }

  // Full and white; nothing moves until the first step. A total of 0 counts as 1.
  void start(float totalSeconds);
  // One second of the count: the ring runs from remaining to remaining - 1 over that second.
  void updRemTime(float remaining);
  void stop(bool call);

  float getTotal() const { return total_; }
  engine::ui::ProgressTimer* getTimer() const { return timer_; }

 private:
  engine::ui::ProgressTimer* timer_ = nullptr;
  EndCallback endCallback_;
  float total_ = 1;
};

}  // namespace app::views::match
