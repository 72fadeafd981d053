#pragma once
// The debug panels' on/off switch as the button helpers build it: a 174 x 64 switch whose
// dot is the thumb in both positions over one background frame.
#include <memory>

namespace app::views {
class KVSwitchButton;
}

namespace app::uikit {

inline constexpr float kSwitchWidth = 174;
inline constexpr float kSwitchHeight = 64;
inline constexpr float kSwitchThumbWidth = 114;

std::shared_ptr<views::KVSwitchButton> createSwitchButton();

}  // namespace app::uikit
