#pragma once
// The endgame level's result: after a pass it offers the level's red packet for a video; after
// a loss it offers a restart by video and, from the fifth video on, the next level.
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "src/app/views/alert/SettleAlertLayer.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kSettleWinFPLayout = "ccs/app/alert/layer_settle_win_fp";
inline constexpr const char* kSettleLoseFPLayout = "ccs/app/alert/layer_settle_lose_fp";

class SettleFPAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr int kNextAfterVideos = 5;
  static constexpr const char* kOfferNotice = "观看视频，可获得红包奖励";
  static constexpr const char* kPassedNotice = "恭喜通关!";

  // {result (-1 lost), status (2: the red packet was taken), gqIdx, reason, videoCount, gameMode}.
  explicit SettleFPAlertLayer(const json& record);
  ~SettleFPAlertLayer() override;
  const char* getClassName() const override { return "SettleFPAlertLayer"; }

  // 111 for a lost level, 110 for a passed one whose packet waits, none otherwise.
  static std::optional<int> positionFor(const json& record);

  engine::Node* getLayout() const { return layout_.get(); }
  std::optional<int> getPosition() const { return position_; }
  bool isLost() const { return lost_; }
  bool isAnimating() const { return animating_; }

  void reloadView();
  void showRedPackAnimate(bool on);
  void showAlreadyGotAnimate();

  void closeOnClicked();
  void exitOnClicked();
  void restartOnClicked();
  void nextGqOnClicked();
  void videoOnClicked();

  void handleAdClosed(const json& msg);
  void handleAdShowed(const json& msg);
  void handleReward(const json& msg);

 protected:
  void registerMessages() override;

 private:
  void clicked(const char* label);
  FinalPhaseTarget* target() const;

  json record_;
  bool lost_ = false;
  int status_ = 0;
  std::optional<int> position_;
  bool animating_ = false;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnVideo_ = nullptr;
  engine::ui::Button* btnNext_ = nullptr;
  engine::ui::Text* labAmount_ = nullptr;
  engine::ui::Text* labNotice_ = nullptr;
  engine::Node* imgGot_ = nullptr;
  engine::Node* imgRed_ = nullptr;
  engine::Node* imgLight_ = nullptr;
  engine::Node* imgAmount_ = nullptr;
  engine::Node* panelRed_ = nullptr;
};

}  // namespace app::views
