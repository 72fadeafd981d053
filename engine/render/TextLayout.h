#pragma once
// Breaks UTF-8 text into lines that fit a width. Lines break at '\n', and when wrapping, at
// spaces and between CJK characters, never before closing punctuation nor after an opening
// bracket (engine/base/LineBreakRules.h).
// A word wider than the line is split between its characters.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Width of a run of text in whatever unit the caller uses (pixels for a font).
using TextWidthFunction = std::function<int(std::string_view)>;

struct TextLine {
  std::string text;
  int width = 0;
};

// maxWidth <= 0 disables wrapping; explicit line breaks are kept either way.
std::vector<TextLine> breakTextLines(std::string_view utf8, int maxWidth, const TextWidthFunction& width);

}  // namespace engine
