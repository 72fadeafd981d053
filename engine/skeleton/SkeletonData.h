#pragma once
// Skeletons in our own JSON format: a tree of bones, pictures (slots) hung on bones, and named
// animations that move the bones over time.
//
//   { "skeleton": 1,                                   required: the format's version
//     "bones": [ { "name": "root" },                   parents come before their children
//                { "name": "body", "parent": "root", "x": 0, "y": 40,
//                  "rotation": 0, "scale": 1 } ],      rotation in degrees, clockwise
//     "slots": [ { "name": "body", "bone": "body", "frame": "pet_body.png",
//                  "x": 0, "y": 0 } ],                 drawn in this order within a bone
//     "animations": {
//       "idle": { "duration": 1.2,                     seconds, above 0
//                 "bones": { "body": {
//                   "rotate":    [[0, 0], [0.6, 4], [1.2, 0]],          [time, degrees]
//                   "translate": [[0, 0, 0], [0.6, 0, 6], [1.2, 0, 0]], [time, x, y]
//                   "scale":     [[0, 1], [0.6, 1.05]] } } } } }       [time, factor]
//
// Animated values are added to the bone's setup values (scale multiplies), interpolated
// linearly between keys and held before the first and after the last. Everything read is
// bounded (sizes, counts, finite numbers); a file that breaks a rule is refused whole with the
// reason.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SkeletonBone {
  std::string name;
  int parent = -1;  // index of the parent bone, -1 for a root
  float x = 0, y = 0, rotation = 0, scale = 1;
};

struct SkeletonSlot {
  std::string name;
  int bone = 0;
  std::string frame;
  float x = 0, y = 0;
};

struct SkeletonKey {
  float time = 0;
  float a = 0, b = 0;  // degrees; x, y; or the factor in a
};

struct SkeletonBoneTimeline {
  int bone = 0;
  std::vector<SkeletonKey> rotate, translate, scale;
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;
  std::vector<SkeletonBoneTimeline> bones;
};

struct SkeletonData {
  static constexpr std::size_t kMaxBytes = 256 * 1024;
  static constexpr std::size_t kMaxBones = 64;
  static constexpr std::size_t kMaxSlots = 64;
  static constexpr std::size_t kMaxAnimations = 32;
  static constexpr std::size_t kMaxKeys = 256;
  static constexpr float kMaxDuration = 600;
  static constexpr float kMaxCoordinate = 10000;

  std::vector<SkeletonBone> bones;
  std::vector<SkeletonSlot> slots;
  std::vector<SkeletonAnimationData> animations;

  const SkeletonAnimationData* findAnimation(std::string_view name) const;
  int findBone(std::string_view name) const;
};

struct SkeletonParseResult {
  std::optional<SkeletonData> data;
  std::string error;  // why the file was refused; empty when it loaded
};

SkeletonParseResult parseSkeleton(std::string_view text);

// The value of a track at `time`: linear between keys, held outside them. `fallback` for no keys.
float sampleKeys(const std::vector<SkeletonKey>& keys, float time, bool second, float fallback);

}  // namespace engine
