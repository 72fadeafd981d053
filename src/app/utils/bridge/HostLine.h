#pragma once
// The host's callback lines: "event|code|text|f4|f5". Splitting and number reading shared by the
// game's and the launcher's entries, the update events both of them send to the launcher's bus,
// and the redacted form that logs get (a line can carry a login ticket or account data).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::bridge {

using Payload = nlohmann::ordered_json;

// Every separator splits and empty fields count ("a||b" is three fields, "" is one empty field).
std::vector<std::string_view> splitFields(std::string_view text, std::string_view separator = "|");

// A whole decimal integer with an optional sign; nothing else in the text.
std::optional<std::int64_t> parseInt(std::string_view text);
// A decimal number (sign, fraction, exponent); no hexadecimal, infinities or NaN.
std::optional<double> parseNumber(std::string_view text);
// A number for a payload: an integer when it is whole.
Payload numberValue(double value);

// One event line, read.
struct HostLine {
  std::vector<std::string> fields;  // all fields, the event name first
  std::string event;
  std::int64_t code = 0;
  std::string text;  // field 3, empty when missing

  bool has(std::size_t field) const { return fields.size() >= field; }  // 1-based
  const std::string& field(std::size_t n) const;                       // 1-based; "" when missing
};

// Why a line was refused, for the log; never holds the line's content.
enum class LineFault { None, Empty, NoEventName, NoCode, CodeNotANumber };
std::string_view lineFaultText(LineFault fault);

// Refuses a line without event name or code, or whose code is not a whole number.
std::optional<HostLine> parseHostLine(std::string_view line, LineFault* fault = nullptr);

// Safe for logs: the event name (when it looks like one), the field count and the code; the text
// fields are never shown.
std::string redactHostLine(std::string_view line);

// Which bus a callback message goes to.
enum class Bus { Game, Launch };

using PayloadBuilder = Payload (*)(const HostLine&);

// One row of a callback table. A row without message does `action` instead.
struct EventRow {
  enum class Action { Send, Exit, Nothing };
  std::string_view event;
  Bus bus;
  std::string_view message;
  PayloadBuilder payload;
  float delay;
  Action action = Action::Send;
};

inline constexpr float kEventDelay = 0.05f;
inline constexpr float kPayDelay = 0.1f;

// The six app-package download events, shared by the launcher's entry and the game's.
const std::vector<EventRow>& updateEventRows();
const EventRow* findRow(const std::vector<EventRow>& rows, std::string_view event);

}  // namespace app::bridge
