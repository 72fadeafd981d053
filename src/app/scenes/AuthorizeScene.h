#pragma once
// The first scene: authorisation through the partner platform. It asks the host once on entry
// and waits as long as the host takes; the retry and customer-service buttons appear 3 s after
// an attempt (or at once on a failure). A host answer of login type 3 is checked with the SDK
// server first; any other successful answer goes straight to the login scene as login type 0.
#include <memory>
#include <string_view>

#include "src/app/scenes/SceneBase.h"

namespace engine::ui {
class Widget;
}

namespace app {

namespace views {
class LoadingBackgroundMediator;
}

class AuthorizeScene : public SceneBase {
 public:
  static constexpr std::string_view kLayout = "ccs/app/authorize/scene_authorize";
  // The bar's frames; the shared frames come with every controller.
  static constexpr std::string_view kLayoutSheet = "texture/launch.plist";
  static constexpr float kButtonDelay = 3;
  static constexpr int kAuthorizeType = 1;  // the partner platform
  static constexpr int kSdkLoginType = 3;
  static constexpr std::string_view kTipAuthorizing = "登录授权中……";
  static constexpr std::string_view kTipVerifying = "授权验签中……";
  static constexpr std::string_view kTipSuccess = "授权成功";
  static constexpr std::string_view kLoginTypeKey = "loginType";

  explicit AuthorizeScene(const json& params = nullptr);
  ~AuthorizeScene() override;
  const char* getClassName() const override { return "AuthorizeScene"; }

  const json& getMode() const { return mode_; }
  AuthorizeScene* setMode(json mode);

  // One authorisation attempt (also the retry button).
  void reLoginOnClicked();
  void callOnClicked();
  // Enters the login scene, once per scene.
  void showLoginScene();
  void showAuthorizeLoading();
  void handleSdkAuthFinished(const json& event);
  void handleResponseSdkAuthLogin(const json& event);

  bool isLoginSuccess() const { return loginSuccess_; }
  engine::ui::Widget* getReloginButton() const;
  engine::ui::Widget* getCallButton() const;
  views::LoadingBackgroundMediator* getLoadingBackground() const { return bg_.get(); }

  void onEnterTransitionDidFinish() override;

 protected:
  void init(const json& params) override;
  void registerMessages() override;

 private:
  void showButtons();
  void setTips(std::string_view text);

  json mode_;
  std::unique_ptr<views::LoadingBackgroundMediator> bg_;
  engine::WeakRef<engine::Node> btnRelogin_;
  engine::WeakRef<engine::Node> btnCall_;
  bool loginSuccess_ = false;
};

}  // namespace app
