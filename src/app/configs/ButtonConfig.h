/*
 * Holds a compile-time table of button looks, one row per style id, and a search that maps an id
 * to its row. The rows view string literals, so pointers and texts taken from the table stay valid
 * for the whole run.
 */
#pragma once
// Button styles for the button builder, and their ids.
#include <array>
#include <string_view>

namespace app {

inline constexpr int kNewGreenButton = 1;
inline constexpr int kNewYellowButton = 3;
inline constexpr int kA2YellowButton = 26;

struct ButtonStyle {
  int id;
  std::string_view name;
  int height;
  int minWidth;
  int minPaddingX;
  std::string_view normalImage;
  std::string_view normalFontColor;
  int normalFontSize;
  std::string_view onImage;
  std::string_view onImageColor;
  float onScale;
  std::string_view disImage;
  std::string_view disFontColor;
};

// Published under this spelling.
inline constexpr auto BottonConfig = std::to_array<ButtonStyle>({
    {kNewGreenButton, "绿色按钮", 88, 188, 20, "#btn_a4_green.png", "#0f3313", 32,
     "#btn_a4_green.png", "#bcbcbc", 1, "#btn_a4_gray.png", "#2b2b2b"},
    {kNewYellowButton, "黄色按钮", 88, 188, 20, "#btn_a4_blue.png", "#592800", 32,
     "#btn_a4_blue.png", "#bcbcbc", 1, "#btn_a4_gray.png", "#2b2b2b"},
    {kA2YellowButton, "a2黄色按钮", 74, 158, 20, "#btn_a2_orange.png", "#592800", 28,
     "#btn_a2_orange.png", "#bcbcbc", 1, "#btn_a2_gray.png", "#2b2b2b"},
});

// The ids have gaps, so they cannot serve as indexes: 3 returns the second row, while 2 matches
// nothing and returns null, which the caller must check.
constexpr const ButtonStyle* findButtonStyle(int id) {
  for (const ButtonStyle& style : BottonConfig) {
    if (style.id == id) return &style;
  }
  return nullptr;
}

}  // namespace app
