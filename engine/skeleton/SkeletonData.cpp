/*
 * Turns skeleton JSON into bones, slots and animations that refer to bones by index, and samples
 * their key tracks at a given time. parseSkeleton limits and parses the text, then hands the
 * document to parse, which reads bones first because slots and timelines look theirs up in that
 * list. The helpers throw Refused at the first broken rule and parseSkeleton turns it into an
 * error string, so a caller gets either complete data or a reason. sampleKeys relies on the rising
 * key times that keys enforces.
 */
#include "engine/skeleton/SkeletonData.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/JsonLimits.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Thrown from any depth of the reading helpers and caught in parseSkeleton alone.
struct Refused {
  std::string why;
};

// Only an absent key gives the fallback; a present one of the wrong type, null included, is
// refused. The range is symmetric and checked before narrowing, so a limit of 100 admits -100 to
// 100.
float number(const Json& object, const char* key, float fallback, float limit) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) throw Refused{std::string("\"") + key + "\" is not a number"};
  const double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > limit) throw Refused{std::string("\"") + key + "\" is out of range"};
  return static_cast<float>(v);
}

// An absent optional key and an explicit empty string both come back empty. The 128 limit counts
// bytes, not characters.
std::string text(const Json& object, const char* key, bool required) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) throw Refused{std::string("missing \"") + key + "\""};
    return {};
  }
  if (!it->is_string()) throw Refused{std::string("\"") + key + "\" is not a text"};
  std::string s = it->get<std::string>();
  if (s.size() > 128) throw Refused{std::string("\"") + key + "\" is too long"};
  if (required && s.empty()) throw Refused{std::string("\"") + key + "\" is empty"};
  return s;
}

// Reads one track, where each key is an array of a time followed by `values` numbers. `values` can
// be at most 2, as v holds three floats.
std::vector<SkeletonKey> keys(const Json& track, const char* kind, int values, float duration) {
  std::vector<SkeletonKey> out;
  auto it = track.find(kind);
  if (it == track.end()) return out;
  if (!it->is_array() || it->size() > SkeletonData::kMaxKeys) throw Refused{std::string("bad \"") + kind + "\" keys"};
  float last = -1;
  for (const Json& key : *it) {
    if (!key.is_array() || key.size() != static_cast<std::size_t>(values + 1))
      throw Refused{std::string("a \"") + kind + "\" key needs " + std::to_string(values + 1) + " numbers"};
    float v[3] = {0, 0, 0};
    for (int i = 0; i <= values; ++i) {
      if (!key[i].is_number()) throw Refused{std::string("a \"") + kind + "\" key holds a non-number"};
      const double d = key[i].get<double>();
      if (!std::isfinite(d) || std::fabs(d) > SkeletonData::kMaxCoordinate)
        throw Refused{std::string("a \"") + kind + "\" key is out of range"};
      v[i] = static_cast<float>(d);
    }
    // Equal times pass, which allows a jump. Both sides are floats here: a key at 0.7 fits a
    // duration of 0.7, whereas the double 0.7 would exceed the float 0.699999988.
    if (v[0] < 0 || v[0] > duration || v[0] < last)
      throw Refused{std::string("\"") + kind + "\" key times must rise within the duration"};
    last = v[0];
    out.push_back({v[0], v[1], values > 1 ? v[2] : 0});
  }
  return out;
}

