#pragma once
// What happens when the player closes an alert or presses one of its buttons: the controller's
// alert callbacks land here and act by the alert's id. The routing keeps no state; it acts on the
// alert it is given and on the application's current controller (during a scene change that may
// already be the next scene's).
#include <optional>
#include <string_view>

#include "src/app/Routing.h"

namespace engine {
class Node;
}

namespace app {

class ControllerBase;

namespace views {
class AlertLayerBase;
}

// The lobby's start-alert chain; a controller that offers it implements this.
class StartAlertChain {
 public:
  virtual ~StartAlertChain() = default;
  // False when an alert is open, true when the step offered one, none otherwise.
  virtual std::optional<bool> showStartAlert(int step) = 0;
};

// An id-less alert whose left button confirms a level-up.
class LvupConformHandler {
 public:
  virtual ~LvupConformHandler() = default;
  virtual void onLvupConform() = 0;
};
class LvupLayerCarrier {
 public:
  virtual ~LvupLayerCarrier() = default;
  // Null when the alert carries none.
  virtual LvupConformHandler* getLvupLayer() const = 0;
};

class AlertLayerProtocal {
 public:
  // Steps of the lobby's start-alert chain that closing an alert continues with.
  static constexpr int kChainStepDefault = 20;
  static constexpr int kChainStepGotItems = 23;
  static constexpr int kChainStepRegisterHongzuan = 24;
  static constexpr int kChainStepHongzuan = 25;

  static constexpr std::string_view kOfflineToast = "当前未登录账号,只能进行单机游戏";
  static constexpr int kOfflineFailedCode = 9;
  static constexpr std::string_view kShareTextMissing = "分享内容未设置";
  static constexpr std::string_view kCopyDone = "拷贝成功";
  static constexpr std::string_view kCopyFailed = "拷贝失败";

  explicit AlertLayerProtocal(ControllerBase& target) : target_(target) {}
  virtual ~AlertLayerProtocal() = default;
  AlertLayerProtocal(const AlertLayerProtocal&) = delete;
  AlertLayerProtocal& operator=(const AlertLayerProtocal&) = delete;

  ControllerBase& getTarget() const { return target_; }

  // Closed by its close button, the back key or a tap outside.
  void alertDidClickedClose(views::AlertLayerBase& alert);
  void alertDidClickedLeft(views::AlertLayerBase& alert, engine::Node* button);
  void alertDidClickedRight(views::AlertLayerBase& alert, engine::Node* button);
  // The share alert's right button: copies the alert's text and toasts the outcome.
  static void copyShareText(views::AlertLayerBase& alert);

 protected:
  // Statistics hooks, told first with the alert; they do nothing here.
  virtual void stClose(views::AlertLayerBase& alert) {}
  virtual void stLeft(views::AlertLayerBase& alert) {}
  virtual void stRight(views::AlertLayerBase& alert) {}

 private:
  ControllerBase& target_;
};

}  // namespace app
