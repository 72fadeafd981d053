/*
 * Parses keyframe timelines and plays them on a node tree. TimelineData::parse checks the JSON and
 * sorts keys and events once, which playback relies on for its binary searches. play binds each
 * track to a node, shows the start frame and schedules step on the root; step turns elapsed time
 * into a frame, and advanceTo applies it before running the event and last-frame callbacks. A
 * callback may stop or restart the timeline, so play and stop raise generation_, and it is
 * compared again after each callback. targets_ and lastStepKey_ run parallel to the tracks.
 */
#include "engine/layout/Timeline.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/layout/LayoutLookup.h"
#include "engine/layout/LayoutParameter.h"
#include "engine/layout/LayoutProps.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Absorbs the rounding of summed float steps, so 30 steps of 1/60 s land on frame 30.
constexpr double kFrameEpsilon = 1e-4;

// Ties a property's name in the document to its enum value and to the shape its keyframe values
// must have.
struct PropertyName {
  const char* name;
  TimelineProperty property;
  PropType valueType;
};

constexpr PropertyName kProperties[] = {
    {"position", TimelineProperty::Position, PropType::Vec2},
    {"scale", TimelineProperty::Scale, PropType::NumberOrVec2},
    {"scaleX", TimelineProperty::ScaleX, PropType::Number},
    {"scaleY", TimelineProperty::ScaleY, PropType::Number},
    {"rotation", TimelineProperty::Rotation, PropType::Number},
    {"opacity", TimelineProperty::Opacity, PropType::Number},
    {"visible", TimelineProperty::Visible, PropType::Bool},
    {"frame", TimelineProperty::Frame, PropType::String},
};

// These values cannot be blended: each key holds until the next one is reached.
bool isStepped(TimelineProperty p) { return p == TimelineProperty::Visible || p == TimelineProperty::Frame; }

// Also gives nothing when `obj` is not an object, which lets the event loop in parse skip a
// separate test for that.
std::optional<int> frameOf(const ordered_json& obj) {
  auto f = readInt(obj, "frame");
  if (!f || *f < 0) return std::nullopt;
  return f;
}

bool parseKey(const ordered_json& k, const PropertyName& prop, TimelineKey& key, std::string& error) {
  auto frame = frameOf(k);
  const ordered_json* value = layoutMember(k, "value");
  if (!frame) {
    error = "a keyframe needs a \"frame\" (a whole number >= 0)";
    return false;
  }
  if (!value || !matchesPropType(*value, prop.valueType)) {
    error = std::string("the value of a \"") + prop.name + "\" keyframe must be " + propTypeName(prop.valueType);
    return false;
  }
  key.frame = *frame;
  // The shape test above makes these reads valid: an array here has exactly two numbers, and what
  // reaches the last branch is a string.
  if (value->is_array()) {
    key.x = (*value)[0].get<float>();
    key.y = (*value)[1].get<float>();
  } else if (value->is_number()) {
    // One number fills both axes, so a scale of 2 equals [2, 2]. Properties with a single value
    // are later read from x.
    key.x = key.y = value->get<float>();
  } else if (value->is_boolean()) {
    key.flag = value->get<bool>();
  } else {
    key.text = value->get<std::string>();
  }
  return true;
}

bool parseTrack(const ordered_json& t, TimelineTrack& track, std::string& error) {
  if (!t.is_object()) {
    error = "a track must be an object";
    return false;
  }
  auto propName = readString(t, "property");
  const PropertyName* prop = nullptr;
  // A missing name matches nothing, so it ends in the same error as an unknown one.
  for (const auto& p : kProperties)
    if (propName && *propName == p.name) prop = &p;
  if (!prop) {
    error = "a track needs a \"property\": position, scale, scaleX, scaleY, rotation, opacity, visible or frame";
    return false;
  }
  track.property = prop->property;
  if (const ordered_json* target = layoutMember(t, "target")) {
    if (!target->is_string()) {
      error = "a track's \"target\" must be a string";
      return false;
    }
    track.target = target->get<std::string>();
  }
  if (const ordered_json* index = layoutMember(t, "targetIndex")) {
    if (!matchesPropType(*index, PropType::Int) || index->get<double>() < 0) {
      error = "a track's \"targetIndex\" must be a whole number >= 0";
      return false;
    }
    track.targetIndex = index->get<int>();
  }
  const ordered_json* keys = layoutMember(t, "keyframes");
  // A track always leaves here with at least one key; parse, interpolate and steppedKey count on
  // that without testing it.
  if (!keys || !keys->is_array() || keys->empty()) {
    error = "a track needs a non-empty \"keyframes\" array";
    return false;
  }
  track.keys.reserve(keys->size());
  for (const auto& k : *keys) {
    TimelineKey key;
    if (!k.is_object()) {
      error = "a keyframe must be an object";
      return false;
    }
    if (!parseKey(k, *prop, key, error)) return false;
    track.keys.push_back(std::move(key));
  }
  // Stable, so keys on one frame keep their document order and the last of them wins on that
  // frame. With x = 0 at frame 0, then 5 and 8 both at frame 10, frame 9 gives 4.5 and frame 10
  // gives 8.
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const TimelineKey& a, const TimelineKey& b) { return a.frame < b.frame; });
  return true;
}

