#pragma once
// The login screen's controller: moves the progress bar in three stages (25 % over 0.5 s, 90 %
// over the next 9.5 s, 100 % over 0.6 s after a success), gives the login 10 s, and leads to
// the lobby, into a match the server reports open, or to the alert of the failure. Replies that
// arrive in the first 0.5 s are only recorded; the first stage's end acts on them.
#include <optional>

#include "src/app/controllers/ControllerBase.h"

namespace app {

namespace views {
class LoginSceneRootLayer;
}

class LoginController : public ControllerBase {
 public:
  static constexpr float kFirstStageSeconds = 0.5f;
  static constexpr float kSecondStageSeconds = 9.5f;  // ends at the 10 s time-out
  static constexpr float kLastStageSeconds = 0.6f;
  static constexpr float kSceneSwitchDelay = 0.61f;
  static constexpr int kStatusRunning = 0;
  static constexpr int kCodeOk = 200;
  static constexpr int kCodeRefused = 40;
  static constexpr int kCodeTimeout = -2;
  static constexpr int kCodeHttpFailed = -6;
  static constexpr int kCodeNetworkChanged = -7;

  explicit LoginController(const mvc::ViewArgs& params = nullptr);
  const char* getClassName() const override { return "LoginController"; }

  void didLoginFailed(int code);
  void didLoginSuccessful();
  void handleAuth(const json& event);
  void handleSwitch(const json& event);
  void handleFetchData(const json& event);
  void handleHttpRequestFail(const json& event) override;
  void handleNetworkChange(const json& event) override;
  // The privacy-policy switch reads off in this game, so this is false.
  bool isNeedAgreePrivacyPolicy() const;
  // The login screen ignores the back key.
  void backOnClicked() override {}

  int getLoginStatus() const { return loginStatus_; }
  bool isFirstStageDone() const { return fstPercent_; }
  bool isRefused() const { return refuseLogin_; }
  bool isTimedOut() const { return isTimeout_; }
  bool getNeedRestore() const { return needRestore_; }
  views::LoginSceneRootLayer* getLoginRootLayer() const;

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  // Public because ControllerBase::create runs it on the derived type.
  void init(mvc::ViewArgs params) override;

 protected:
  void initSceneRootLayer() override;
  void initEventListener() override;

 private:
  void firstStageDone();
  void setProgress(float fraction, float seconds);
  void delay(float seconds, std::function<void()> then);

  int loginStatus_ = kStatusRunning;
  bool fstPercent_ = false;
  bool refuseLogin_ = false;
  bool needRestore_ = false;
  bool isTimeout_ = false;
  std::optional<double> loginEnterTime_;  // system clock with fractions
};

}  // namespace app
