#pragma once
// The effects of server replies in the game: the clock, the end of a session logged in
// elsewhere (back to authorisation) and the development switch of the debug toasts.
#include "src/app/network/ReplyEffects.h"

namespace app {

class GameReplyEffects final : public ReplyEffects {
 public:
  void syncTime(double serverTime) override;
  void endSession() override;
  bool debugToastEnabled() override;
};

}  // namespace app
