/*
 * Turns parsed skeleton data into a tree of bone nodes with slot sprites, and poses the bones from
 * animations running on numbered tracks. setAnimation and addAnimation fill tracks_; advance moves
 * their clocks, brings in queued entries and calls applyPose, and only afterwards tells the
 * listener what completed. Entries hold raw pointers obtained from data_, so data_ must stay
 * unchanged while tracks exist. boneNodes_ runs parallel to data_.bones, and the same index serves
 * both.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/art/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

std::string atlasSheet(std::string_view atlas) {
  std::string sheet(atlas);
  const std::string_view suffix = ".atlas";
  // The size test comes first because the subtraction would wrap for a name shorter than the
  // suffix. Names without the suffix pass through unchanged.
  if (sheet.size() >= suffix.size() && sheet.compare(sheet.size() - suffix.size(), suffix.size(), suffix) == 0)
    sheet += ".json";
  return sheet;
}

}  // namespace

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createWithJsonFile(std::string_view skeletonFile,
                                                                         std::string_view atlasFile, float scale) {
  auto text = FileUtils::getInstance().getDataFromFile(skeletonFile);
  if (!text) {
    log(LogLevel::Warning, "skeleton", "no skeleton file " + std::string(skeletonFile));
    return nullptr;
  }
  auto parsed = parseSkeleton(*text);
  if (!parsed.data) {
    log(LogLevel::Warning, "skeleton", std::string(skeletonFile) + " refused: " + parsed.error);
    return nullptr;
  }
  // The frames are added before the node is built, because the constructor assigns them to the
  // slot sprites. A failed atlas only logs a warning, and an empty name skips this step.
  if (!atlasFile.empty() && !SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlasSheet(atlasFile)))
    log(LogLevel::Warning, "skeleton", "no atlas " + std::string(atlasFile) + "; its pictures draw as placeholders");
  return createWithData(std::move(*parsed.data), scale);
}

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createWithData(SkeletonData data, float scale) {
  auto node = std::make_shared<SkeletonAnimation>(std::move(data));
  node->setScale(scale);
  return node;
}

SkeletonAnimation::SkeletonAnimation(SkeletonData data) : data_(std::move(data)) {
  boneNodes_.reserve(data_.bones.size());
  for (const SkeletonBone& bone : data_.bones) {
    auto n = Node::create();
    n->setName(bone.name);
    // Relies on parents coming before their children in data_.bones, since only nodes already
    // built can be looked up. A negative parent marks a root bone, which hangs directly on this
    // node.
    Node* parent = bone.parent >= 0 ? boneNodes_[static_cast<std::size_t>(bone.parent)].get() : this;
    parent->addChild(n);
    boneNodes_.push_back(std::move(n));
  }
  for (const SkeletonSlot& slot : data_.slots) {
    auto sprite = Sprite::create();
    sprite->setSpriteFrame(slot.frame);
    sprite->setName(slot.name);
    // Set once, relative to the bone; afterwards the sprite follows its bone through the scene
    // graph.
    sprite->setPosition({slot.x, slot.y});
    boneNodes_[static_cast<std::size_t>(slot.bone)]->addChild(sprite);
  }
  setToSetupPose();
}

SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void SkeletonAnimation::setMix(std::string_view from, std::string_view to, float seconds) {
  // The pair is directional: a mix from walk to run says nothing about run to walk. Negative, zero
  // or non-finite times are stored as 0, which means an immediate switch, as for a pair never set.
  mixes_[{std::string(from), std::string(to)}] = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

float SkeletonAnimation::getMix(std::string_view from, std::string_view to) const {
  auto it = mixes_.find({std::string(from), std::string(to)});
  return it == mixes_.end() ? 0 : it->second;
}

SkeletonAnimation::Track& SkeletonAnimation::track(int index) { return tracks_[index]; }

// Makes the entry current, from time 0. With a mix time for the pair, the old entry becomes the
// one to fade out; only one is kept, so interrupting a blend drops its older half. On an empty
// track nothing is blended.
void SkeletonAnimation::start(Track& t, Entry entry) {
  if (t.current) {
    const float mix = getMix(t.current->animation->name, entry.animation->name);
    if (mix > 0) {
      t.previous = t.current;
      t.mixTime = 0;
      t.mixDuration = mix;
    } else {
      // Without this, an unfinished earlier blend would go on mixing into the new entry.
      t.previous.reset();
    }
  }
  entry.time = 0;
  t.current = entry;
}

bool SkeletonAnimation::setAnimation(int trackIndex, std::string_view name, bool loop) {
  const SkeletonAnimationData* animation = data_.findAnimation(name);
  if (!animation) {
    log(LogLevel::Warning, "skeleton", "no animation " + std::string(name));
    return false;
  }
  Track& t = track(trackIndex);
  t.queue.clear();
  start(t, Entry{animation, loop});
  // Shows the change at once, without waiting for the next step. When a blend has just begun its
  // fraction is 0, so the old entry's pose still shows.
  applyPose();
  return true;
}

bool SkeletonAnimation::addAnimation(int trackIndex, std::string_view name, bool loop, float delay) {
  const SkeletonAnimationData* animation = data_.findAnimation(name);
  if (!animation) {
    log(LogLevel::Warning, "skeleton", "no animation " + std::string(name));
    return false;
  }
  Track& t = track(trackIndex);
  if (!t.current) return setAnimation(trackIndex, name, loop);
  t.queue.push_back(Entry{animation, loop, 0, std::isfinite(delay) && delay > 0 ? delay : 0});
  return true;
}

void SkeletonAnimation::clearTracks() { tracks_.clear(); }

// Resets the bones only; the tracks keep running, and the next applyPose overwrites this wherever
// a track has an animation.
void SkeletonAnimation::setToSetupPose() {
  for (std::size_t i = 0; i < data_.bones.size(); ++i) {
    const SkeletonBone& bone = data_.bones[i];
    Node& n = *boneNodes_[i];
    n.setPosition({bone.x, bone.y});
    n.setRotation(bone.rotation);
    n.setScale(bone.scale);
  }
}

std::optional<std::string> SkeletonAnimation::getCurrentAnimation(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  if (it == tracks_.end() || !it->second.current) return std::nullopt;
  return it->second.current->animation->name;
}

float SkeletonAnimation::getTrackTime(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  // For a looping entry this is the total time since it started, not the time within the lap.
  return it == tracks_.end() || !it->second.current ? 0 : it->second.current->time;
}

std::size_t SkeletonAnimation::getQueuedCount(int trackIndex) const {
  auto it = tracks_.find(trackIndex);
  return it == tracks_.end() ? 0 : it->second.queue.size();
}

Node* SkeletonAnimation::getBoneNode(std::string_view name) const {
  const int i = data_.findBone(name);
  // The node belongs to this skeleton, so the pointer must not outlive it. Null for an unknown
  // bone name.
  return i < 0 ? nullptr : boneNodes_[static_cast<std::size_t>(i)].get();
}

void SkeletonAnimation::update(float dt) { advance(dt); }

void SkeletonAnimation::advance(float dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  const float step = dt * timeScale_;
  // Completions are collected here and reported after the loop, because a listener may change
  // tracks_ while it would still be iterated. The names are copies, so they outlast the node too.
  std::vector<std::pair<int, std::string>> completed;
  for (auto& [index, t] : tracks_) {
    if (t.previous) {
      // The outgoing animation keeps playing while it fades, and is dropped once the mix time is
      // reached.
      t.previous->time += step;
      t.mixTime += step;
      if (t.mixTime >= t.mixDuration) t.previous.reset();
    }
    if (!t.current) continue;
    Entry& e = *t.current;
    const float duration = e.animation->duration;
    const float before = e.time;
    e.time += step;
    if (e.loop) {
      // Every lap completes once, however many a long step covers.
      const auto laps = static_cast<long>(std::floor(e.time / duration)) - static_cast<long>(std::floor(before / duration));
      for (long i = 0; i < std::min(laps, 8L); ++i) completed.emplace_back(index, e.animation->name);
      if (laps > 0 && !t.queue.empty()) {
        // Copied out before pop_front destroys it. The new entry starts at 0: time left over from
        // this step is not carried into it, and only one queued entry is taken per step.
        Entry next = t.queue.front();
        t.queue.pop_front();
        start(t, next);
      }
    } else if (before < duration && e.time >= duration) {
      completed.emplace_back(index, e.animation->name);
      if (!t.queue.empty()) {
        Entry next = t.queue.front();
        t.queue.pop_front();
        start(t, next);
      }
    }
  }
  applyPose();
  if (!listener_) return;
  // alive_ is destroyed with this node, so the weak pointer reveals whether a listener destroyed
  // it.
  std::weak_ptr<int> alive = alive_;
  const CompleteListener listener = listener_;  // a listener may replace itself
  Node* parent = getParent();
  for (const auto& [index, name] : completed) {
    listener(index, name);
    // Destroyed, or taken off the screen: the rest of this step is not heard.
    if (alive.expired() || getParent() != parent) return;
  }
}

// Starts from the bone's setup pose and applies the entry's timelines: rotation and translation
// are added, scale is multiplied. A setup rotation of 30 with a sampled 15 gives 45. A bone
// without a timeline gets its setup pose.
SkeletonAnimation::Pose SkeletonAnimation::poseOf(const Entry& entry, std::size_t bone) const {
  const SkeletonBone& setup = data_.bones[bone];
  Pose pose{setup.x, setup.y, setup.rotation, setup.scale};
  const float duration = entry.animation->duration;
  float time = entry.time;
  // A looping time wraps into the lap, so 6.5 with a duration of 2 samples at 0.5; a one-shot is
  // held at its end.
  time = entry.loop ? std::fmod(time, duration) : std::min(time, duration);
  for (const SkeletonBoneTimeline& t : entry.animation->bones) {
    if (static_cast<std::size_t>(t.bone) != bone) continue;
    pose.rotation += sampleKeys(t.rotate, time, false, 0);
    pose.x += sampleKeys(t.translate, time, false, 0);
    pose.y += sampleKeys(t.translate, time, true, 0);
    pose.scale *= sampleKeys(t.scale, time, false, 1);
  }
  return pose;
}

void SkeletonAnimation::applyPose() {
  for (std::size_t b = 0; b < data_.bones.size(); ++b) {
    std::optional<Pose> pose;
    // The map visits tracks in ascending index order, which is what lets the later assignment to
    // pose take precedence.
    for (const auto& [index, t] : tracks_) {
      if (!t.current) continue;
      Pose p = poseOf(*t.current, b);
      if (t.previous && t.mixDuration > 0) {
        const Pose from = poseOf(*t.previous, b);
        // The share of the new entry: 0.1 seconds into a mix of 0.4 gives 0.25, so x going from 0
        // to 8 stands at 2.
        const float f = std::clamp(t.mixTime / t.mixDuration, 0.0f, 1.0f);
        p = {from.x + (p.x - from.x) * f, from.y + (p.y - from.y) * f,
             from.rotation + (p.rotation - from.rotation) * f, from.scale + (p.scale - from.scale) * f};
      }
      pose = p;  // a higher track wins where both move the bone
    }
    // With no animation on any track the bones are left alone, which is why the pose stays after
    // clearTracks.
    if (!pose) continue;
    Node& n = *boneNodes_[b];
    n.setPosition({pose->x, pose->y});
    n.setRotation(pose->rotation);
    n.setScale(pose->scale);
  }
}

}  // namespace engine
