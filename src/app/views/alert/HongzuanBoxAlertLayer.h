#pragma once
// The timed red-packet box: opened by a rewarded video, limited by a remaining count, a
// cool-down after each opening, one opening given back when the count is spent, and the
// activity's end, all shown as live count-downs. The amount itself is shown by the amount
// pop-up, which the lobby's controller opens on the reward reply.
#include <memory>

#include <nlohmann/json.hpp>

#include "src/app/uikit/reward/VideoGate.h"
#include "src/app/views/alert/RedRoundView.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
}

namespace app::views {

inline constexpr const char* kHongzuanBoxLayout = "ccs/app/alert/layer_hongzuan_box";

class HongzuanBoxAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr std::int64_t kMinTopPrize = 500;  // fen
  using State = RedRoundState;

  // The record it is given is not read: the box state is the red-packet manager's.
  explicit HongzuanBoxAlertLayer(const json& args = nullptr);
  ~HongzuanBoxAlertLayer() override;
  const char* getClassName() const override { return "HongzuanBoxAlertLayer"; }

  // The manager's box record, or the stand-in of a player without one.
  static json boxData();
  State getState() const { return state_; }
  engine::Node* getLayout() const { return layout_.get(); }
  // The bold label of the top prize.
  engine::Node* getMaxCountLabel() const { return labMaxCount_; }

  void updateView();
  void videoOnClicked();
  void close() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

 private:
  void stopCountdowns();
  void onAdShowed(const json& msg);
  void onAdClosed(const json& msg);

  State state_ = State::Ended;
  bool readyReported_ = false;
  uikit::VideoGate gate_;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnClose_ = nullptr;
  engine::ui::Button* btnVideo_ = nullptr;
  engine::Node* nodeVideo_ = nullptr;
  engine::Node* labMaxCount_ = nullptr;
  engine::Node* labRemCount_ = nullptr;
  engine::Node* labCoolTime_ = nullptr;
  engine::Node* labRemTime_ = nullptr;
};

}  // namespace app::views
