#pragma once
// The forced after-match red packet: the daily match task's packet for a rewarded video. Before
// the reward there is no way out but the give-up button, which appears faintly after 5 s (at
// once, and fully, after a video tap). Only the reward asked for by this dialog's own rewarded
// video reveals the amount, and the video button stays off until that reply.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kRoundForceLayout = "ccs/app/alert/layer_froce_roundhb";

class GotRoundRdAlert : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr float kGiveUpDelay = 5;
  static constexpr float kGiveUpFade = 0.3f;
  static constexpr std::uint8_t kGiveUpFaintOpacity = 41;  // 16 % of 255
  static constexpr int kTaskGroup = 3;                     // the daily match task

  // {jump_act}: "open_next_round", "back_to_main", or anything else for no jump.
  explicit GotRoundRdAlert(const json& params);
  ~GotRoundRdAlert() override;
  const char* getClassName() const override { return "GotRoundRdAlert"; }

  engine::Node* getLayout() const { return layout_.get(); }
  const std::string& getCloseJump() const { return m_close_jump; }
  bool isAwaitingReward() const { return awaitingReward_; }
  bool isRevealed() const { return revealed_; }

  void videoOnClicked();
  void close() override;

  void handleAdClosed(const json& msg);
  void handleAdShowed(const json& msg);
  void handleRecvTaskRw(const json& msg);

 protected:
  void registerMessages() override;

 private:
  std::string m_close_jump;
  bool awaitingReward_ = false;
  bool videoPending_ = false;
  bool revealed_ = false;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnVideo_ = nullptr;
  engine::ui::Button* btnSure_ = nullptr;
  engine::ui::Button* btnGiveUp_ = nullptr;
  engine::Node* nodeCover_ = nullptr;
  engine::ui::Text* labAmount_ = nullptr;
  engine::ui::ImageView* iconTitle_ = nullptr;
};

}  // namespace app::views