// Pre-order walk over the nodes a layout lists (widget inner parts do not count).
Node* nodeAtIndex(Node& root, int index) {
  // `seen` is the number of the node being visited, the root being 0. If the root holds A and C,
  // and A holds B, then A is 1, B is 2 and C is 3. An index past the last node gives nullptr.
  int seen = 0;
  Node* found = nullptr;
  auto walk = [&](auto& self, Node& n) -> void {
    // Once the node is found, the calls still pending for later siblings return at once.
    if (found) return;
    if (seen++ == index) {
      found = &n;
      return;
    }
    for (const auto& c : n.getChildren())
      if (!isInternal(*c)) self(self, *c);
  };
  walk(walk, root);
  return found;
}

// Linear between the keys around `frame`; the end keys hold outside them.
Vec2 interpolate(const std::vector<TimelineKey>& keys, int frame) {
  // Finds the first key strictly after `frame`, so a key exactly on the frame becomes `prev` and
  // its value is used unblended.
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](int f, const TimelineKey& k) { return f < k.frame; });
  if (next == keys.begin()) return {next->x, next->y};
  auto prev = std::prev(next);
  if (next == keys.end() || next->frame == prev->frame) return {prev->x, prev->y};
  // With x = 0 at frame 10 and x = 100 at frame 20, frame 15 gives t = 0.5 and x = 50.
  float t = static_cast<float>(frame - prev->frame) / static_cast<float>(next->frame - prev->frame);
  return {prev->x + (next->x - prev->x) * t, prev->y + (next->y - prev->y) * t};
}

// Includes events on `frame` itself, and gives events.size() when none are left.
std::size_t firstEventFrom(const std::vector<TimelineEvent>& events, int frame) {
  auto it = std::lower_bound(events.begin(), events.end(), frame,
                             [](const TimelineEvent& e, int f) { return e.frame < f; });
  return static_cast<std::size_t>(it - events.begin());
}

// Index of the last key at or before `frame`. With keys at 5 and 10, frame 7 gives 0 and frame 10
// gives 1; frame 3, before the first key, also gives 0.
int steppedKey(const std::vector<TimelineKey>& keys, int frame) {
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](int f, const TimelineKey& k) { return f < k.frame; });
  return next == keys.begin() ? 0 : static_cast<int>(next - keys.begin()) - 1;
}

}  // namespace

