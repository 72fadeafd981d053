#pragma once
// The effects of server replies in the game: the clock, the end of a session logged in
// elsewhere (back to authorisation) and the development switch of the debug toasts.
#include <string_view>

#include "src/app/network/ReplyEffects.h"

namespace app {

// Development-build store key of the debug toasts' switch.
inline constexpr std::string_view kShowDebugToastKey = "kIsShowDebugToast";

class GameReplyEffects final : public ReplyEffects {
 public:
  void syncTime(double serverTime) override;
  void endSession() override;
  bool debugToastEnabled() override;
};

}  // namespace app
