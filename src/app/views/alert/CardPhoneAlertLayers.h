#pragma once
// The card table's phone dialogs. The phone login takes a ten-digit Indian mobile number, asks
// the login manager for a one-time code by SMS (then counts 180 s down before another may be
// asked for) and logs in with number and code. The binding dialog checks a number and a code
// and sends nothing: there is no binding service.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class EditBox;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kPhoneLoginLayout = "ccs/app/alert/layer_phone_login_alert";
inline constexpr const char* kBindPhoneLayout = "ccs/app/alert/layer_bind_alert";

class PhoneLoginAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr std::string_view kLoadingText = "Login......";
  static constexpr float kLoadingDelay = 0.2f;
  static constexpr float kLoadingTimeout = 3;
  static constexpr float kLoginSceneDelay = 0.2f;
  // Tags of the dialog's own pending steps.
  static constexpr int kRemTimeTag = 0x4c01;
  static constexpr int kLoginSceneTag = 0x4c03;

  explicit PhoneLoginAlertLayer(const json& args = nullptr);
  const char* getClassName() const override { return "PhoneLoginAlertLayer"; }

  void getCodeOnClicked();
  void loginOnClicked();
  void closeOnClicked() { close(); }
  // The checked texts, or nothing after the refusing toast.
  std::optional<std::string> getPhoneNumber();
  std::optional<std::string> getCodeNumber();
  // Writes the time left until `end` (server-corrected seconds) and steps again a second later;
  // at the end the get-code button comes back.
  void updateRemTime(std::int64_t end);
  void showAuthorizeLoading();
  void showLoginScene();
  void showHomeScene(std::string_view toastText);
  void handleResponseGetCode(const json& msg);
  void handleResponseLoginByPhone(const json& msg);

  engine::ui::EditBox* getPhoneBox() const { return phone_.get(); }
  engine::ui::EditBox* getCodeBox() const { return code_.get(); }
  engine::ui::Button* getCodeButton() const { return btnGetCode_; }
  engine::ui::Button* getLoginButton() const { return btnLogin_; }
  engine::ui::Text* getRemTimeLabel() const { return labRemTime_; }

 protected:
  void registerMessages() override;

 private:
  json args_;
  std::shared_ptr<engine::ui::EditBox> phone_;
  std::shared_ptr<engine::ui::EditBox> code_;
  engine::ui::Button* btnGetCode_ = nullptr;
  engine::ui::Button* btnLogin_ = nullptr;
  engine::ui::Text* labRemTime_ = nullptr;
};

class BindPhoneAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  explicit BindPhoneAlertLayer(const json& args = nullptr);
  const char* getClassName() const override { return "BindPhoneAlertLayer"; }

  void getCodeOnClicked();
  void bindOnClicked();
  void closeOnClicked() { close(); }
  void frameNodeDidClickedClose() { close(); }
  std::optional<std::string> getInputPhoneNumber();
  std::optional<std::string> getInputVerificationCode();

  engine::ui::EditBox* getPhoneBox() const { return phone_.get(); }
  engine::ui::EditBox* getCodeBox() const { return code_.get(); }

 protected:
  void registerMessages() override;

 private:
  json args_;
  std::shared_ptr<engine::ui::EditBox> phone_;
  std::shared_ptr<engine::ui::EditBox> code_;
};

}  // namespace app::views
