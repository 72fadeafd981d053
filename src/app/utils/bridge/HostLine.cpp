/*
 * Turns a host callback line into fields, a numeric code and a text, and holds the table that maps
 * update events to bus messages. parseHostLine splits the line and checks it, findRow looks up the
 * event name, and the row's builder makes the payload from the parsed line. redactHostLine splits
 * the raw line itself, so a refused line can be logged as well.
 */
#include "src/app/utils/bridge/HostLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app::bridge {

// The pieces are views into text, which has to outlive them. The result has at least one element,
// and the callers rely on this when they read parts[0] unchecked.
std::vector<std::string_view> splitFields(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> out;
  // An empty separator would be found at start each time without moving on, so the loop would
  // never end.
  if (separator.empty()) {
    out.push_back(text);
    return out;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

std::optional<std::int64_t> parseInt(std::string_view text) {
  // from_chars accepts a minus but no plus sign, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow sets ec, and trailing characters leave end short of the text's end: "12a" and a
  // number beyond 64 bits both give nullopt.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseNumber(std::string_view text) {
  // from_chars for double would take "inf" and "nan"; only plain decimal forms count here.
  if (text.empty() || text.size() > 64) return std::nullopt;
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      return std::nullopt;
    }
  }
  // Texts such as "." or "-e" pass the character check but hold no digit.
  if (!digit) return std::nullopt;
  // strtod needs a terminating zero, which a string_view doesn't promise.
  std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  // Refuses forms that strtod reads in part, such as "1-2", where it stops after the 1, and values
  // that overflow to infinity, such as "1e999".
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

Payload numberValue(double value) {
  // The limit lies below 2^53, where a double still holds each whole number exactly, and keeps the
  // cast in range. 42.0 becomes 42, while 42.5 stays a double.
  if (std::trunc(value) == value && std::fabs(value) < 9e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

const std::string& HostLine::field(std::size_t n) const {
  // One shared empty string lets a missing field be returned by reference.
  static const std::string kEmpty;
  return (n >= 1 && n <= fields.size()) ? fields[n - 1] : kEmpty;
}

std::string_view lineFaultText(LineFault fault) {
  switch (fault) {
    case LineFault::None: return "none";
    case LineFault::Empty: return "empty line";
    case LineFault::NoEventName: return "no event name";
    case LineFault::NoCode: return "no code field";
    case LineFault::CodeNotANumber: return "code is not a whole number";
  }
  return "unknown";
}

// Checks in order and reports the first fault. "update.downloadFail|-1|disk full" gives that
// event, code -1 and text "disk full"; "update.downloadFail" alone is refused with NoCode.
std::optional<HostLine> parseHostLine(std::string_view line, LineFault* fault) {
  auto refuse = [&](LineFault f) -> std::optional<HostLine> {
    if (fault) *fault = f;
    return std::nullopt;
  };
  if (line.empty()) return refuse(LineFault::Empty);
  auto parts = splitFields(line);
  if (parts[0].empty()) return refuse(LineFault::NoEventName);
  if (parts.size() < 2) return refuse(LineFault::NoCode);
  auto code = parseInt(parts[1]);
  if (!code) return refuse(LineFault::CodeNotANumber);
  HostLine out;
  // Copies the views into strings, so the result doesn't depend on the host's buffer.
  out.fields.assign(parts.begin(), parts.end());
  out.event = out.fields[0];
  out.code = *code;
  out.text = out.field(3);
  if (fault) *fault = LineFault::None;
  return out;
}

std::string redactHostLine(std::string_view line) {
  auto parts = splitFields(line);
  std::string_view name = parts[0];
  // A malformed line could have private text in its first field, so the field is shown only if it
  // is at most 48 letters, digits, dots or underscores.
  bool plain = !name.empty() && name.size() <= 48 &&
               std::all_of(name.begin(), name.end(), [](char c) {
                 return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_';
               });
  std::string out = plain ? std::string(name) : std::string("<name?>");
  out += " fields=" + std::to_string(parts.size());
  if (parts.size() >= 2) {
    // Prints the parsed number and not the field, so text in the code's place stays hidden.
    // "login.done|200|abc" becomes "login.done fields=3 code=200".
    auto code = parseInt(parts[1]);
    out += code ? " code=" + std::to_string(*code) : std::string(" code=<not a number>");
  }
  return out;
}

namespace {

Payload statusAndText(const HostLine& l) { return {{"updateStatus", l.code}, {"msg", l.text}}; }
Payload progress(const HostLine& l) {
  // Text that isn't a number reports progress 0, so the payload always has a numeric value.
  auto n = parseNumber(l.text);
  return {{"progress", n ? numberValue(*n) : Payload(0)}};
}
Payload result(const HostLine& l) { return {{"result", l.code}}; }

}  // namespace

const std::vector<EventRow>& updateEventRows() {
  static const std::vector<EventRow> rows = {
      {"update.downloadStart", Bus::Launch, "e_middle_did_download_start", statusAndText, kEventDelay},
      {"update.downloadUpdateProgress", Bus::Launch, "e_middle_did_download_update_progress", progress,
       kEventDelay},
      {"update.downloadPause", Bus::Launch, "e_middle_did_download_pause", statusAndText, kEventDelay},
      {"update.downloadFinished", Bus::Launch, "e_middle_did_download_finished", result, kEventDelay},
      {"update.installFinished", Bus::Launch, "e_middle_did_install_finished", result, kEventDelay},
      {"update.downloadFail", Bus::Launch, "e_middle_did_download_fail", statusAndText, kEventDelay},
  };
  return rows;
}

// The pointer leads into rows, so it is valid only while that vector lives and stays unchanged;
// the static tables here meet this.
const EventRow* findRow(const std::vector<EventRow>& rows, std::string_view event) {
  for (const auto& row : rows) {
    if (row.event == event) return &row;
  }
  return nullptr;
}

}  // namespace app::bridge
