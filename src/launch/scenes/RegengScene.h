#pragma once
// The hot-update screen: the bar follows the download, and the scene ends 0.5 s after the
// update is complete. Where the download stops (a failure, a pause, a large download waiting off
// WiFi), the hot-update alert says so and offers the way on its buttons give.
#include <memory>

#include "src/launch/scenes/LaunchScene.h"

namespace launch {

class RegengAlertMediator;

class RegengScene : public LaunchScene {
 public:
  static constexpr float kEndSeconds = 0.5f;
  static constexpr float kBarSeconds = 0.5f;
  static constexpr std::string_view kLayout = "ccs/launch/regeng/scene_regeng";
  static constexpr std::string_view kAlertLayout = "ccs/launch/regeng/node_regeng_alert";

  static std::shared_ptr<RegengScene> create(EndCall endCall);
  ~RegengScene() override;
  const char* getClassName() const override { return "RegengScene"; }

  // The alert's layout, or null.
  static std::shared_ptr<engine::Node> newAlertNode();
  void statusChange(int status);
  RegengAlertMediator* getAlert() const { return alert_.get(); }
  engine::Node* getAlertNode() const;
  // Development aid: the hot-update panel and a "跳过" button that ends the scene at once.
  void addTestUI();
  // The alert's buttons by the title they show.
  void onAlertButton(int button);

 protected:
  explicit RegengScene(EndCall endCall);
  void onEntry() override;

 private:
  void buildAlert();
  void showAlertFor(int status);

  std::shared_ptr<RegengAlertMediator> alert_;
  engine::WeakRef<engine::Node> alertNode_;
  bool ending_ = false;
};

}  // namespace launch
