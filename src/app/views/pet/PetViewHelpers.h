#pragma once
// Small steps every pet dialog and widget takes: texts and colours of editor labels and of the
// labels put in their place, taps, the stamp pop and the dialogs' sounds and sheet.
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Types.h"

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

namespace app::views::pet {

inline constexpr const char* kPetDialogSheet = "texture/pet_dialogs.plist";

// The frames the pet dialogs draw from, loaded once.
void loadPetDialogSheet();
// A label's text ("" for no label); a Label or a ui::Text.
std::string textOf(const engine::Node* label);
void setText(engine::Node* label, const std::string& text);
void setTextColor(engine::Node* label, engine::Color4B color);
engine::Color4B textColorOf(const engine::Node* label);
// The width the text takes.
float widthOf(engine::Node* node);
// The game's tap (press feedback, click sound, repeat lock) calling `fn`; nothing for no widget.
void onTap(engine::Node* widget, std::function<void()> fn);
void setEnabled(engine::Node* widget, bool on);
bool isEnabled(const engine::Node* widget);
// Scale 5 shrinking to 1 in 0.3 s with an ease-out of rate 0.3.
void runStamp(engine::Node& node);
// "sound/" + name + "." + the audio suffix.
void playSound(std::string_view name);

}  // namespace app::views::pet
