/*
 * Builds frame animations from numbered names and keeps them in one process-wide map.
 * cacheFrameAnimation looks the name up first and generates frame names through
 * frameNameFromPattern only on a miss.
 */
#include "engine/ui/AnimationCache.h"

#include <algorithm>

namespace engine::ui {

AnimationCache& AnimationCache::getInstance() {
  static AnimationCache cache;
  return cache;
}

// Map nodes do not move, so the pointer survives later additions but not removeAllAnimations.
const Animation* AnimationCache::getAnimation(std::string_view name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : &it->second;
}

const Animation& AnimationCache::addAnimation(std::string_view name, Animation animation) {
  if (auto it = animations_.find(name); it != animations_.end()) return it->second;
  return animations_.emplace(std::string(name), std::move(animation)).first->second;
}

// Copies the pattern while replacing one placeholder: "walk_%02d.png" with 7 gives "walk_07.png".
// A width without the leading zero pads with spaces.
std::string frameNameFromPattern(std::string_view pattern, int index) {
  std::string out;
  bool used = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Only "%d" with an optional zero-padded width; anything else is kept as written.
    std::size_t j = i + 1;
    bool zero = j < pattern.size() && pattern[j] == '0';
    if (zero) ++j;
    std::size_t widthStart = j;
    while (j < pattern.size() && j - widthStart < 2 && pattern[j] >= '0' && pattern[j] <= '9') ++j;
    // Only the '%' is emitted here; the following characters then pass through as plain text. This
    // covers a second "%d", a lone '%' at the end and widths over two digits.
    if (used || j >= pattern.size() || pattern[j] != 'd') {
      out += '%';
      continue;
    }
    std::size_t width = j > widthStart ? std::stoul(std::string(pattern.substr(widthStart, j - widthStart))) : 0;
    std::string digits = std::to_string(index);
    if (digits.size() < width) digits.insert(0, width - digits.size(), zero ? '0' : ' ');
    out += digits;
    used = true;
    i = j;
  }
  return out;
}

// The placeholder may sit in the name or the suffix: "run" and "_%02d" from 1, count 3, give
// run_01.png to run_03.png. The key is the name alone, and a count of 0 caches an empty animation.
const Animation& cacheFrameAnimation(std::string_view name, std::string_view suffix, int first, int count,
                                     float delay, bool reversed) {
  auto& cache = AnimationCache::getInstance();
  if (const Animation* cached = cache.getAnimation(name)) return *cached;
  Animation animation;
  animation.delayPerUnit = delay;
  const std::string pattern = std::string(name) + std::string(suffix) + ".png";
  for (int k = 0; k < count; ++k) animation.frames.push_back(frameNameFromPattern(pattern, first + k));
  if (reversed) std::reverse(animation.frames.begin(), animation.frames.end());
  return cache.addAnimation(name, std::move(animation));
}

}  // namespace engine::ui