// All or nothing: the first defect sets `error` and returns nullptr. On success `error` is left as
// it was.
std::shared_ptr<const TimelineData> TimelineData::parse(const ordered_json& timeline, std::string& error) {
  if (!timeline.is_object()) {
    error = "\"timeline\" must be an object";
    return nullptr;
  }
  auto data = std::make_shared<TimelineData>();
  if (const ordered_json* rate = layoutMember(timeline, "frameRate")) {
    if (!rate->is_number() || !(rate->get<double>() > 0)) {
      error = "\"frameRate\" must be a number > 0";
      return nullptr;
    }
    data->frameRate = rate->get<float>();
  }
  // The duration used when none is given: the largest frame of any key or event. Keys ending at 40
  // and an event at 55 make it 55.
  int lastFrame = 0;
  if (const ordered_json* tracks = layoutMember(timeline, "tracks")) {
    if (!tracks->is_array()) {
      error = "\"tracks\" must be an array";
      return nullptr;
    }
    for (const auto& t : *tracks) {
      TimelineTrack track;
      if (!parseTrack(t, track, error)) return nullptr;
      // back() is the highest frame because parseTrack has sorted the keys.
      lastFrame = std::max(lastFrame, track.keys.back().frame);
      data->tracks.push_back(std::move(track));
    }
  }
  if (const ordered_json* events = layoutMember(timeline, "events")) {
    if (!events->is_array()) {
      error = "\"events\" must be an array";
      return nullptr;
    }
    for (const auto& e : *events) {
      auto frame = frameOf(e);
      auto name = readString(e, "name");
      if (!frame || !name) {
        error = "an event needs a \"frame\" (a whole number >= 0) and a \"name\"";
        return nullptr;
      }
      data->events.push_back({*frame, std::string(*name)});
      lastFrame = std::max(lastFrame, *frame);
    }
    std::stable_sort(data->events.begin(), data->events.end(),
                     [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
  }
  data->duration = lastFrame;
  if (const ordered_json* duration = layoutMember(timeline, "duration")) {
    if (!matchesPropType(*duration, PropType::Int) || duration->get<double>() < 0) {
      error = "\"duration\" must be a whole number of frames >= 0";
      return nullptr;
    }
    // An explicit duration wins even when it is shorter than the content; playback never goes past
    // it, so later events do not fire.
    data->duration = duration->get<int>();
  }
  return data;
}

std::shared_ptr<Timeline> Timeline::create(std::shared_ptr<const TimelineData> data) {
  if (!data) return nullptr;
  // Shared ownership from the start is what lets play obtain a reference to hand to the timer.
  return std::make_shared<Timeline>(std::move(data));
}

Timeline::Timeline(std::shared_ptr<const TimelineData> data) : data_(std::move(data)) {
  char key[48];
  // The object's address makes the key distinct among living timelines, so several can run on one
  // root without replacing each other's timer.
  std::snprintf(key, sizeof key, "layout.timeline.%p", static_cast<const void*>(this));
  timerKey_ = key;
}

Timeline::~Timeline() = default;  // a playing timeline is owned by its timer, so none is left

void Timeline::bind(Node& root) {
  root_ = WeakRef<Node>(&root);
  targets_.assign(data_->tracks.size(), {});
  // -1 matches no key index, so the next apply sets each stepped property even if it is on key 0.
  lastStepKey_.assign(data_->tracks.size(), -1);
  for (std::size_t i = 0; i < data_->tracks.size(); ++i) {
    const TimelineTrack& track = data_->tracks[i];
    Node* n = track.targetIndex >= 0 ? nodeAtIndex(root, track.targetIndex) : findChildByPath(root, track.target);
    if (!n) {
      log(LogLevel::Warning, "LAYOUT",
          "timeline track target not found: " +
              (track.targetIndex >= 0 ? "#" + std::to_string(track.targetIndex) : "\"" + track.target + "\""));
      // Leaves an empty weak reference that apply skips; the other tracks still play.
      continue;
    }
    targets_[i] = WeakRef<Node>(n);
  }
}

void Timeline::unscheduleFromRoot() {
  if (Node* root = root_.get()) root->unschedule(timerKey_);
}

void Timeline::play(Node& root, int startFrame, bool loop) {
  auto self = weak_from_this().lock();
  if (!self) {  // the timer must own the timeline; one made on the stack cannot play
    log(LogLevel::Error, "LAYOUT", "a timeline not held by a shared_ptr cannot play");
    return;
  }
  // Must come before bind, which replaces root_; afterwards the timer on the previous root could
  // no longer be reached.
  unscheduleFromRoot();
  // Tells a step or advanceTo still on the call stack, when play is called from a callback, that
  // its pass is over.
  ++generation_;
  bind(root);
  startFrame_ = std::clamp(startFrame, 0, data_->duration);
  loop_ = loop;
  current_ = startFrame_;
  elapsedFrames_ = 0;
  // Events on the start frame are included, but they fire in the first step, not inside play.
  nextEvent_ = firstEventFrom(data_->events, startFrame_);
  lastFrameSeen_ = false;
  playing_ = true;
  // Shows the start frame right away instead of waiting for the first timer call.
  apply(current_);
  // The timer holds the timeline, so a playing timeline lives as long as the root's timer.
  root.schedule([self = std::move(self)](float dt) { self->step(dt); }, 0, timerKey_);
}

void Timeline::stop() {
  ++generation_;
  playing_ = false;
  // Comes last because removing the timer may release the reference that keeps this timeline
  // alive.
  unscheduleFromRoot();
}

void Timeline::gotoFrameAndPause(int frame) {
  // Does nothing when the timeline was never bound or its root is gone.
  if (Node* root = root_.get()) gotoFrameAndPause(*root, frame);
}

void Timeline::gotoFrameAndPause(Node& root, int frame) {
  stop();
  // Bindings are kept when the root is the same one, so targets are not looked up again for each
  // jump.
  if (root_.get() != &root || targets_.size() != data_->tracks.size()) bind(root);
  // Forces visibility and frames to be set again, even if other code changed them while the same
  // key was current. No events or callbacks run on a jump.
  std::fill(lastStepKey_.begin(), lastStepKey_.end(), -1);
  current_ = std::clamp(frame, 0, data_->duration);
  apply(current_);
}

bool Timeline::isPlaying() const {
  // The flag alone is not enough: the root may have been destroyed or its timer removed without a
  // call to stop.
  if (!playing_) return false;
  Node* root = root_.get();
  return root && root->isScheduled(timerKey_);
}

bool Timeline::stillMine(unsigned generation) const { return generation == generation_ && isPlaying(); }

void Timeline::step(float dt) {
  // These two references keep the timeline and its root alive to the end of the step, even if a
  // callback drops the last other owner.
  auto keepSelf = shared_from_this();
  auto keepRoot = root_.lock();
  if (!playing_ || !keepRoot) return;
  const unsigned generation = generation_;
  const int end = data_->duration;
  // At 60 frames per second, a start frame of 10 and 0.5 s played give 30 elapsed frames, so frame
  // 40. Time is summed rather than counted in steps, so a slow step skips frames.
  elapsedFrames_ += static_cast<double>(dt) * data_->frameRate;
  int frame = startFrame_ + static_cast<int>(std::floor(elapsedFrames_ + kFrameEpsilon));
  if (frame <= end) {
    advanceTo(frame);
    return;
  }
  // Past the end: finish this pass, then loop or stop.
  if (!advanceTo(end) || !loop_) return;
  // Both end frames are shown, hence the + 1: start 0 and end 9 make 10 frames, and 12.5 elapsed
  // frames carry over as 2.5, which shows frame 2. After a very long step fmod drops whole passes,
  // and their events do not fire.
  const int passFrames = end - startFrame_ + 1;
  elapsedFrames_ = std::fmod(elapsedFrames_ - passFrames, static_cast<double>(passFrames));
  // The epsilon can push the frame past the end slightly before a full pass has elapsed, which
  // leaves a tiny negative remainder.
  if (elapsedFrames_ < 0) elapsedFrames_ = 0;
  nextEvent_ = firstEventFrom(data_->events, startFrame_);
  lastFrameSeen_ = false;
  current_ = -1;  // the new pass shows its frame even when it is the one shown last
  if (stillMine(generation)) {
    advanceTo(std::min(end, startFrame_ + static_cast<int>(std::floor(elapsedFrames_ + kFrameEpsilon))));
  }
}

// Shows `frame`, then fires what is due up to it, including events on skipped frames. Returns
// false when the caller must not continue the pass.
bool Timeline::advanceTo(int frame) {
  const unsigned generation = generation_;
  if (frame != current_) {
    current_ = frame;
    apply(frame);
  }
  const auto& events = data_->events;
  while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame) {
    // The index moves on before the callback runs; a callback that calls play resets it, and a
    // later increment would skip an event of the new run.
    const TimelineEvent& e = events[nextEvent_++];
    if (onEvent_) {
      onEvent_(e.name, e.frame);
      if (!stillMine(generation)) return false;
    }
  }
  if (frame == data_->duration && !lastFrameSeen_) {
    // Limits the callback to once per pass, since a looping timeline can stay on its last frame
    // for several steps.
    lastFrameSeen_ = true;
    if (onLastFrame_) {
      onLastFrame_();
      if (!stillMine(generation)) return false;
    }
    if (!loop_) {
      // Runs after the callback, so isPlaying still answers true inside it.
      stop();
      return false;
    }
  }
  return true;
}

void Timeline::apply(int frame) {
  for (std::size_t i = 0; i < data_->tracks.size(); ++i) {
    Node* n = targets_[i].get();
    if (!n) continue;
    const TimelineTrack& track = data_->tracks[i];
    if (isStepped(track.property)) {
      int k = steppedKey(track.keys, frame);
      // Stepped values are written only when the key changes, so visibility set by other code
      // stays until the next key.
      if (k == lastStepKey_[i]) continue;
      lastStepKey_[i] = k;
      const TimelineKey& key = track.keys[static_cast<std::size_t>(k)];
      if (track.property == TimelineProperty::Visible) {
        n->setVisible(key.flag);
      } else if (auto* sprite = dynamic_cast<Sprite*>(n)) {
        sprite->setSpriteFrame(key.text);
      }
      continue;
    }
    Vec2 v = interpolate(track.keys, frame);
    switch (track.property) {
      case TimelineProperty::Position: n->setPosition(v); break;
      case TimelineProperty::Scale:
        n->setScaleX(v.x);
        n->setScaleY(v.y);
        break;
      case TimelineProperty::ScaleX: n->setScaleX(v.x); break;
      // A single number is stored in both axes, so x holds the value here too.
      case TimelineProperty::ScaleY: n->setScaleY(v.x); break;
      case TimelineProperty::Rotation: n->setRotation(v.x); break;
      case TimelineProperty::Opacity:
        // Rounded and clamped before the cast, which would otherwise wrap: 300 becomes 255, not
        // 44.
        n->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v.x), 0L, 255L)));
        break;
      default: break;
    }
  }
}

}  // namespace engine
