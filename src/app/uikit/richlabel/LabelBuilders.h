#pragma once
// Element builders of the rich label, chosen by tag name: "div" gives one text element per
// UTF-8 character, "div1" one per run, "img" one sprite. A builder that cannot read an
// attribute leaves that attribute out and says so in the log.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "src/app/uikit/richlabel/LabelParser.h"

namespace engine {
class Node;
}

namespace app::uikit {

struct RichLabelDefaults {
  std::string fontName;  // empty: the game's default font
  float fontSize = 24;
  engine::Color3B fontColor{255, 255, 255};
  float lineSpace = 0;
  float charSpace = 0;
  std::optional<std::string> shadow;  // "x,y,blur,colour"
  float alignX = 0;                   // 0 left, 0.5 centre, 1 right
  float alignY = 0.5f;                // 0 bottom, 0.5 centre, 1 top
};

using Elements = std::vector<std::shared_ptr<engine::Node>>;
using ElementBuilder = std::function<Elements(const LabelSegment&, const RichLabelDefaults&)>;

// The builder of a tag name, or null. Resolved once per name for the whole process.
const ElementBuilder* findElementBuilder(const std::string& name);

// The last six characters as red, green and blue in hexadecimal; none otherwise.
std::optional<engine::Color3B> convertColor(std::optional<std::string_view> text);

// The UTF-8 characters of a text (whole characters, never past the end) and its byte length.
struct CharList {
  std::vector<std::string> chars;
  std::size_t bytes = 0;
};
CharList stringToChars(std::string_view text);

// Pieces between occurrences of the separator, empty pieces kept; none for an empty separator.
std::optional<std::vector<std::string>> split(std::string_view text, std::string_view separator);

// Picture names a text may ask for: "#frame" or a relative path without "..".
bool isSafePictureName(std::string_view src);

}  // namespace app::uikit
