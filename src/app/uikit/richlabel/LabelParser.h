#pragma once
// The rich label's markup: tags that begin with "<" and end with the ">" balancing them,
// closing tags "</name>", self-closing tags ending in "/>", attributes name=value inside the
// opening tag. Tag names are the first run of letters and digits, lower-cased. Values are
// typed: quoted text, then true/false, then a number, else the text as written.
//
// The markup has no character references; text from outside (names, parameters) goes through
// escapeRichText first so that it shows as written.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app::uikit {

using AttrValue = std::variant<std::string, bool, double>;

struct LabelSegment {
  std::map<std::string, AttrValue> attrs;  // of the segment's own opening tag, names lower-cased
  std::string labelname;                  // empty for a tag without letters or digits
  std::optional<std::string> content;     // none for a self-closing tag
};

enum class DefaultLabelType { Div = 1, Div1 = 2 };

namespace labelparser {

// The segments in text order. Untagged text is enclosed in the default type's tag first.
std::vector<LabelSegment> parse(std::string_view text, DefaultLabelType type = DefaultLabelType::Div);

AttrValue typeValue(std::string_view raw);

}  // namespace labelparser

// Replaces "<" and ">" by their full-width forms, which read the same on screen.
std::string escapeRichText(std::string_view text);

// Attribute readers: none when absent or of another type; a number given where a text is
// asked reads as its usual decimal text.
std::optional<std::string> attrText(const LabelSegment& s, const std::string& name);
std::optional<double> attrNumber(const LabelSegment& s, const std::string& name);

}  // namespace app::uikit
