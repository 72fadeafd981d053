/*
 * Turns one parsed markup segment into scene nodes. findElementBuilder picks the function for the
 * tag name; the two text builders differ in how they cut the content and share makeText for the
 * styling, while the picture builder makes a sprite. For text, an attribute of the segment wins
 * over the matching default, and an attribute that cannot be read falls back without stopping the
 * build.
 */
#include "src/app/uikit/richlabel/LabelBuilders.h"

#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "src/app/ex/FunctionsEx.h"

namespace app::uikit {

namespace {

constexpr std::string_view kTag = "RichLabel";

// The whole piece has to be a number: "2" gives 2, while "2px" and an empty piece give 0.
float partNumber(const std::string& s) {
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' ? v : 0.0f;
}

std::shared_ptr<engine::Label> makeText(const std::string& text, const LabelSegment& seg,
                                        const RichLabelDefaults& d) {
  // A quoted font size is typed as text, so attrNumber finds no number and the default size is
  // used.
  auto label = engine::Label::create({}, attrText(seg, "fontname").value_or(d.fontName),
                                     static_cast<float>(attrNumber(seg, "fontsize").value_or(d.fontSize)));
  engine::Color3B color = convertColor(attrText(seg, "fontcolor")).value_or(d.fontColor);
  label->setTextColor(engine::Color4B(color));
  const std::string where = "<" + seg.labelname + ">";

  // The segment's own shadow replaces the default one entirely. Exactly four pieces are required:
  // "2,-2,1,FF0000" gives the offset (2, -2) in red, and an unreadable colour turns white instead
  // of cancelling the shadow.
  if (auto shadow = attrText(seg, "shadow") ? attrText(seg, "shadow") : d.shadow) {
    auto parts = split(*shadow, ",").value_or(std::vector<std::string>{});
    if (parts.size() == 4) {
      auto c = convertColor(parts[3]);
      label->enableShadow(c ? engine::Color4B(*c) : engine::Color4B(255, 255, 255, 255),
                          {partNumber(parts[0]), partNumber(parts[1])});
    } else {
      engine::log(engine::LogLevel::Warning, kTag, "parser " + where + " property shadow error");
    }
  }
  // Outline has no default and needs two pieces, width then colour: "2,000000" is a black outline
  // of width 2.
  if (auto outline = attrText(seg, "outline")) {
    auto parts = split(*outline, ",").value_or(std::vector<std::string>{});
    if (parts.size() == 2) {
      auto c = convertColor(parts[1]);
      label->enableOutline(c ? engine::Color4B(*c) : engine::Color4B(255, 255, 255, 255), partNumber(parts[0]));
    } else {
      engine::log(engine::LogLevel::Warning, kTag, "parser " + where + " property outline error");
    }
  }
  if (seg.labelname == "div1") {
    auto bold = seg.attrs.find("bold");
    // Only a value typed as false keeps bold off; a number or a text, even 0, switches it on.
    if (bold != seg.attrs.end() && !(std::holds_alternative<bool>(bold->second) && !std::get<bool>(bold->second))) {
      label->enableBold(true);
    }
  }
  label->setString(text);
  // A line break keeps its place in the line but takes no height.
  if (text == "\n") label->setScaleY(0);
  return label;
}

Elements buildDiv(const LabelSegment& seg, const RichLabelDefaults& d) {
  Elements out;
  // Every character becomes a separate label with the full styling. A self-closing tag has no
  // content and so yields no labels.
  for (auto& c : stringToChars(seg.content.value_or("")).chars) out.push_back(makeText(c, seg, d));
  return out;
}

Elements buildDiv1(const LabelSegment& seg, const RichLabelDefaults& d) {
  if (!seg.content || seg.content->empty()) return {};
  return {makeText(*seg.content, seg, d)};
}

Elements buildImg(const LabelSegment& seg, const RichLabelDefaults&) {
  auto src = attrText(seg, "src");
  if (!src) return {};
  // The name comes from the markup, so it is checked before it reaches the sprite loader; a
  // refused name yields no element at all.
  if (!isSafePictureName(*src)) {
    engine::log(engine::LogLevel::Warning, kTag, "RichLabel# <img> - create sprite failde");
    return {};
  }
  auto sprite = engine::Sprite::create(*src);
  if (auto scale = attrNumber(seg, "scale")) sprite->setScale(static_cast<float>(*scale));
  if (auto rotate = attrNumber(seg, "rotate")) sprite->setRotation(static_cast<float>(*rotate));
  if (auto it = seg.attrs.find("visible"); it != seg.attrs.end()) {
    // Only a value typed as a boolean counts here; anything else leaves the sprite's visibility as
    // it was created.
    if (auto* flag = std::get_if<bool>(&it->second)) sprite->setVisible(*flag);
  }
  return {sprite};
}

}  // namespace

const ElementBuilder* findElementBuilder(const std::string& name) {
  // The table is built on the first call and not changed afterwards, so the pointers handed out
  // stay valid and callers may keep them.
  static const std::unordered_map<std::string, ElementBuilder> builders{
      {"div", buildDiv}, {"div1", buildDiv1}, {"img", buildImg}};
  auto it = builders.find(name);
  return it == builders.end() ? nullptr : &it->second;
}

std::optional<engine::Color3B> convertColor(std::optional<std::string_view> text) {
  if (!text || text->size() < 6) return std::nullopt;
  // Taking the tail ignores any prefix: "#FF8000" and "0xFF8000" both read as 255, 128, 0. One
  // character that is not hexadecimal rejects the whole colour.
  std::string_view hex = text->substr(text->size() - 6);
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  auto pair = [&](std::size_t i) {
    return static_cast<uint8_t>(std::strtoul(std::string(hex.substr(i, 2)).c_str(), nullptr, 16));
  };
  return engine::Color3B{pair(0), pair(2), pair(4)};
}

CharList stringToChars(std::string_view text) {
  return {ex::workListWithString(text), text.size()};
}

std::optional<std::vector<std::string>> split(std::string_view text, std::string_view separator) {
  if (separator.empty()) return std::nullopt;
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // "a,,b" gives three pieces with an empty one in the middle, and an empty text gives one empty
  // piece, so callers can rely on the count to check the form.
  for (std::size_t pos = text.find(separator); pos != std::string_view::npos; pos = text.find(separator, start)) {
    pieces.emplace_back(text.substr(start, pos - start));
    start = pos + separator.size();
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

bool isSafePictureName(std::string_view src) {
  if (src.starts_with('#')) return src.size() > 1;
  if (src.empty() || src.starts_with('/') || src.starts_with('\\')) return false;
  // Two dots are refused anywhere in the name, not only as a path step, and the colon rules out
  // drive letters and address schemes.
  if (src.find("..") != std::string_view::npos || src.find(':') != std::string_view::npos) return false;
  return src.find('\\') == std::string_view::npos;
}

}  // namespace app::uikit
