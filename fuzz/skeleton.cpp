// Skeleton files, which a hot update may replace: parsed, then played for a few steps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

// Parses the input as a skeleton and, if it has an animation, loops the first with the last queued
// behind it, over 20 steps of 0.25.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = engine::parseSkeleton(text);
  if (!parsed.data || parsed.data->animations.empty()) return 0;
  // Copied, because the move into the node below takes the animations away from parsed.data.
  const std::string first = parsed.data->animations.front().name;
  const std::string last = parsed.data->animations.back().name;
  engine::SkeletonAnimation node(std::move(*parsed.data));
  node.setMix(first, last, 0.2f);
  node.setAnimation(0, first, true);
  node.addAnimation(0, last, false);
  for (int i = 0; i < 20; ++i) node.advance(0.25f);
  return 0;
}
