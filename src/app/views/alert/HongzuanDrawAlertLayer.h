#pragma once
// The lucky wheel: eight sectors, each worth a cash amount, spun by a rewarded video. The server
// picks the sector and credits it; the dialog turns the pointer there with the wheels' fixed
// spin, ticking as it goes, and then opens the amount pop-up. Spins are limited by a remaining
// count, a cool-down, one spin given back when the count is spent, and the activity's end, all
// shown as live count-downs. The pointer's rest is kept across runs.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "src/app/uikit/reward/VideoGate.h"
#include "src/app/uikit/reward/WheelSpin.h"
#include "src/app/views/alert/RedRoundView.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kHongzuanDrawLayout = "ccs/app/alert/layer_hongzuan_draw_alert";

class HongzuanDrawAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr int kSectorCount = 8;
  static constexpr double kSectorAngles[kSectorCount] = {135, 45, 180, 0, 225, 315, 90, 270};
  static constexpr double kMaxOffset = 17.5;  // half a sector less 5 degrees on each side
  static constexpr const char* kLastAngleKey = "kRDLastDrawAngle";
  static constexpr int kPulseTag = 0x5A11;
  static constexpr const char* kSpinKey = "draw.spin";
  using State = RedRoundState;

  explicit HongzuanDrawAlertLayer(const json& args = nullptr);
  ~HongzuanDrawAlertLayer() override;
  const char* getClassName() const override { return "HongzuanDrawAlertLayer"; }

  // The offset drawn for each spin, within ±17.5; empty restores the default source.
  static void setOffsetSource(std::function<double()> source);
  // The amount of a sector (1 to 8) in the player's wheel rows; 0 without a row.
  static std::int64_t sectorAmount(int index);

  State getState() const { return state_; }
  int getVideoState() const { return videoState_; }
  bool isSpinning() const { return spin_.has_value(); }
  const std::optional<uikit::WheelSpin>& getSpin() const { return spin_; }
  engine::Node* getPointer() const;
  engine::Node* getLayout() const { return layout_.get(); }
  // The bold amount label of a sector (1 to 8), or null.
  engine::Node* getSectorLabel(int index) const {
    return index >= 1 && index <= kSectorCount ? sectorLabels_[index - 1] : nullptr;
  }

  void updateView();
  void drawOnClicked();
  void close() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

 private:
  json drawData() const;
  void stopCountdowns();
  void setPulse(bool on);
  void setControls(bool on);
  void giveBack();
  void onAdShowed(const json& msg);
  void onAdClosed(const json& msg);
  void onReward(const json& msg);
  void startSpin(const json& data);
  void spinFrame(float dt);
  void finishSpin();

  State state_ = State::Ended;
  int videoState_ = 0;
  bool readyReported_ = false;
  uikit::VideoGate gate_;
  std::optional<uikit::WheelSpin> spin_;
  json spinData_;

  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnClose_ = nullptr;
  engine::ui::Button* btnDraw_ = nullptr;
  engine::ui::Button* btnVideo_ = nullptr;
  engine::Node* nodeVideo_ = nullptr;
  engine::ui::ImageView* imgStatus_ = nullptr;
  engine::Node* labRemCount_ = nullptr;
  engine::Node* labCoolTime_ = nullptr;
  engine::Node* labRemTime_ = nullptr;
  std::array<engine::Node*, kSectorCount> sectorLabels_{};
};

}  // namespace app::views
