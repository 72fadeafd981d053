#pragma once
// The match screen's controller: the back key opens the main layer's panel of further buttons,
// and the reward pop-ups.
#include <functional>

#include "src/app/controllers/ControllerBase.h"
#include "src/app/views/match/MatchMoreButtons.h"

namespace app {

// The game manager's end of a match (finishGame); empty: nothing to finish.
std::function<void()>& matchFinishGameHook();

class MatchController : public ControllerBase {
 public:
  static constexpr std::string_view kCannotLeave = "无法退出";

  explicit MatchController(const mvc::ViewArgs& params = nullptr);
  const char* getClassName() const override { return "MatchController"; }

  void handleGainAmountReward(const json& event);
  void backOnClicked() override;

  // Public because ControllerBase::create runs it on the derived type.
  void init(mvc::ViewArgs params) override;

 protected:
  void initSceneRootLayer() override;
  void initEventListener() override;
};

}  // namespace app
