/*
 * Feeds markup strings to the label parser and compares the flat list of segments it returns.
 * Table cases check names, contents and order only, by reducing each segment to a small comparable
 * form; separate tests look at attributes, which the parser turns into numbers, booleans or text.
 * The last test joins escaping and parsing, to show that escaped text can't form a tag.
 */
#include "src/app/uikit/richlabel/LabelParser.h"

#include <gtest/gtest.h>

namespace app::uikit {
namespace {

// Leaves the attributes out. A missing content, as for a picture tag, differs from an empty
// string.
struct Seg {
  std::string name;
  std::optional<std::string> content;
};

std::vector<Seg> shape(const std::vector<LabelSegment>& segs) {
  std::vector<Seg> out;
  for (const auto& s : segs) out.push_back({s.labelname, s.content});
  return out;
}

// Needed by EXPECT_EQ on the vectors; GoogleTest finds PrintTo below by its name and uses it for
// failure messages.
bool operator==(const Seg& a, const Seg& b) { return a.name == b.name && a.content == b.content; }
void PrintTo(const Seg& s, std::ostream* os) { *os << s.name << ":" << s.content.value_or("<none>"); }

TEST(LabelParser, SegmentsInTextOrder) {
  struct Case {
    const char* text;
    DefaultLabelType type;
    std::vector<Seg> expected;
  } cases[] = {
      {"abc", DefaultLabelType::Div, {{"div", "abc"}}},
      {"abc", DefaultLabelType::Div1, {{"div1", "abc"}}},
      {"x<div fontcolor=#ff0000>y</div>z", DefaultLabelType::Div, {{"div", "x"}, {"div", "y"}, {"div", "z"}}},
      // Text between two top-level tags is dropped.
      {"<div>a</div>b<div>c</div>", DefaultLabelType::Div, {{"div", "a"}, {"div", "c"}}},
      {"<DIV>a</div>", DefaultLabelType::Div, {{"div", "a"}}},
      {"< div>a</div>", DefaultLabelType::Div, {{"div", "a"}}},
      {"a<img src=p.png />b", DefaultLabelType::Div, {{"div", "a"}, {"img", std::nullopt}, {"div", "b"}}},
      // A lone "<" is text.
      {"1 < 2", DefaultLabelType::Div, {{"div", "1 < 2"}}},
      // Mismatched close: the pending text is lost, nothing else is made.
      {"<div>a</div1>", DefaultLabelType::Div, {}},
      {"", DefaultLabelType::Div, {}},
      {"<div></div>", DefaultLabelType::Div, {}},
      // Unknown tags still parse; the label decides what to build.
      {"a<b>c</b>d", DefaultLabelType::Div, {{"div", "a"}, {"b", "c"}, {"div", "d"}}},
      // Neither ends with a tag, so both are enclosed first: the open tag then closes, while the
      // stray close empties the stack and leaves "x" outside every tag.
      {"<div>open", DefaultLabelType::Div, {{"div", "open"}}},
      {"</div>x", DefaultLabelType::Div, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(labelparser::parse(c.text, c.type)), c.expected) << c.text;
}

TEST(LabelParser, NestedTagsKeepOnlyTheirOwnAttributes) {
  // The inner close returns to the outer tag, so "c" carries fontsize 30 again, while "b" has only
  // its own fontcolor and inherits nothing.
  auto segs = labelparser::parse("<div fontsize=30>a<div fontcolor=#ff0000>b</div>c</div>");
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(attrNumber(segs[0], "fontsize"), 30);
  EXPECT_EQ(attrNumber(segs[1], "fontsize"), std::nullopt);
  EXPECT_EQ(attrText(segs[1], "fontcolor"), "#ff0000");
  EXPECT_EQ(segs[2].content, "c");
  EXPECT_EQ(attrNumber(segs[2], "fontsize"), 30);
}

TEST(LabelParser, AttributeValuesAreTyped) {
  struct Case {
    const char* raw;
    AttrValue value;
  } cases[] = {
      {"30", 30.0},           {"'a.ttf'", std::string("a.ttf")}, {"\"x\"", std::string("x")},
      {"FALSE", false},       {"True", true},                    {"123456", 123456.0},
      {"0x1F", 31.0},         {"-2.5e1", -25.0},                 {"''", std::string("''")},
      {"#ff8000", std::string("#ff8000")}, {"nan", std::string("nan")}, {"a.png/", std::string("a.png/")},
  };
  // Quotes are stripped only around some text, so '' stays as two characters. "nan" stays text
  // although number parsers commonly accept it.
  for (const auto& c : cases) EXPECT_EQ(labelparser::typeValue(c.raw), c.value) << c.raw;
}

TEST(LabelParser, AttributesOfATag) {
  // Without a space before "/>" the slash belongs to an unquoted value. Attribute names are
  // lower-cased, and of a repeated one the last wins: scale is 3.
  auto segs = labelparser::parse("<img src=a.png/><img SRC='b.png' scale=2 scale=3 visible=false />");
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(attrText(segs[0], "src"), "a.png/");
  EXPECT_EQ(attrText(segs[1], "src"), "b.png");
  EXPECT_EQ(attrNumber(segs[1], "scale"), 3);
  EXPECT_EQ(segs[1].attrs.at("visible"), AttrValue(false));
}

TEST(LabelParser, EscapedTextShowsAsWritten) {
  // The angle brackets become their full-width forms, so the parser meets no tag and the whole
  // string is one segment.
  std::string name = escapeRichText("<div fontsize=99>x</div>");
  auto segs = labelparser::parse("hi " + name);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].content, "hi ＜div fontsize=99＞x＜/div＞");
}

}  // namespace
}  // namespace app::uikit
