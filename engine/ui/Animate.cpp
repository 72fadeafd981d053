/*
 * Plays a list of frame names on a target by mapping the action's progress to a frame index.
 * startWithTarget resets the index and may note the picture on display, update swaps the picture
 * when the index changes, and stop may put the noted one back. Targets other than the three
 * supported kinds are left untouched.
 */
#include "engine/ui/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine::ui {

Animation Animation::fromSequence(const std::string& prefix, int first, int last, const std::string& suffix,
                                  float delay) {
  Animation a;
  a.delayPerUnit = delay;
  int step = last >= first ? 1 : -1;
  // The test follows the push, so `last` is included and equal ends give one frame; 3 to 1 gives
  // 3, 2, 1.
  for (int i = first;; i += step) {
    a.frames.push_back(prefix + std::to_string(i) + suffix);
    if (i == last) break;
  }
  return a;
}

// The base is initialised before animation_, so the duration is read before the move empties the
// argument.
Animate::Animate(Animation animation) : ActionInterval(animation.getDuration()), animation_(std::move(animation)) {}

std::shared_ptr<Animate> Animate::create(Animation animation) {
  return std::shared_ptr<Animate>(new Animate(std::move(animation)));
}

std::shared_ptr<Action> Animate::clone() const { return create(animation_); }

std::shared_ptr<FiniteTimeAction> Animate::reverse() const {
  Animation a = animation_;
  std::reverse(a.frames.begin(), a.frames.end());
  return create(std::move(a));
}

std::string Animate::currentName() const {
  if (auto* s = dynamic_cast<Sprite*>(target_)) return s->getResourceName();
  if (auto* v = dynamic_cast<ImageView*>(target_)) return v->getRenderFile();
  if (auto* n = dynamic_cast<Scale9Sprite*>(target_)) return n->getResourceName();
  return {};
}

void Animate::show(const std::string& name) {
  if (auto* s = dynamic_cast<Sprite*>(target_)) s->setSpriteFrame(name);
  else if (auto* v = dynamic_cast<ImageView*>(target_)) v->loadTexture(name, TextureResType::Plist);
  else if (auto* n = dynamic_cast<Scale9Sprite*>(target_)) n->load(name, TextureResType::Plist, false);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No frame has index -1, so the first update shows its frame even when that is frame 0.
  current_ = -1;
  if (animation_.restoreOriginalFrame) original_ = currentName();
}

void Animate::update(float t) {
  const int count = static_cast<int>(animation_.frames.size());
  if (count == 0 || !target_) return;
  // With 4 frames and 2 loops the total is 8: t = 0.5 gives 4 % 4 = 0, the second loop's start. At
  // t = 1 the cap turns 8 into 7, so the last frame stays instead of wrapping to the first.
  const int total = count * static_cast<int>(std::max(1u, animation_.loops));
  // A little slack: float time that lands on a frame boundary shows the new frame.
  int index = std::min(static_cast<int>(std::floor(t * total + 1e-4f)), total - 1) % count;
  if (index == current_) return;  // only a change of frame costs anything
  current_ = index;
  show(animation_.frames[index]);
}

void Animate::stop() {
  if (animation_.restoreOriginalFrame && target_ && !original_.empty()) show(original_);
  ActionInterval::stop();
}

}  // namespace engine::ui
