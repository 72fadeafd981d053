#pragma once
// The table's count-down ring: a radial timer over "seat-bg-countdown.png", drawn in reverse and
// hidden until started, that runs down by itself while it tints to red and then calls back.
#include <functional>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ProgressTimer;
}

namespace app::views::table {

class CountDownNode : public mvc::NodeBase {
 public:
  using EndCallback = std::function<void()>;
  static constexpr const char* kFrame = "seat-bg-countdown.png";

  // The parameters' `endCallback` cannot travel in a record: it is given here.
  explicit CountDownNode(EndCallback endCallback = {});
  const char* getClassName() const override { return "CountDownNode"; }

  void start(float seconds);
  // Stops and hides; the end callback runs only when asked and given.
  void stop(bool call);

  engine::ui::ProgressTimer* getTimer() const { return timer_; }

 private:
  engine::ui::ProgressTimer* timer_ = nullptr;
  EndCallback endCallback_;
};

}  // namespace app::views::table
