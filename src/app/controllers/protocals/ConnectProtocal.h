#pragma once
// The scene controller's reconnect policy. The controller hands it the connection events of the
// bus; it decides whether the current screen reconnects by itself, starts the attempt through the
// login manager (which keeps the attempt counts and the 15 s timer), shows the connecting cover
// and, when it gives up, the network-error alert with the reason. It keeps no state of its own
// and always acts on the application's current controller (its own when there is none).
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

namespace views {
class SceneController;
}

class ConnectProtocal {
 public:
  using json = nlohmann::ordered_json;

  static constexpr float kConnectingSeconds = 15;
  // Attempts allowed after an unasked close or a change of network.
  static constexpr int kAllowedAttempts = 2;
  static constexpr std::string_view kConnectingText = "正在连接服务器...";
  static constexpr std::string_view kConnectSuccessfulToast = "链接成功";
  static constexpr std::string_view kNoNetworkToast = "当前未连接网络或网络异常";
  static constexpr std::string_view kNoNetworkSingleToast = "当前未连接网络或网络异常，可先去单机挑战一下哦";

  // Reasons handed to the network-error alert.
  static constexpr std::string_view kReasonNoNetwork = "检测网络错误";
  static constexpr std::string_view kReasonSceneNoAuto = "场景不自动重连";
  static constexpr std::string_view kReasonConnectFailed = "长连接失败";
  static constexpr std::string_view kReasonReconnectFailed = "长连接重连失败";
  static constexpr std::string_view kReasonHttpFailed = "http请求失败";
  static constexpr std::string_view kReasonTimeout = "重新连接超时";

  explicit ConnectProtocal(views::SceneController& target) : target_(target) {}
  ConnectProtocal(const ConnectProtocal&) = delete;
  ConnectProtocal& operator=(const ConnectProtocal&) = delete;

  bool getIsLogin() const;
  // False, after the failure alert, when the network poll reads no network.
  bool checkConnectStatus();
  // A manual new login on the open connection; the cover shows while it is under way.
  void connectAgain();
  void autoConnectAgain();
  // A tap that needs the server while the player is not logged in (after the network-error
  // alert's "单机游戏", say): the toast names the lost connection and one attempt starts, with
  // a new allowance as after a change of network. True when logged in.
  bool checkServerConnection();

  // ---- connection events ----
  void socketClosed(const json& event);
  void socketConnectFailed(const json& event);
  void socketReconnectFailed();
  // A "Reconnect" reply of 200: the cover hides, the network-error alert goes and the heartbeat
  // starts again.
  void socketReconnectSucceeded();
  void httpRequestFailed(const json& event);
  void reconnectTimeout();
  void networkStatusChanged(int status);

  // ---- what the screen shows ----
  // The connecting cover; at its time-out the failure "重新连接超时".
  void showConnecting(float seconds = kConnectingSeconds);
  void showConnectSuccessful();
  // Resets the attempts, hides the cover and asks for the network-error alert.
  void showConnectFailed(std::string_view reason);
  void showConnectFailedToast();

  views::SceneController& getTarget() const { return target_; }

 private:
  // The application's current controller, else this component's own.
  views::SceneController& current() const;
  void hideLoading() const;

  views::SceneController& target_;
};

}  // namespace app
