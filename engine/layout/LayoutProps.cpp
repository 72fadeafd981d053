/*
 * Turns JSON members into typed optional values and holds the table that says which shape each
 * known key must have. The readers find a member through layoutMember, test its shape and only
 * then convert, so a mismatch gives nullopt instead of an exception. matchesPropType applies the
 * same shape tests for callers that check documents, with knownPropType supplying the shape to
 * test against. Lookups and registerPropType share one static table, so a registration affects
 * only lookups made after it.
 */
#include "engine/layout/LayoutProps.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <unordered_map>

namespace engine {

namespace {

// is_transparent, together with std::equal_to<>, lets the table be searched with a string_view
// without building a std::string for each lookup.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using TypeTable = std::unordered_map<std::string, PropType, StringHash, std::equal_to<>>;

// Built on first call, so a registration that runs during static initialization elsewhere still
// finds the built-in keys in place.
TypeTable& typeTable() {
  static TypeTable table = {
      // Common to every kind.
      {"kind", PropType::String},
      {"name", PropType::String},
      {"tag", PropType::Int},
      {"position", PropType::Vec2},
      {"percentPosition", PropType::Vec2},
      {"anchor", PropType::Vec2},
      {"size", PropType::Vec2},
      {"percentSize", PropType::Vec2},
      {"scale", PropType::NumberOrVec2},
      {"scaleX", PropType::Number},
      {"scaleY", PropType::Number},
      {"rotation", PropType::Number},
      {"visible", PropType::Bool},
      {"opacity", PropType::Number},
      {"color", PropType::Color},
      {"zOrder", PropType::Int},
      {"touchEnabled", PropType::Bool},
      {"clipping", PropType::Bool},
      {"cascadeOpacity", PropType::Bool},
      {"cascadeColor", PropType::Bool},
      {"children", PropType::Array},
      // Images and texts.
      {"frame", PropType::String},
      {"file", PropType::String},
      {"flipX", PropType::Bool},
      {"flipY", PropType::Bool},
      {"text", PropType::String},
      {"font", PropType::String},
      {"fontSize", PropType::Number},
      {"textColor", PropType::Color},
      {"hAlign", PropType::HAlign},
      {"vAlign", PropType::VAlign},
      {"dimensions", PropType::Vec2},
      {"lineHeight", PropType::Number},
      {"bold", PropType::Bool},
      {"outlineColor", PropType::Color},
      {"outlineSize", PropType::Number},
      {"shadow", PropType::Bool},
      {"shadowColor", PropType::Color},
      {"shadowOffset", PropType::Vec2},
  };
  return table;
}

// Exactly two numbers: [1, 2, 3] is refused, not cut short.
bool isPair(const ordered_json& v) {
  return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
}

bool isColor(const ordered_json& v) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  for (const auto& c : v) {
    if (!c.is_number()) return false;
    double d = c.get<double>();
    // Written as a negated range test so that NaN fails too.
    if (!(d >= 0 && d <= 255)) return false;
  }
  return true;
}

uint8_t channel(const ordered_json& v) { return static_cast<uint8_t>(std::lround(v.get<double>())); }

}  // namespace

const ordered_json* layoutMember(const ordered_json& props, std::string_view key) {
  // The result points into `props`, so it must not be used once the document is changed or
  // destroyed.
  if (!props.is_object()) return nullptr;
  auto it = props.find(key);
  return it == props.end() ? nullptr : &*it;
}

