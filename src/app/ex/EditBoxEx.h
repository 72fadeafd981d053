#pragma once
// The engine's edit box made from one record of settings, reporting its events to one callback.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/EditBox.h"

namespace app::ex {

// "began", "changed" (after every change of the text), "return" and "ended".
struct EditBoxEventRecord {
  std::string_view name;
  engine::ui::EditBox* target = nullptr;
};
std::string_view editBoxEventName(engine::ui::EditBoxEvent event);

struct EditBoxParams {
  engine::Size size;
  // Nine-patch frames ("#name") or files; unset leaves that look empty.
  std::optional<std::string> bg, pressedBg, disabledBg;
  std::optional<std::string> placeHolder;
  std::optional<engine::Color3B> placeHolderFontColor;
  std::optional<float> placeHolderFontSize;
  std::string placeHolderFontName = engine::ui::EditBox::kDefaultFont;
  std::optional<std::string> text;
  std::optional<engine::Color3B> textColor;
  std::optional<float> fontSize;
  std::string fontName = engine::ui::EditBox::kDefaultFont;
  bool isPassword = false;  // wins over inputFlag
  std::optional<engine::ui::EditBoxInputFlag> inputFlag;
  std::optional<int> maxLength;
  std::optional<engine::ui::EditBoxInputMode> inputMode;
  std::optional<engine::ui::EditBoxReturnType> returnType;
  std::function<void(const EditBoxEventRecord&)> callback;
};

// The input limits are applied before the text, so the first text obeys them as typing would.
std::shared_ptr<engine::ui::EditBox> newEditbox(const EditBoxParams& params);

}  // namespace app::ex
