#pragma once
// Gold coins falling across an area: each coin drops from above the top at a random place,
// lands on the bottom edge and bounces, every bounce `shuaijian` times the height of the one
// before, all within its own time between `minTotalTime` and `maxTotalTime`. When the last coin
// lies still the callback gets the node (it usually removes it).
//
// Made with {`size`, `count`, `minTotalTime`, `maxTotalTime`, `shuaijian`}; the numbers may be
// numbers or their texts as typed. The coins start falling when the node enters the screen.
#include <functional>
#include <memory>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace app::views {

class GoldDropAnimateNode : public mvc::NodeBase {
 public:
  static constexpr const char* kCoinFrame = "#icon_gold_mid.png";
  static constexpr int kMaxCount = 500;
  static constexpr int kMaxBounces = 6;
  // A bounce lower than this ends the coin's run.
  static constexpr float kMinBounce = 2;
  using Callback = std::function<void(GoldDropAnimateNode& node)>;

  explicit GoldDropAnimateNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "GoldDropAnimateNode"; }
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  void onEnter() override;

  // What was read from the arguments (a number that does not read counts 0; the times are
  // ordered and not negative; the decay lies from 0 to 0.95).
  int getCount() const { return count_; }
  float getMinTotalTime() const { return minTime_; }
  float getMaxTotalTime() const { return maxTime_; }
  float getDecay() const { return decay_; }
  bool isFinished() const { return finished_; }

 private:
  void dropCoin();
  void coinLanded();

  int count_ = 0;
  float minTime_ = 0, maxTime_ = 0, decay_ = 0;
  int running_ = 0;
  bool started_ = false;
  bool finished_ = false;
  Callback callback_;
};

}  // namespace app::views
