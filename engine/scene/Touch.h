#pragma once
// One finger on the screen, in design space (world coordinates, origin bottom-left).
#include "engine/base/Types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
 public:
  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  void begin(int id, Vec2 p) {
    id_ = id;
    start_ = previous_ = location_ = p;
  }
  void moveTo(Vec2 p) {
    previous_ = location_;
    location_ = p;
  }

 private:
  int id_ = 0;
  Vec2 start_, previous_, location_;
};

}  // namespace engine
