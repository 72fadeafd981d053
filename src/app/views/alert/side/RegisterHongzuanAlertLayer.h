#pragma once
// The new player's registration packet: a closed packet that a rewarded video opens, after
// which the credited amount lands with a stamp. Any failure offers the packet again.
#include <memory>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
}  // namespace engine::ui
namespace engine {
class Label;
}

namespace app::views {

inline constexpr const char* kRegisterHongzuanLayout = "ccs/app/alert/layer_hongzuan_register";

class RegisterHongzuanAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr float kPulseTime = 0.2f;
  static constexpr float kPulseScale = 1.1f;
  static constexpr float kAndroidCloseDelay = 3;
  static constexpr std::uint8_t kAndroidCloseOpacity = 26;  // 10 % of 255
  static constexpr float kStampScale = 5;
  static constexpr float kStampTime = 0.3f;

  explicit RegisterHongzuanAlertLayer(const json& params = nullptr);
  ~RegisterHongzuanAlertLayer() override;
  const char* getClassName() const override { return "RegisterHongzuanAlertLayer"; }

  // The title frame the table tag calls for: 20 yuan for "q", "s", "d" and "e", else 10.
  static const char* titleFrameFor(const std::optional<std::string>& tag);

  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::Button* getOpenButton() const { return btnOpen_; }
  engine::Label* getAmountLabel() const { return labRmb_.get(); }
  bool isOpened() const { return opened_; }
  bool isPulsing() const;

  void runOpenAction();
  void openOnClicked();
  void okOnClicked() { close(); }
  void close() override;

  void handleAdClosed(const json& msg);
  void handleAdShowed(const json& msg);
  void handleResponseRecvRegRw(const json& msg);

 protected:
  void registerMessages() override;
  void onExitTransitionDidStart() override;

 private:
  bool opened_ = false;
  bool videoPending_ = false;
  std::shared_ptr<engine::Node> layout_;
  engine::Node* nodeUnopen_ = nullptr;
  engine::Node* nodeOpened_ = nullptr;
  engine::ui::Button* btnOpen_ = nullptr;
  engine::ui::Button* btnClose_ = nullptr;
  engine::ui::ImageView* imgTopRmb_ = nullptr;
  std::shared_ptr<engine::Label> labRmb_;
};

}  // namespace app::views
