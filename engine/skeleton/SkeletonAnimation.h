#pragma once
// A node that plays a skeleton (SkeletonData.h) on tracks: each track runs one animation,
// looping or once, with more queued behind it; switching animations on a track blends from the
// old pose over the mix time set for that pair; the whole skeleton runs at a time scale. A
// listener hears each completion: the end of a one-shot animation, and every lap of a looping
// one. The bones are nodes and the slots sprites below them, so the scene graph draws them.
//
// Time comes only from update(dt) (the director's stepped clock while the node runs), and a
// listener may change tracks or remove the node; what it does takes effect from then on.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Sprite;

class SkeletonAnimation : public Node {
 public:
  using CompleteListener = std::function<void(int trackIndex, const std::string& animationName)>;

  // The skeleton file and its atlas (our sprite-sheet index: "spines/x.atlas" is the file
  // "spines/x.atlas.json"; its frames go into the frame cache), drawn at `scale`. Null, with a
  // logged reason, when the file is missing or refused.
  static std::shared_ptr<SkeletonAnimation> createWithJsonFile(std::string_view skeletonFile,
                                                               std::string_view atlasFile, float scale = 1);
  static std::shared_ptr<SkeletonAnimation> createWithData(SkeletonData data, float scale = 1);
  explicit SkeletonAnimation(SkeletonData data);
  ~SkeletonAnimation() override;
  const char* getClassName() const override { return "SkeletonAnimation"; }

  const SkeletonData& getData() const { return data_; }
  bool hasAnimation(std::string_view name) const { return data_.findAnimation(name) != nullptr; }

  void setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
  float getTimeScale() const { return timeScale_; }
  // Seconds over which `to` takes over from `from` on one track.
  void setMix(std::string_view from, std::string_view to, float seconds);
  float getMix(std::string_view from, std::string_view to) const;

  // Starts the animation now, dropping what was queued; false for an unknown name.
  bool setAnimation(int trackIndex, std::string_view name, bool loop);
  // Queues the animation after the track's current one: it starts at the current one's next
  // completion (the delay is accepted for callers and not applied); on an empty track it starts
  // now. False for an unknown name.
  bool addAnimation(int trackIndex, std::string_view name, bool loop, float delay = 0);
  // Empties every track; the pose stays where it was.
  void clearTracks();
  void setToSetupPose();
  void setCompleteListener(CompleteListener listener) { listener_ = std::move(listener); }

  // The animation running on a track, or none.
  std::optional<std::string> getCurrentAnimation(int trackIndex = 0) const;
  float getTrackTime(int trackIndex = 0) const;
  std::size_t getQueuedCount(int trackIndex = 0) const;
  Node* getBoneNode(std::string_view name) const;

  void onEnter() override;
  void update(float dt) override;
  // Advances by `dt` seconds of skeleton time before the time scale; what update does.
  void advance(float dt);

 private:
  struct Entry {
    const SkeletonAnimationData* animation = nullptr;
    bool loop = false;
    float time = 0;
    float delay = 0;
  };
  struct Track {
    std::optional<Entry> current;
    std::optional<Entry> previous;  // faded out over the mix
    float mixTime = 0, mixDuration = 0;
    std::deque<Entry> queue;
  };
  struct Pose {
    float x = 0, y = 0, rotation = 0, scale = 1;
  };

  Track& track(int index);
  void start(Track& t, Entry entry);
  void applyPose();
  Pose poseOf(const Entry& entry, std::size_t bone) const;

  SkeletonData data_;
  std::vector<std::shared_ptr<Node>> boneNodes_;
  std::map<int, Track> tracks_;
  std::map<std::pair<std::string, std::string>, float> mixes_;
  float timeScale_ = 1;
  CompleteListener listener_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
