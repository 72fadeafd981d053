#pragma once
// How the key/value editors read, show and convert what they edit. A row's kind and conversion
// come from its record: `isBool`, `isNumber`, `isDate`, `isJson` (see TestGameStateLayerBase).
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::views {

using TestValue = nlohmann::ordered_json;

// The text form of a value: texts as they are, an absent value as "nil", anything else as JSON.
std::string testValueText(const std::optional<TestValue>& value);
// The editors' boolean: on only for the text forms "true", "True", "TRUE" and "1".
bool testValueIsOn(const std::optional<TestValue>& value);

// The numeric value of the text; none for a text that is not wholly a number.
std::optional<TestValue> testNumberFromText(std::string_view text);
// Seconds of a date at UTC+8 typed as "%Y-%m-%d %H:%M:%S" or cut after the day, hour or minute;
// none for any other length or a text that is no date.
std::optional<std::int64_t> testDateFromText(std::string_view text);
// The decoded value; none for a text that is not JSON.
std::optional<TestValue> testJsonFromText(std::string_view text);

// What a row shows for its value: a date row shows a number (or a numeric text) as
// "%Y-%m-%d %H:%M" at UTC+8 and any other present value as empty; a JSON row shows a table as
// JSON and any other present value as empty; everything else its text form.
std::string testShownValue(const TestValue& row, const std::optional<TestValue>& value);
// What a finished edit of the row's text does. Only a text that converts is stored, so a half
// typed date or table never replaces the stored one; an emptied number row removes its key.
struct TestEdit {
  bool store = false;
  std::optional<TestValue> value;  // none: remove the key
  bool operator==(const TestEdit&) const = default;
};
TestEdit testStoredValue(const TestValue& row, std::string_view text);

}  // namespace app::views
