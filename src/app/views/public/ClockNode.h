#pragma once
// A clock face with a minute hand and a second hand turning clockwise at fixed speeds: the
// second hand once every 4 s, the minute hand once every 48 s.
#include <memory>

#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Sprite;
}

namespace app::views {

class ClockNode : public mvc::NodeBase {
 public:
  static constexpr float kSecondTurn = 4;
  static constexpr float kMinuteTurn = 48;

  ClockNode();
  const char* getClassName() const override { return "ClockNode"; }
  // Stops both hands and starts them again (the argument is not used).
  void resetSpeed(float = 0);
  engine::Sprite* getMinuteHand() const { return minute_.get(); }
  engine::Sprite* getSecondHand() const { return second_.get(); }

 private:
  std::shared_ptr<engine::Sprite> minute_, second_;
};

}  // namespace app::views
