#pragma once
// The daily sign-in dialog. Its wheel of ten sectors is drawn once a day behind a rewarded
// video: the server picks the sector and credits it, the pointer turns there with the wheels'
// fixed spin and the amount pop-up opens. While the seven-day activity runs, the lower half
// shows a bar of sign-in days, three reward levels claimed by a video each and the activity's
// count-down; when the activity is over the panel shrinks to the wheel.
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "src/app/uikit/reward/VideoGate.h"
#include "src/app/uikit/reward/WheelSpin.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kSignAlertLayout = "ccs/app/alert/layer_sign_alert";

class SignAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr int kSectorCount = 10;
  static constexpr int kLevelCount = 3;
  static constexpr int kMaxOffset = 10;
  static constexpr float kShrunkPanelHeight = 680;
  static constexpr float kShrunkImageHeight = 580;
  static constexpr int kPulseTag = 0x5161;
  static constexpr const char* kSpinKey = "sign.spin";
  static constexpr const char* kDrawnToast = "今天已经签到，请明天再来^_^";
  enum DrawStatus { kReady = 0, kDrawing = 1, kDrawn = 2 };

  explicit SignAlertLayer(const json& args = nullptr);
  ~SignAlertLayer() override;
  const char* getClassName() const override { return "SignAlertLayer"; }

  // The whole-degree offset drawn for each spin, within ±10; empty restores the default source.
  static void setOffsetSource(std::function<int()> source);
  // Fen divided by 100, rounded down, and "元".
  static std::string wholeYuan(std::int64_t fen);
  // The bar's whole per cent for N sign-in days: 0 for none, full from 7, else where the day's
  // marker stands on the bar (full when it has no marker).
  static int barPercent(std::int64_t days, std::optional<float> markerX, float barWidth);

  int getDrawStatus() const { return drawStatus_; }
  int getVideoState() const { return videoState_; }
  bool isSpinning() const { return spin_.has_value(); }
  const std::optional<uikit::WheelSpin>& getSpin() const { return spin_; }
  bool isShrunk() const { return shrunk_; }
  engine::Node* getPointer() const;
  engine::Node* getLayout() const { return layout_.get(); }
  engine::Node* getSectorLabel(int index) const {
    return index >= 1 && index <= kSectorCount ? sectorLabels_[index - 1] : nullptr;
  }

  void updateView();
  void drawOnClicked();
  void levelOnClicked(int level);
  void close() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

 private:
  struct Level {
    engine::Node* node = nullptr;
    engine::Node* labInfo = nullptr;
    engine::ui::Text* labAmount = nullptr;
    engine::Node* imgReach = nullptr;
    engine::Node* imgYlq = nullptr;
    engine::ui::Button* btnGet = nullptr;
    std::optional<json> row;
    bool reported = false;
  };

  void setDrawStatus(int status);
  void setPulse(bool on);
  void lockDraw(bool locked);
  void drawLevel(Level& level);
  void updateBar(std::int64_t days);
  void shrink();
  void drawGiveBack();
  void levelGiveBack();
  void onAdShowed(const json& msg);
  void onAdClosed(const json& msg);
  void onDrawReply(const json& msg);
  void onLevelReply(const json& msg);
  void startSpin(const json& data, const json& row);
  void spinFrame(float dt);
  void finishSpin();

  std::vector<json> rows_;
  int drawStatus_ = kReady;
  int videoState_ = 0;
  bool shrunk_ = false;
  std::optional<uikit::WheelSpin> spin_;
  json spinData_;
  engine::ui::Button* pressedLevel_ = nullptr;
  uikit::VideoGate drawGate_;
  uikit::VideoGate levelGate_;

  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnClose_ = nullptr;
  engine::ui::Button* btnDraw_ = nullptr;
  engine::ui::ImageView* imgStatus_ = nullptr;
  engine::Node* imgMf_ = nullptr;
  engine::Node* imgDrawing_ = nullptr;
  engine::Node* imgDrawed_ = nullptr;
  engine::ui::Text* labSignInfo_ = nullptr;
  engine::Node* pnlMain_ = nullptr;
  engine::Node* image1_ = nullptr;
  engine::Node* pnlBottom_ = nullptr;
  engine::Node* imgBarBg_ = nullptr;
  engine::ui::LoadingBar* barProgress_ = nullptr;
  std::array<engine::Node*, kSectorCount> sectorLabels_{};
  std::array<Level, kLevelCount> levels_{};
};

}  // namespace app::views
