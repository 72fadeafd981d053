#pragma once
// Reading the properties of a layout node. Every reader answers nothing when the key is absent
// or holds the wrong type, so a creator can fall back to its default; the checker (and so the
// loader, before anything is built) reports wrong types of the keys it knows.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Types.h"
#include "engine/scene/Canvas.h"

namespace engine {

using ordered_json = nlohmann::ordered_json;

// The member `key` of an object, or nullptr.
const ordered_json* layoutMember(const ordered_json& props, std::string_view key);

std::optional<float> readNumber(const ordered_json& props, std::string_view key);
std::optional<int> readInt(const ordered_json& props, std::string_view key);
std::optional<bool> readBool(const ordered_json& props, std::string_view key);
// A view into `props`: valid while the document lives.
std::optional<std::string_view> readString(const ordered_json& props, std::string_view key);
std::optional<Vec2> readVec2(const ordered_json& props, std::string_view key);  // [x, y]
std::optional<Size> readSize(const ordered_json& props, std::string_view key);  // [w, h]
// [r, g, b] or [r, g, b, a], each 0..255; a missing alpha is 255.
std::optional<Color4B> readColor(const ordered_json& props, std::string_view key);
std::optional<TextHAlign> readHAlign(const ordered_json& props, std::string_view key);  // left|center|right
std::optional<TextVAlign> readVAlign(const ordered_json& props, std::string_view key);  // top|center|bottom

// The value shapes a property may have.
enum class PropType { Number, Int, Bool, String, Vec2, NumberOrVec2, Color, HAlign, VAlign, Array, Object };

bool matchesPropType(const ordered_json& value, PropType type);
const char* propTypeName(PropType type);
// The shape of a key the format knows: the common and built-in keys, every key ending in
// "Frame" (a string), and what widgets registered. Unknown keys are nothing (and are allowed).
std::optional<PropType> knownPropType(std::string_view key);
// Lets a widget library have its own keys checked. A key keeps its first registration.
void registerPropType(std::string key, PropType type);

}  // namespace engine
