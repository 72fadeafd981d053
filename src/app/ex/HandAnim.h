#pragma once
// The guide's tapping hand: a node holding the hand sprite, which taps (frame 1, then the
// pressed frame 2) and then slides to a second point.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

namespace app::ex {

class HandAnimNode : public engine::Node {
 public:
  static constexpr std::string_view kFrameUp = "anim_guide_click_sz_1.png";
  static constexpr std::string_view kFramePressed = "anim_guide_click_sz_2.png";
  static constexpr float kUpSeconds = 0.4f;
  static constexpr float kPressedSeconds = 0.2f;
  static constexpr float kSlideSpeed = 250;  // units a second
  inline static const engine::Vec2 kHandOffset{47, -23};

  HandAnimNode();
  const char* getClassName() const override { return "HandAnimNode"; }

  // Stops what the hand was doing and shows it: at `from` with frame 1, 0.4 s later frame 2,
  // 0.2 s later a slide to `to`. With `done` that runs once and then calls it; without, it
  // repeats until the node's actions are stopped.
  void runGuideAction(engine::Vec2 from, engine::Vec2 to, std::function<void()> done = {});
  engine::Sprite* getHand() const { return hand_.get(); }

 private:
  std::shared_ptr<engine::Sprite> hand_;
};

}  // namespace app::ex
