#pragma once
// The waiting screen: shown while the version reply, the server data or the hot-update file list
// is awaited. When nothing more is awaited the bar runs to 100 % and the scene ends. After 10 s
// a confirmation panel offers to ask again (the panel's timer starts over) or to quit.
#include "src/launch/scenes/LaunchScene.h"

namespace launch {

class TransitionScene : public LaunchScene {
 public:
  static constexpr float kConformSeconds = 10.0f;
  static constexpr float kFinishSeconds = 0.2f;
  static constexpr std::string_view kLayout = "ccs/launch/transition/scene_transition";
  // The panel's results: quit, ask again, the panel came up.
  static constexpr int kQuit = -1;
  static constexpr int kRetry = 1;
  static constexpr int kPanelShown = 0;

  static std::shared_ptr<TransitionScene> create(EndCall endCall);
  const char* getClassName() const override { return "TransitionScene"; }

  void checkStatus();
  void doFinishAction();
  void showAuthConform();
  void onRightClicked();
  void onLeftClicked();
  engine::Node* getConformPanel() const { return pnlNetConform_.get(); }
  bool isFinishing() const { return finishing_; }

 protected:
  explicit TransitionScene(EndCall endCall);
  void onEntry() override;

 private:
  void startConformTimer();

  engine::WeakRef<engine::Node> pnlNetConform_;
  bool finishing_ = false;
};

}  // namespace launch
