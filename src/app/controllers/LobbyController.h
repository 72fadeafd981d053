#pragma once
// The lobby's controller: the partner platform's "role_play" report once per process, the chain
// of start alerts (the registration red packet, offered once per run and only while no alert
// is open) and the reward pop-ups.
#include <functional>
#include <optional>

#include "src/app/controllers/ControllerBase.h"
#include "src/app/controllers/LobbyProgress.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"

namespace app {


// What a lobby main layer offers the back key.
class LobbyBackKeyHandler {
 public:
  virtual ~LobbyBackKeyHandler() = default;
  virtual void backOnClicked() = 0;
};

class LobbyController : public ControllerBase, public StartAlertChain {
 public:
  static constexpr int kStartStepEnter = 0;
  static constexpr int kStartStepForeground = 6;

  explicit LobbyController(const mvc::ViewArgs& params = nullptr);
  const char* getClassName() const override { return "LobbyController"; }

  // False when an alert is open, true when the registration packet was offered, none otherwise.
  // The step only names the caller.
  std::optional<bool> showStartAlert(int step) override;
  // The guide is dormant in this game.
  void autoShowGuide() {}
  void handleGainAmountReward(const json& event);
  void handleEnterForeground(const json& event) override;
  void backOnClicked() override;

  bool getFirstEnterHomeFlag() const { return firstEnterHomeFlag_; }

  void onEnterTransitionDidFinish() override;

  // Public because ControllerBase::create runs it on the derived type.
  void init(mvc::ViewArgs params) override;

 protected:
  void initSceneRootLayer() override;
  void initEventListener() override;

 private:
  bool firstEnterHomeFlag_ = true;
};

}  // namespace app
