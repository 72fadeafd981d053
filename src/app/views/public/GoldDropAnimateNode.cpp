/*
 * Reads the drop's settings leniently, then on first entering gives each coin its own sequence of
 * a fall and shrinking bounces. Every sequence ends in coinLanded, which counts the running coins
 * down and reports once when none is left.
 */
#include "src/app/views/public/GoldDropAnimateNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/RandomEx.h"

namespace app::views {

namespace {

using json = nlohmann::ordered_json;

// A number, or the text of one as typed ("1.5"); 0 for anything else, never inf or nan.
double numberOf(const json& args, const char* key) {
  if (!args.is_object()) return 0;
  const auto it = args.find(key);
  if (it == args.end()) return 0;
  double value = 0;
  if (it->is_number()) {
    value = it->get<double>();
  } else if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Text left over after the number rejects the whole value: "1.5s" has already stored 1.5 here
    // and is put back to 0.
    if (ec != std::errc() || ptr != end) value = 0;
  }
  // from_chars also accepts "inf" and "nan", which are turned into 0 here.
  return std::isfinite(value) ? value : 0;
}

engine::Size sizeOf(const json& args) {
  const json* size = args.is_object() && args.contains("size") ? &args["size"] : nullptr;
  if (!size || !size->is_object()) return {};
  const auto w = numberOf(*size, "width"), h = numberOf(*size, "height");
  return {static_cast<float>(std::max(w, 0.0)), static_cast<float>(std::max(h, 0.0))};
}

}  // namespace

GoldDropAnimateNode::GoldDropAnimateNode(const mvc::ViewArgs& args) {
  setContentSize(sizeOf(args));
  // Clamping before the cast matters, since converting a double outside the range of int is
  // undefined. A count of 2.9 drops 2 coins.
  count_ = static_cast<int>(std::clamp(numberOf(args, "count"), 0.0, static_cast<double>(kMaxCount)));
  const double a = std::max(numberOf(args, "minTotalTime"), 0.0), b = std::max(numberOf(args, "maxTotalTime"), 0.0);
  minTime_ = static_cast<float>(std::min(a, b));
  maxTime_ = static_cast<float>(std::max(a, b));
  decay_ = static_cast<float>(std::clamp(numberOf(args, "shuaijian"), 0.0, 0.95));
}

void GoldDropAnimateNode::onEnter() {
  NodeBase::onEnter();
  // A node can enter more than once; the coins are dropped only the first time.
  if (started_) return;
  started_ = true;
  for (int i = 0; i < count_; ++i) dropCoin();
  // Nothing to drop: finished at the next frame, never inside onEnter.
  if (count_ == 0) runAction(engine::CallFunc::create([this] { coinLanded(); }));
}

void GoldDropAnimateNode::dropCoin() {
  auto coin = engine::Sprite::create(kCoinFrame);
  const engine::Size area = getContentSize();
  const engine::Size own = coin->getContentSize();
  const float half = own.width / 2;
  const float x = area.width > own.width
                      ? static_cast<float>(ex::randomInt(static_cast<std::int64_t>(half),
                                                         static_cast<std::int64_t>(area.width - half)))
                      : area.width / 2;
  const float ground = own.height / 2;
  // The coin's centre starts half a coin above the area and rests half a coin above its bottom, so
  // the drop equals the area's height.
  const float top = area.height + own.height / 2;
  coin->setPosition(x, top);
  addChild(coin);

  // The run's time, drawn in thousandths between the two limits.
  const float total = minTime_ + (maxTime_ - minTime_) * static_cast<float>(ex::randomInt(0, 1000)) / 1000;
  // Under gravity a drop of height h takes a time in proportion to sqrt(h): the fall, then each
  // bounce up and down again.
  std::vector<float> bounces;
  for (float h = (top - ground) * decay_; h >= kMinBounce && static_cast<int>(bounces.size()) < kMaxBounces; h *= decay_)
    bounces.push_back(h);
  float units = std::sqrt(top - ground);
  for (float h : bounces) units += 2 * std::sqrt(h);
  // For height 400 and decay 0.25 the bounces are 100, 25 and 6.25; the next, 1.5625, is under
  // kMinBounce. The units are 20 + 2 * (10 + 5 + 2.5) = 55, so a total of 5.5 s gives 0.1 s per
  // unit and a fall of 2 s. An area without height has 0 units and must not divide.
  const float perUnit = units > 0 ? total / units : 0;

  std::vector<std::shared_ptr<engine::FiniteTimeAction>> steps;
  // EaseIn speeds the coin up towards the ground; EaseOut below slows it towards the top of a
  // bounce.
  steps.push_back(engine::EaseIn::create(engine::MoveTo::create(perUnit * std::sqrt(top - ground), {x, ground}), 2));
  for (float h : bounces) {
    const float t = perUnit * std::sqrt(h);
    steps.push_back(engine::EaseOut::create(engine::MoveTo::create(t, {x, ground + h}), 2));
    steps.push_back(engine::EaseIn::create(engine::MoveTo::create(t, {x, ground}), 2));
  }
  steps.push_back(engine::CallFunc::create([this] { coinLanded(); }));
  ++running_;
  coin->runAction(engine::Sequence::create(steps));
}

void GoldDropAnimateNode::coinLanded() {
  // With no coins the counter is already 0 and must not go negative, yet the call still has to
  // reach the finish.
  if (running_ > 0) --running_;
  if (running_ > 0 || finished_) return;
  // Set before the callback, which comes last because it may remove this node.
  finished_ = true;
  if (callback_) callback_(*this);
}

}  // namespace app::views