SkeletonData parse(const Json& doc) {
  if (!doc.is_object()) throw Refused{"not a JSON object"};
  auto version = doc.find("skeleton");
  // A version written as 1.0 is a float to the JSON library and is refused.
  if (version == doc.end() || !version->is_number_integer() || version->get<long long>() != 1)
    throw Refused{"\"skeleton\" must be 1"};
  SkeletonData data;

  const auto bones = doc.find("bones");
  if (bones == doc.end() || !bones->is_array() || bones->empty() || bones->size() > SkeletonData::kMaxBones)
    throw Refused{"\"bones\" must list 1 to 64 bones"};
  for (const Json& b : *bones) {
    if (!b.is_object()) throw Refused{"a bone is not an object"};
    SkeletonBone bone;
    bone.name = text(b, "name", true);
    // findBone returns the first match, so a second bone of the same name could not be reached by
    // name.
    if (data.findBone(bone.name) >= 0) throw Refused{"bone \"" + bone.name + "\" twice"};
    const std::string parent = text(b, "parent", false);
    if (!parent.empty()) {
      // The bone is not in the list yet, so naming itself or a later bone finds nothing. A stored
      // parent index is thus lower than the bone's own, which rules out cycles.
      bone.parent = data.findBone(parent);
      if (bone.parent < 0) throw Refused{"bone \"" + bone.name + "\" names a parent not listed before it"};
    }
    bone.x = number(b, "x", 0, SkeletonData::kMaxCoordinate);
    bone.y = number(b, "y", 0, SkeletonData::kMaxCoordinate);
    bone.rotation = number(b, "rotation", 0, SkeletonData::kMaxCoordinate);
    bone.scale = number(b, "scale", 1, 100);
    data.bones.push_back(std::move(bone));
  }

  if (auto slots = doc.find("slots"); slots != doc.end()) {
    if (!slots->is_array() || slots->size() > SkeletonData::kMaxSlots) throw Refused{"\"slots\" must list at most 64"};
    for (const Json& s : *slots) {
      if (!s.is_object()) throw Refused{"a slot is not an object"};
      SkeletonSlot slot;
      slot.name = text(s, "name", true);
      slot.bone = data.findBone(text(s, "bone", true));
      if (slot.bone < 0) throw Refused{"slot \"" + slot.name + "\" names an unknown bone"};
      slot.frame = text(s, "frame", true);
      slot.x = number(s, "x", 0, SkeletonData::kMaxCoordinate);
      slot.y = number(s, "y", 0, SkeletonData::kMaxCoordinate);
      data.slots.push_back(std::move(slot));
    }
  }

  const auto animations = doc.find("animations");
  if (animations == doc.end() || !animations->is_object() || animations->size() > SkeletonData::kMaxAnimations)
    throw Refused{"\"animations\" must map at most 32 names"};
  // items() walks the library's sorted map, so animations are stored in name order, not file
  // order.
  for (const auto& [name, a] : animations->items()) {
    if (name.empty() || name.size() > 128) throw Refused{"an animation needs a short name"};
    if (!a.is_object()) throw Refused{"animation \"" + name + "\" is not an object"};
    SkeletonAnimationData anim;
    anim.name = name;
    anim.duration = number(a, "duration", 0, SkeletonData::kMaxDuration);
    // Catches an absent duration, which falls back to 0, and a negative one, which number lets
    // through.
    if (!(anim.duration > 0)) throw Refused{"animation \"" + name + "\" needs a duration above 0"};
    if (auto tracks = a.find("bones"); tracks != a.end()) {
      if (!tracks->is_object() || tracks->size() > SkeletonData::kMaxBones)
        throw Refused{"animation \"" + name + "\" has bad bone tracks"};
      for (const auto& [boneName, t] : tracks->items()) {
        if (!t.is_object()) throw Refused{"a bone track is not an object"};
        SkeletonBoneTimeline timeline;
        timeline.bone = data.findBone(boneName);
        if (timeline.bone < 0) throw Refused{"animation \"" + name + "\" moves an unknown bone"};
        timeline.rotate = keys(t, "rotate", 1, anim.duration);
        timeline.translate = keys(t, "translate", 2, anim.duration);
        timeline.scale = keys(t, "scale", 1, anim.duration);
        anim.bones.push_back(std::move(timeline));
      }
    }
    data.animations.push_back(std::move(anim));
  }
  return data;
}

}  // namespace

// The pointer leads into `animations`, so it dangles once that vector reallocates or is destroyed.
const SkeletonAnimationData* SkeletonData::findAnimation(std::string_view name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

int SkeletonData::findBone(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

SkeletonParseResult parseSkeleton(std::string_view text) {
  SkeletonParseResult result;
  if (text.size() > SkeletonData::kMaxBytes) {
    result.error = "file too large";
    return result;
  }
  const Json doc = parseBoundedJson<Json>(text, JsonLimits{SkeletonData::kMaxBytes, 16});
  if (doc.is_discarded()) {
    result.error = "not JSON";
    return result;
  }
  try {
    // Assigned only when parse returns, so a refusal leaves data empty rather than half filled.
    result.data = parse(doc);
  } catch (const Refused& refused) {
    result.error = refused.why;
  }
  return result;
}

// Finds the first key at or after `time` and blends from the one before it. With keys (0, 0), (1,
// 10), (1, 20), (2, 30), time 1 stops at the first key of the pair and gives 10, while 1.5 blends
// 20 to 30 and gives 25.
float sampleKeys(const std::vector<SkeletonKey>& keys, float time, bool second, float fallback) {
  if (keys.empty()) return fallback;
  auto value = [second](const SkeletonKey& k) { return second ? k.b : k.a; };
  if (time <= keys.front().time) return value(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const SkeletonKey& to = keys[i];
    if (time > to.time) continue;
    const SkeletonKey& from = keys[i - 1];
    const float span = to.time - from.time;
    if (span <= 0) return value(to);
    const float f = (time - from.time) / span;
    return value(from) + (value(to) - value(from)) * f;
  }
  return value(keys.back());
}

}  // namespace engine
