/*
 * Chooses between no transition and a fade by whether name and duration are usable.
 */
#include "engine/scene/Transition.h"


namespace engine {

Transition Transition::fromName(std::string_view name, float duration, Color3B color) {
  Transition t;
  t.duration = duration;
  t.color = color;
  t.type = (name.empty() || duration <= 0) ? None : Fade;
  return t;
}

}  // namespace engine
