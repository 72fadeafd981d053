#pragma once
// Text, number and time formatting shared by every screen: nickname units and cuts, digit
// grouping, cash amounts, Chinese number words, picture-digit and colour markup for the rich
// label, count-downs, durations and dates (always at UTC+8).
//
// Texts are walked on whole UTF-8 characters: a cut never lands inside a sequence and a
// truncated sequence at the end is one character of the bytes that remain. For nickname units
// a one-byte character counts 1, any longer one 2.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/utils/Utils.h"

namespace app::ex {

using Value = nlohmann::ordered_json;

// Bytes of the UTF-8 character starting at `s[i]`, clamped to what is left of `s`. A byte that
// cannot start a sequence (a stray continuation byte, 248-255) is a character of its own.
std::size_t utf8CharLength(std::string_view s, std::size_t i);

// ---- Texts ----
// Display width estimate: a one-byte character counts half of `width`, a longer one `width`.
double getCharLen(std::string_view text, double width);
int getCharCount(std::string_view value);
struct NicknameCount {
  int units = 0;       // of the whole text
  std::string prefix;  // the longest run of whole characters within the limit
};
NicknameCount getNicknameCharCount(std::string_view value, int limit);
std::vector<std::string> workListWithString(std::string_view value);
// The text when it has at most `n` bytes, else its first `n` characters.
std::string SubStringWithLength(std::string_view value, int n);
// False as soon as an ASCII character (1-127) occurs; the empty text is true.
bool checkChinessWord(std::string_view text);
// Width of a game label with this text, through the label measure hook.
float getNicknameWidth(std::string_view text, float fontSize = 24);
// The text fitted into `maxWidth` (with "..." when cut and `ellipsis`); results are cached per
// width, size and text for the whole run.
std::string getNicknameLabelString(float maxWidth = 1000, std::string_view text = {},
                                   float fontSize = 24, bool ellipsis = true);

// ---- Numbers and amounts ----
// Usual decimal text: up to 14 significant digits, no trailing zeros.
using utils::numberText;
// Three digits at the right, then pairs: 1234567 -> "12,34,567".
std::string getNumberStr(double n = 0);
// Fen as yuan with two decimals and the unit: 12345678 -> "1,23,456.78元".
std::string getCurrencyStr(std::int64_t fen, std::string_view unit = "元");
// Cut toward zero.
std::int64_t getIntPart(double n);
std::string DicountString(int percent);
std::string stringWithNumer(std::optional<std::int64_t> n);
std::string richWithNumer(std::optional<std::int64_t> n, std::string_view prefix, bool plus = false,
                          double scale = 1);
std::string settleWithNumer(std::optional<std::int64_t> n, std::string_view prefix, bool sign = false,
                            double scale = 1, bool minus = false);
// One picture tag per character the picture-digit table knows; others give nothing.
std::string formatNumberStr(std::string_view text, std::string_view prefix, double scale = 1);

// ---- Times and dates ----
// Count-down to `end`; `now` defaults to the server-corrected clock.
std::string getRemainTime(std::int64_t end = 0, std::optional<std::int64_t> now = std::nullopt);
std::string getTimeStr(std::int64_t seconds);
std::string dateString(std::int64_t t = 0);  // "%Y-%m-%d %H:%M:%S" at UTC+8
std::int64_t dateStringToTimestamp(std::string_view text);

// ---- Placeholders and markup ----
using FormatValues = std::vector<std::pair<std::string, Value>>;
// Every "#key#" replaced by the value's text (numbers written as numberText).
std::string convertFormatTxt(std::string_view text, const FormatValues& values);
// The same; no text writes a console line and gives none.
std::optional<std::string> replaceStr(std::optional<std::string_view> text, const FormatValues& values);
std::string getImageText(std::string_view picture, double scale = 1, double rotation = 0);
std::string getColorText(std::string_view color = "#ff0000", std::string_view text = {});
std::string getTextWithFontFromat(std::string_view text = {}, std::string_view color = "#111111",
                                  double size = 24, std::string_view face = {});

}  // namespace app::ex
