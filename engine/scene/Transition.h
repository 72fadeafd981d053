#pragma once
// How one scene replaces another. Only a fade exists: the outgoing scene fades to `color` over
// the first half, the incoming scene appears from it over the second half.
#include <string_view>

#include "engine/base/Types.h"

namespace engine {

struct Transition {
  enum Type { None, Fade };
  Type type = None;
  float duration = 0;
  Color3B color{0, 0, 0};

  bool isNone() const { return type == None || duration <= 0; }
  // Names are matched without case. An empty name or a time of 0 means none; "FADE", "RANDOM"
  // and names we do not have give a fade.
  static Transition fromName(std::string_view name, float duration, Color3B color = {0, 0, 0});
};

}  // namespace engine
