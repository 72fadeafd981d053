#pragma once
// Colours, red, green, blue, alpha.
#include "engine/base/Types.h"

namespace app {

inline constexpr engine::Color4B kRedColor{255, 3, 3, 255};
inline constexpr engine::Color4B kGreenColor{0, 255, 0, 255};
inline constexpr engine::Color4B kBlueColor{0, 0, 255, 255};
inline constexpr engine::Color4B kYellowColor{255, 255, 0, 255};
inline constexpr engine::Color4B kOrangeColor{255, 255, 0, 255};  // the same as yellow
inline constexpr engine::Color4B kBlackColor{0, 0, 0, 255};
inline constexpr engine::Color4B kWhiteColor{255, 255, 255, 255};
inline constexpr engine::Color4B kGreyColor{85, 85, 85, 255};
inline constexpr engine::Color4B kNormalColor{255, 255, 255, 255};
inline constexpr engine::Color4B kVipColor{255, 0, 0, 255};
// Default dimmer of modal alerts: seventy per cent of 255 (178.5) as a byte.
inline constexpr engine::Color4B kAlertBgColor{0, 0, 0, 178};

}  // namespace app
