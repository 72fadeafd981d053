#pragma once
// Ready-made KVButtons: any node as a button that scales while pressed, buttons from images,
// styled title buttons and the standard green one, and one that clicks itself after a countdown.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/base/Types.h"
#include "src/app/uikit/button/KVButton.h"

namespace app {
struct ButtonStyle;
}
namespace engine::ui {
class Button;
class Widget;
}

namespace app::uikit {

// One state of a styled button. Unset entries of the pressed, disabled and selected states take
// the normal state's value; the image never does.
struct ButtonStateStyle {
  std::string image;  // "#frame" or a file; empty: no background for the state
  std::optional<std::string> imageColor;
  std::optional<float> fontSize;
  std::optional<std::string> fontColor;
  std::optional<std::string> shadow;
};

struct ButtonConfig {
  float height = 0;
  float minWidth = 0;
  float minPaddingX = 0;
  ButtonStateStyle normal, on, dis, selected;
  std::optional<float> onScale;
};

// Per-state titles; unset states show the normal one.
struct ButtonTitles {
  std::string normal;
  std::optional<std::string> on, disabled, selected;
};
using ButtonTitle = std::variant<std::string, ButtonTitles>;

struct PushImages {
  std::string normal;
  std::string pressed;   // empty: the normal picture
  std::string disabled;  // empty: the normal picture
};

// The normal state's defaults: white picture tint, 30 pt white text.
inline constexpr float kDefaultButtonFontSize = 30;
inline constexpr std::string_view kDefaultButtonColor = "#ffffff";

std::shared_ptr<KVButton> createScaleButton(std::shared_ptr<engine::Node> node, std::optional<float> pressedScale = {},
                                            std::optional<engine::Size> size = {}, bool swallow = true);
std::shared_ptr<KVButton> createScaleButtonEx(std::shared_ptr<engine::Node> normal, std::shared_ptr<engine::Node> pressed,
                                              std::shared_ptr<engine::Node> disabled,
                                              std::optional<float> pressedScale = {},
                                              std::optional<engine::Size> size = {}, bool swallow = true);
std::shared_ptr<KVButton> createPushButton(const PushImages& images, std::optional<float> pressedScale = {},
                                           std::optional<engine::Size> size = {}, bool swallow = true);

// Without a width the button is the title's width plus the padding on both sides, at least
// `minWidth`.
std::shared_ptr<KVButton> createButtonWithConfig(const ButtonConfig& config, const ButtonTitle& title,
                                                 std::optional<float> width = {}, bool swallow = true);
// The one standard style every type gets: 63 high, at least 164 wide, green.
const ButtonConfig& standardButtonConfig();
std::shared_ptr<KVButton> createButtonWithType(int type, const ButtonTitle& title, std::optional<float> width = {},
                                               bool swallow = true);
// A style of the button table as a config.
ButtonConfig buttonConfigFromStyle(const ButtonStyle& style);

// The title counts "(n)" down each whole second; when the time is over the click listener is
// called once with `fromCountdown` true. Counting runs only while the button is on screen.
std::shared_ptr<KVButton> createAutoButtonWithType(int type, const std::string& title, std::optional<float> width,
                                                   std::optional<float> seconds, bool swallow = true);

// A framework push button of the pictures ("#frame" or a file), turned by `rotation` degrees,
// 1.1 times as large while pressed; a click plays the click sound, then calls `onClick`. A title
// picture, when given, sits at its centre with the same turn.
std::shared_ptr<engine::ui::Button> createImageTitleButton(const PushImages& images, const std::string& titleImage,
                                                           float rotation,
                                                           std::function<void(engine::ui::Widget*)> onClick);

// Put a KVButton where a button of a loaded layout was: same parent, z order, placement,
// name (also entered in the parent's lookup cache) and visibility; the widget is removed.
// The scale variant is made from the widget's own pictures; the other is a standard button.
struct ExchangeScaleOptions {
  std::optional<float> pressedScale;
  std::optional<engine::Size> size;
  bool swallow = true;
  bool noPressed = false;
  bool noDisabled = false;
};
std::shared_ptr<KVButton> exchangeCcsScaleButton(engine::ui::Button& widget, const ExchangeScaleOptions& options = {});
std::shared_ptr<KVButton> exchangeCcsButton(engine::ui::Button& widget, int type, const ButtonTitle& title,
                                            std::optional<float> width = {}, bool swallow = true);

}  // namespace app::uikit
