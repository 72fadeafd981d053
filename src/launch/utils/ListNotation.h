#pragma once
// The literal-table notation of the hot-update file lists: "return {...}" or
// "local name = {...} return name". The text is read as data by a small parser of its own; it is
// never handed to an interpreter.
//
// A table reads as a JSON array when all its fields are positional (an empty table too), as an
// object when all are named, and as an object with the positions as decimal keys ("1", "2", ...)
// when it mixes both; a name never begins with a digit, so such keys cannot clash.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace launch {

using ListValue = nlohmann::ordered_json;

// Deeper nesting than this makes a text unreadable (the lists nest three deep).
inline constexpr int kListNotationMaxDepth = 32;

// The table of the text, or none when the text does not follow the notation.
std::optional<ListValue> parseListNotation(std::string_view text);

// The list writer: "local " N " = ", the table, a line feed and "return " N. Strings and tables
// are written, numbers and booleans left out. A field the notation cannot carry (a string with a
// double quote, backslash or line break; a key that is not a name) is left out too, so the text
// always reads back.
std::string writeListNotation(const ListValue& table, std::string_view name);

// True for a name of the notation: letters, digits and underscores, not beginning with a digit,
// and not one of its words ("return", "local", "true", "false").
bool isListName(std::string_view name);

}  // namespace launch
