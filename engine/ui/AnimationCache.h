#pragma once
// Frame animations kept under a name for the whole run, shared by every screen that asks for
// the same name (the launcher's and the game's builders alike).
#include <map>
#include <string>
#include <string_view>

#include "engine/ui/Animate.h"

namespace engine::ui {

class AnimationCache {
 public:
  static AnimationCache& getInstance();

  // Null when nothing is cached under the name.
  const Animation* getAnimation(std::string_view name) const;
  // Keeps the first animation cached under a name; a later one is dropped.
  const Animation& addAnimation(std::string_view name, Animation animation);
  void removeAllAnimations() { animations_.clear(); }

 private:
  std::map<std::string, Animation, std::less<>> animations_;
};

// The frame name of `pattern` for an index: the first "%d" (zero-padded with "%02d" and the
// like) takes the index, "%%" is a percent sign; a pattern without one names one frame.
std::string frameNameFromPattern(std::string_view pattern, int index);

// The animation cached under `name`, made on the first call from the frames name + suffix
// + ".png" for first .. first + count - 1 (in reverse when asked), `delay` seconds a frame.
// Later calls give the cached one whatever their other arguments.
const Animation& cacheFrameAnimation(std::string_view name, std::string_view suffix, int first, int count,
                                     float delay, bool reversed = false);

}  // namespace engine::ui
