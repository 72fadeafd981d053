#pragma once
// Frame animations: an Animation is a list of sprite-frame names shown for `delayPerUnit`
// seconds each, `loops` times; Animate plays one on a Sprite, ImageView or Scale9Sprite.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/actions/Action.h"

namespace engine::ui {

struct Animation {
  std::vector<std::string> frames;  // frame names, with or without '#'
  float delayPerUnit = 0.1f;
  unsigned loops = 1;
  bool restoreOriginalFrame = false;  // show the frame from before the start once stopped

  // "prefix" + index + "suffix" for index in [first, last] (descending when last < first).
  static Animation fromSequence(const std::string& prefix, int first, int last, const std::string& suffix,
                                float delay);
  float getDuration() const { return delayPerUnit * frames.size() * loops; }
};

class Animate : public ActionInterval {
 public:
  static std::shared_ptr<Animate> create(Animation animation);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

  const Animation& getAnimation() const { return animation_; }
  // The frame shown last (-1 before the first step).
  int getCurrentFrameIndex() const { return current_; }

 private:
  explicit Animate(Animation animation);
  void show(const std::string& name);
  std::string currentName() const;

  Animation animation_;
  std::string original_;
  int current_ = -1;
};

}  // namespace engine::ui
