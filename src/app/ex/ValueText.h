#pragma once
// The program's general conversion of values to text (records may be shared or hold
// themselves), and a colour written as text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace app::ex {

// A value as the conversion sees it: none, a truth value, a number, a text or a record. Records
// are shared handles, so one record may sit in several places or inside itself.
struct TextRecord;
using TextRecordPtr = std::shared_ptr<TextRecord>;
using TextValue = std::variant<std::monostate, bool, double, std::string, TextRecordPtr>;
struct TextRecord {
  // Entries in the record's own order.
  std::vector<std::pair<TextValue, TextValue>> entries;
};
TextValue textValueFromJson(const nlohmann::ordered_json& value);
// A record is written as "{", one tab-indented line per entry (["key"] = value,), "}"; a record
// met again is written as the quoted path of its first place ("." for the root). Numbers under
// the key "status" are written as 0x and upper-case hexadecimal.
std::string valueToText(const TextValue& value);
std::string valueToText(const nlohmann::ordered_json& value);

// An opaque colour of the last six characters as hexadecimal red, green, blue.
std::optional<engine::Color3B> convertColor(std::optional<std::string_view> text);

}  // namespace app::ex
