/*
 * Turns touches along a bar into a whole number from 0 to a maximum and shows it by ball position
 * and a clipped progress picture. Touch handlers go through percentFromWorld(), which stores the
 * value with setPercent() and then reports it; calling setPercent() directly moves the ball
 * without an event. Size changes and new pictures lead back to onSizeChanged() or
 * onPressStateChanged(), which lay out the sprites and choose the visible ball.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Canvas.h"
#include "engine/scene/Touch.h"
#include "engine/ui/LoadingBar.h"

namespace engine::ui {

Slider::Slider()
    : bar_(Scale9Sprite::createPlain()),
      progress_(Scale9Sprite::createPlain()),
      ball_(Scale9Sprite::createPlain()),
      ballPressed_(Scale9Sprite::createPlain()),
      ballDisabled_(Scale9Sprite::createPlain()) {
  ignoreSize_ = true;
  // progress_ is not added as a child: draw() visits it by hand to clip it. Its corner anchor
  // lines it up with the view's origin.
  progress_->setAnchorPoint({0, 0});
  addProtectedChild(bar_, -2);
  addProtectedChild(ball_, 1);
  addProtectedChild(ballPressed_, 1);
  addProtectedChild(ballDisabled_, 1);
  setTouchEnabled(true);
  setAnchorPoint({0.5f, 0.5f});
  onPressStateChanged();
}

std::shared_ptr<Slider> Slider::create(const std::string& bar, const std::string& ball, TextureResType type) {
  auto s = std::make_shared<Slider>();
  s->loadBarTexture(bar, type);
  s->loadSlidBallTextures(ball, {}, {}, type);
  return s;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
  bar_->load(name, type);
  names_[0] = name;
  type_ = type;
  updateSizeFromRenderer();
}

// The new picture is stretched to the current size at once; unlike the bar's, its own size does
// not affect the slider's.
void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
  progress_->load(name, type, false);
  names_[1] = name;
  onSizeChanged();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
  ball_->load(normal, type);
  ballPressed_->load(pressed, type);
  ballDisabled_->load(disabled, type);
  names_[2] = normal;
  names_[3] = pressed;
  names_[4] = disabled;
  onPressStateChanged();
}

// At least 1, since placeBall() and draw() divide by it. Setting the percentage again clamps it to
// the new maximum: 80 of 100 becomes 50 when the maximum drops to 50.
void Slider::setMaxPercent(int max) {
  maxPercent_ = std::max(1, max);
  setPercent(percent_);
}

void Slider::setPercent(int percent) {
  percent_ = std::clamp(percent, 0, maxPercent_);
  placeBall();
}

void Slider::placeBall() {
  Size cs = getContentSize();
  // The float width is multiplied first, so no integer division occurs: width 200 at 30 of 100
  // gives 60.
  float x = cs.width * percent_ / maxPercent_;
  for (auto* b : {ball_.get(), ballPressed_.get(), ballDisabled_.get()}) b->setPosition(x, cs.height / 2);
}

void Slider::onSizeChanged() {
  // ballDisabled_ is the last sprite constructed, so once it is set the other four exist too.
  if (!ballDisabled_) return;
  Size cs = getContentSize();
  bar_->setPosition(cs.width / 2, cs.height / 2);
  bar_->setContentSize(cs);
  progress_->setContentSize(cs);
  placeBall();
}

// Exactly one ball is visible. The pressed or disabled one replaces the normal ball only if it has
// a picture; disabled wins over pressed.
void Slider::onPressStateChanged() {
  if (!ballDisabled_) return;
  bool disabled = !isEnabled() || !isBright();
  bool ownDisabled = disabled && ballDisabled_->hasPicture();
  bool ownPressed = !disabled && isHighlighted() && ballPressed_->hasPicture();
  ball_->setVisible(!ownDisabled && !ownPressed);
  ballPressed_->setVisible(ownPressed);
  ballDisabled_->setVisible(ownDisabled);
}

void Slider::draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) {
  if (!progress_->hasPicture() || percent_ <= 0) return;
  // Not being a child, the progress sprite gets the slider's colour and opacity here on each draw.
  progress_->setColor(getDisplayedColor());
  progress_->setOpacity(displayedOpacity);
  // The clip takes a share of 100 whatever the maximum: 30 of 200 becomes 15. The picture keeps
  // its full width and is revealed, not squeezed.
  canvas.pushClip(world, LoadingBar::visibleRect(getContentSize(), 100.0f * percent_ / maxPercent_,
                                                 LoadingBar::Direction::Left));
  progress_->visit(canvas, world);
  canvas.popClip();
}

void Slider::percentFromWorld(Vec2 world) {
  Size cs = getContentSize();
  if (cs.width <= 0) return;
  float x = convertToNodeSpace(world).x;
  // Off the bar the value sticks at 0 or the maximum. Otherwise it rounds to the nearest step,
  // halves upwards: x = 50 on a width of 200 with maximum 10 is 2.5, so 3.
  int p = static_cast<int>(std::lround(std::clamp(x / cs.width, 0.0f, 1.0f) * maxPercent_));
  // Finger movement within one step reports nothing.
  if (p == percent_) return;
  setPercent(p);
  emit(EventType::PercentChanged);
}

void Slider::emit(EventType type) {
  if (!callback_) return;
  // The listener may release the slider or replace callback_ while it runs, so both are held by
  // local copies. This needs a slider owned by a shared_ptr.
  auto keep = shared_from_this();
  auto cb = callback_;
  cb(this, type);
}

bool Slider::onTouchBegan(const Touch& touch) {
  if (!Widget::onTouchBegan(touch)) return false;
  // Listeners hear SlideBallDown before the PercentChanged that the same touch may cause.
  emit(EventType::SlideBallDown);
  percentFromWorld(touch.getLocation());
  return true;
}

void Slider::onTouchMoved(const Touch& touch) {
  Widget::onTouchMoved(touch);
  setHighlighted(true);  // a drag keeps the ball held, also off the bar
  percentFromWorld(touch.getLocation());
}

void Slider::onTouchEnded(const Touch& touch) {
  Widget::onTouchEnded(touch);
  emit(EventType::SlideBallUp);
}

// The percentage reached by dragging is kept, not put back to its value before the touch.
void Slider::onTouchCancelled(const Touch& touch) {
  Widget::onTouchCancelled(touch);
  emit(EventType::SlideBallCancel);
}

std::shared_ptr<Widget> Slider::createCloneInstance() const { return std::make_shared<Slider>(); }

void Slider::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  const auto* s = dynamic_cast<const Slider*>(&from);
  if (!s) return;
  loadBarTexture(s->names_[0], s->type_);
  loadProgressBarTexture(s->names_[1], s->type_);
  loadSlidBallTextures(s->names_[2], s->names_[3], s->names_[4], s->type_);
  callback_ = s->callback_;
  // The maximum is copied first, or a value such as 150 of 200 would be clamped to the default
  // 100.
  maxPercent_ = s->maxPercent_;
  setPercent(s->percent_);
}

}  // namespace engine::ui
