#pragma once
// The lobby's controller: the partner platform's "role_play" report once per process, the chain
// of start alerts (the registration red packet, offered once per run and only while no alert
// is open) and the reward pop-ups.
#include <functional>
#include <optional>

#include "src/app/controllers/ControllerBase.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"

namespace app {

// What the lobby asks of the user and game managers. Empty members fall back to the defaults
// noted; tests and the real managers install theirs.
struct LobbyServices {
  // 0 while the new-player red packet is unclaimed; default 1 (nothing to offer).
  std::function<int()> getNewRecvRdFlag;
  // Whether the registration packet was offered in this run; default: a flag of the process.
  std::function<bool()> getRegisterRwFlag;
  std::function<void(bool)> setRegisterRwFlag;
  // The lobby-entry time of the game manager; default: a value of the process.
  std::function<std::optional<long long>()> getEnterHomeTime;
  std::function<void(std::optional<long long>)> setEnterHomeTime;
};
LobbyServices& lobbyServices();
// Back to the defaults, with the process flags cleared (tests).
void resetLobbyServices();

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
