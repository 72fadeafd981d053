#pragma once
// The bubble of one toast: a line of text on a stretchable background, which fades out after a
// stay. Its owner (the toast root layer) removes it in the moveOut callback.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
namespace ui {
class Scale9Sprite;
}
}  // namespace engine

namespace app::views {

struct ToastStyle {
  std::optional<float> fontSize;
  std::optional<std::string> fontName;
  std::optional<engine::Color3B> fontColor;
};

class ToastNode : public engine::Node {
 public:
  static constexpr float kMarginX = 68;
  static constexpr float kMarginY = 22;
  static constexpr float kFontSize = 24;
  static constexpr float kStaySeconds = 3;
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr const char* kBackgroundFrame = "#img_toast_bg.png";

  // Null (with an error logged) for an absent text.
  static std::shared_ptr<ToastNode> create(const std::optional<std::string>& text, const ToastStyle& style = {});
  ToastNode(const std::string& text, const ToastStyle& style);
  const char* getClassName() const override { return "ToastNode"; }

  using Done = std::function<void(ToastNode&)>;
  // Text and background wait, then fade; `done` comes when the text has faded.
  void moveOut(Done done, float stay = kStaySeconds, float fade = kFadeSeconds);

  engine::Label* getMsgLabel() const { return msgLabel_.get(); }
  engine::ui::Scale9Sprite* getToastBG() const { return toastBG_.get(); }

 private:
  std::shared_ptr<engine::Label> msgLabel_;
  std::shared_ptr<engine::ui::Scale9Sprite> toastBG_;
};

}  // namespace app::views
