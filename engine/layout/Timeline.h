#pragma once
// Editor timelines: keyframed tracks on the nodes of a layout plus named frame events, played
// on a layout's root by the director's stepped clock.
//
// Playback covers frames startFrame..duration; each frame lasts 1/frameRate seconds. Numeric
// tracks (position, scale, rotation, opacity) interpolate linearly between keys, visibility and
// sprite frame step to the last key at or before the frame; before the first key a track holds
// the first key's value. Values are applied at whole frames.
//
// Every event fires once per pass, when playback reaches its frame, in frame order, also when
// one long step skips frames. Reaching the last frame calls the last-frame callback; a looping
// timeline then goes on at startFrame (one wrap per step at most: a step longer than a whole
// pass skips the passes in between). A timeline that does not loop stops on its last frame.
//
// The root's per-frame timer owns the playing timeline, so playback ends with the root: when
// the root is cleaned up, the timer goes and the timeline stops. Like every node timer it
// advances only while the root is in a running scene. Callbacks may stop, replay or remove the
// root. Timelines live in shared_ptrs (create()).
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/WeakRef.h"

namespace engine {

class Node;

enum class TimelineProperty { Position, Scale, ScaleX, ScaleY, Rotation, Opacity, Visible, Frame };

struct TimelineKey {
  int frame = 0;
  float x = 0, y = 0;  // numbers use x; position and scale use both
  bool flag = false;   // visibility
  std::string text;    // sprite frame
};

struct TimelineTrack {
  // A '/'-separated path of child names from the root ("" is the root itself), or, when
  // targetIndex >= 0, the node at that index in the layout's depth-first order (0 is the root).
  std::string target;
  int targetIndex = -1;
  TimelineProperty property = TimelineProperty::Position;
  std::vector<TimelineKey> keys;  // ascending frames
};

struct TimelineEvent {
  int frame = 0;
  std::string name;
};

// The parsed, immutable part, shared by every timeline made from one file.
struct TimelineData {
  static constexpr float kDefaultFrameRate = 60;
  float frameRate = kDefaultFrameRate;
  int duration = 0;  // the last frame
  std::vector<TimelineTrack> tracks;
  std::vector<TimelineEvent> events;  // ascending frames

  // nullptr with `error` set when the object is malformed.
  static std::shared_ptr<const TimelineData> parse(const nlohmann::ordered_json& timeline, std::string& error);
};

class Timeline : public std::enable_shared_from_this<Timeline> {
 public:
  using FrameEventCallback = std::function<void(const std::string& eventName, int frame)>;

  static std::shared_ptr<Timeline> create(std::shared_ptr<const TimelineData> data);
  explicit Timeline(std::shared_ptr<const TimelineData> data);
  ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  const TimelineData& getData() const { return *data_; }
  int getDuration() const { return data_->duration; }
  float getFrameRate() const { return data_->frameRate; }

  // Binds the tracks to `root`'s subtree, shows startFrame and plays from there.
  void play(Node& root, int startFrame = 0, bool loop = false);
  // Stops where it is; the values shown stay.
  void stop();
  // Shows `frame` and stays there (on the root last played, or on `root`). No events fire.
  void gotoFrameAndPause(int frame);
  void gotoFrameAndPause(Node& root, int frame);
  bool isPlaying() const;
  int getCurrentFrame() const { return current_; }
  bool isLooping() const { return loop_; }

  void setFrameEventCallback(FrameEventCallback fn) { onEvent_ = std::move(fn); }
  void setLastFrameCallback(std::function<void()> fn) { onLastFrame_ = std::move(fn); }

 private:
  void bind(Node& root);
  void unscheduleFromRoot();
  void step(float dt);
  // Shows `frame` and fires what lies up to it; false when a callback took over playback.
  bool advanceTo(int frame);
  void apply(int frame);
  bool stillMine(unsigned generation) const;

  std::shared_ptr<const TimelineData> data_;
  WeakRef<Node> root_;
  std::vector<WeakRef<Node>> targets_;
  std::vector<int> lastStepKey_;  // per track: the key last applied by a stepped track
  std::string timerKey_;
  FrameEventCallback onEvent_;
  std::function<void()> onLastFrame_;

  int startFrame_ = 0;
  int current_ = 0;
  double elapsedFrames_ = 0;  // since the pass began
  std::size_t nextEvent_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  bool lastFrameSeen_ = false;
  unsigned generation_ = 0;  // changes with every play, stop and goto
};

}  // namespace engine