std::optional<float> readNumber(const ordered_json& props, std::string_view key) {
  const ordered_json* v = layoutMember(props, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<float>();
}

std::optional<int> readInt(const ordered_json& props, std::string_view key) {
  const ordered_json* v = layoutMember(props, key);
  if (!v || !matchesPropType(*v, PropType::Int)) return std::nullopt;
  // Reading through double serves both spellings that pass the test: 3 and 3.0 give 3, while 3.5
  // was turned away above.
  return static_cast<int>(v->get<double>());
}

std::optional<bool> readBool(const ordered_json& props, std::string_view key) {
  const ordered_json* v = layoutMember(props, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<std::string_view> readString(const ordered_json& props, std::string_view key) {
  const ordered_json* v = layoutMember(props, key);
  if (!v || !v->is_string()) return std::nullopt;
  // get_ref refers to the string stored in the document; a copy made here would leave the returned
  // view dangling.
  return std::string_view(v->get_ref<const std::string&>());
}

std::optional<Vec2> readVec2(const ordered_json& props, std::string_view key) {
  const ordered_json* v = layoutMember(props, key);
  if (!v || !isPair(*v)) return std::nullopt;
  return Vec2((*v)[0].get<float>(), (*v)[1].get<float>());
}

std::optional<Size> readSize(const ordered_json& props, std::string_view key) {
  auto v = readVec2(props, key);
  if (!v) return std::nullopt;
  return Size(v->x, v->y);
}

std::optional<Color4B> readColor(const ordered_json& props, std::string_view key) {
  const ordered_json* v = layoutMember(props, key);
  if (!v || !isColor(*v)) return std::nullopt;
  // [255, 128, 0] has no fourth entry and comes out fully opaque.
  uint8_t a = v->size() == 4 ? channel((*v)[3]) : 255;
  return Color4B(channel((*v)[0]), channel((*v)[1]), channel((*v)[2]), a);
}

// The comparison is exact and case-sensitive, so "Left" gives nothing. matchesPropType lists the
// same words, and the two must be changed together.
std::optional<TextHAlign> readHAlign(const ordered_json& props, std::string_view key) {
  auto s = readString(props, key);
  if (!s) return std::nullopt;
  if (*s == "left") return TextHAlign::Left;
  if (*s == "center") return TextHAlign::Center;
  if (*s == "right") return TextHAlign::Right;
  return std::nullopt;
}

std::optional<TextVAlign> readVAlign(const ordered_json& props, std::string_view key) {
  auto s = readString(props, key);
  if (!s) return std::nullopt;
  if (*s == "top") return TextVAlign::Top;
  if (*s == "center") return TextVAlign::Center;
  if (*s == "bottom") return TextVAlign::Bottom;
  return std::nullopt;
}

bool matchesPropType(const ordered_json& v, PropType type) {
  switch (type) {
    case PropType::Number: return v.is_number();
    // A whole number written as a float counts as an integer. The 2e9 bound on such floats keeps
    // them within a 32-bit int, whose limit is about 2.147e9.
    case PropType::Int:
      if (v.is_number_integer()) return true;
      return v.is_number_float() && std::floor(v.get<double>()) == v.get<double>() &&
             std::fabs(v.get<double>()) < 2e9;
    case PropType::Bool: return v.is_boolean();
    case PropType::String: return v.is_string();
    case PropType::Vec2: return isPair(v);
    case PropType::NumberOrVec2: return v.is_number() || isPair(v);
    case PropType::Color: return isColor(v);
    case PropType::HAlign:
      return v.is_string() && (v == "left" || v == "center" || v == "right");
    case PropType::VAlign:
      return v.is_string() && (v == "top" || v == "center" || v == "bottom");
    case PropType::Array: return v.is_array();
    case PropType::Object: return v.is_object();
  }
  return false;
}

// The phrases are worded to follow "must be" in an error message.
const char* propTypeName(PropType type) {
  switch (type) {
    case PropType::Number: return "a number";
    case PropType::Int: return "an integer";
    case PropType::Bool: return "true or false";
    case PropType::String: return "a string";
    case PropType::Vec2: return "[x, y]";
    case PropType::NumberOrVec2: return "a number or [x, y]";
    case PropType::Color: return "[r, g, b] or [r, g, b, a] in 0..255";
    case PropType::HAlign: return "\"left\", \"center\" or \"right\"";
    case PropType::VAlign: return "\"top\", \"center\" or \"bottom\"";
    case PropType::Array: return "an array";
    case PropType::Object: return "an object";
  }
  return "?";
}

std::optional<PropType> knownPropType(std::string_view key) {
  const TypeTable& table = typeTable();
  // The table comes before the suffix rule, so a key ending in "Frame" can be registered with a
  // shape other than a string.
  if (auto it = table.find(key); it != table.end()) return it->second;
  constexpr std::string_view kFrameSuffix = "Frame";
  // The strict size test asks for something before the suffix: "iconFrame" is a string key,
  // "Frame" alone is unknown.
  if (key.size() > kFrameSuffix.size() && key.ends_with(kFrameSuffix)) return PropType::String;
  return std::nullopt;
}

// emplace leaves an existing entry alone, so the built-in keys cannot be given another shape
// either.
void registerPropType(std::string key, PropType type) { typeTable().emplace(std::move(key), type); }

}  // namespace engine
