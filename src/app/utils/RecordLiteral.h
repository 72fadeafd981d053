#pragma once
// Reads the record literals of the online parameter tables as data, never as code:
//   { name = value, ["any text"] = value, ... }   a record
//   { value, value, ... }                        a list
// with texts in double quotes (escapes \" \\ \n \t \r \/), whole and decimal numbers, true and
// false. Items are separated by commas (or semicolons); a trailing separator is allowed. Anything
// else (names as values, calls, operators, comments, mixed records and lists) is refused, as is
// input deeper or longer than the limits.
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

struct RecordLiteralLimits {
  std::size_t maxDepth = 32;
  std::size_t maxLength = 1 << 20;
};

// The value of the whole text (surrounding white space allowed), or none when it does not parse.
// "{}" is an empty record.
std::optional<nlohmann::ordered_json> parseRecordLiteral(std::string_view text,
                                                         RecordLiteralLimits limits = {});

}  // namespace app
