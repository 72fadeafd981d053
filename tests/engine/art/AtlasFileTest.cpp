/*
 * Checks how the JSON text of a sheet becomes sprite frames. The tests start with the small steps,
 * turning a sheet name into a file name and a hex string into a colour, and go on to whole sheets
 * built from string literals. Each frame entry must yield either a region of an image or a drawn
 * placeholder, and parseAtlas returns the frames together with the problems found. One bad entry
 * refuses the whole sheet, so ok() is asserted before a frame is indexed. The refusal tests pass
 * their text to validateAtlasFile as well and search its problem lines for a telling word.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/art/AtlasFile.h"

namespace engine {
namespace {

// Pastes the entries in unchanged, so a caller with several frames supplies the commas between
// them, and a malformed entry reaches the parser as written.
std::string sheet(const std::string& frames) { return R"({"frames": [)" + frames + "]}"; }

// The mapping can be applied twice without harm: a name already ending in ".atlas.json" comes back
// as it is, and a name with no known suffix just gets it appended.
TEST(AtlasFile, SheetNameMapsToOurFile) {
  struct Case {
    const char* sheet;
    const char* file;
  } cases[] = {
      {"texture/lobby.plist", "texture/lobby.atlas.json"},
      {"texture/package_public.plist", "texture/package_public.atlas.json"},
      {"texture/lobby.atlas.json", "texture/lobby.atlas.json"},
      {"texture/lobby", "texture/lobby.atlas.json"},
      // Only the suffix is replaced.
      {"plist/a.plist", "plist/a.atlas.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(atlasFileForSheet(c.sheet), c.file) << c.sheet;
}

// The '#' is required and hex digits may be in either case. Six digits mean full opacity, so
// "#FFFFFF" has alpha 255, and eight give the alpha last. Seven digits are refused rather than
// padded or cut.
TEST(AtlasFile, Colours) {
  struct Case {
    const char* text;
    // Optional because "#00000000" is a valid, fully transparent colour and must stay distinct
    // from text that could not be read.
    std::optional<Color4B> colour;
  } cases[] = {
      {"#102030FF", Color4B(0x10, 0x20, 0x30, 0xFF)},
      {"#a0b0c080", Color4B(0xA0, 0xB0, 0xC0, 0x80)},
      {"#FFFFFF", Color4B(255, 255, 255, 255)},
      {"#00000000", Color4B(0, 0, 0, 0)},
      {"102030FF", std::nullopt},
      {"#1020304", std::nullopt},
      {"#GG2030FF", std::nullopt},
      {"#102030F", std::nullopt},
      {"", std::nullopt},
      {"red", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseAtlasColor(c.text), c.colour) << c.text;
}

TEST(AtlasFile, FramesParseExactly) {
  struct Case {
    const char* what;
    std::string json;
    SpriteFrame expected;
    // Kept beside the expected frame because the parsed AtlasFrame carries its own optional
    // border, where nullopt means the sheet gave none.
    std::optional<Color4B> border;
  };
  // The expected file already includes the folder passed to parseAtlas. Without "originalSize" a
  // frame's original size is that of its rect, 30 by 40 in the first row. In the trimmed row 2 +
  // 30 stays within 34.5 and 3 + 40 within 44, so the region fits its frame.
  auto region = [](std::string file, Rect r, Vec2 offset, Size original) {
    SpriteFrame f;
    f.kind = SpriteFrame::Kind::Image;
    f.file = std::move(file);
    f.region = r;
    f.offset = offset;
    f.originalSize = original;
    return f;
  };
  // File, region and offset keep their defaults here, so the comparison below also shows that a
  // placeholder entry leaves them untouched.
  auto shape = [](PlaceholderShape s, Size size, Color4B fill, std::string text) {
    SpriteFrame f;
    f.kind = SpriteFrame::Kind::Placeholder;
    f.shape = s;
    f.originalSize = size;
    f.color = fill;
    f.text = std::move(text);
    return f;
  };
  const Case cases[] = {
      {"region, untrimmed",
       R"({"name": "a.png", "image": "lobby.png", "rect": [10, 20, 30, 40]})",
       region("texture/lobby.png", Rect(10, 20, 30, 40), {}, Size(30, 40)), std::nullopt},
      {"region, trimmed",
       R"({"name": "a.png", "image": "big/x.png", "rect": [0, 5, 30, 40], "offset": [2, 3],
           "originalSize": [34.5, 44]})",
       region("texture/big/x.png", Rect(0, 5, 30, 40), {2, 3}, Size(34.5f, 44)), std::nullopt},
      {"round rectangle with text and border",
       R"({"name": "a.png", "placeholder": {"shape": "roundrect", "size": [164, 63],
           "fill": "#3FA34DFF", "border": "#26622EFF", "text": "关闭"}})",
       shape(PlaceholderShape::RoundedRect, {164, 63}, {0x3F, 0xA3, 0x4D, 0xFF}, "关闭"),
       Color4B(0x26, 0x62, 0x2E, 0xFF)},
      {"circle, no text, no border",
       R"({"name": "a.png", "placeholder": {"shape": "circle", "size": [29, 29], "fill": "#D93A3A80"}})",
       shape(PlaceholderShape::Circle, {29, 29}, {0xD9, 0x3A, 0x3A, 0x80}, ""), std::nullopt},
      {"ring with its band's width",
       R"({"name": "a.png", "placeholder": {"shape": "ring", "size": [108, 108], "ringWidth": 9,
           "fill": "#8DE35BFF"}})",
       [&] {
         // The shape helper takes no band width, so a lambda called on the spot sets it and the
         // row can still sit in a const table.
         SpriteFrame f = shape(PlaceholderShape::Ring, {108, 108}, {0x8D, 0xE3, 0x5B, 0xFF}, "");
         f.ringWidth = 9;
         return f;
       }(),
       std::nullopt},
      {"rectangle, unknown keys ignored",
       R"({"name": "a.png", "note": 1, "placeholder": {"shape": "rect", "size": [4, 2],
           "fill": "#000000", "glow": true}})",
       shape(PlaceholderShape::Rect, {4, 2}, {0, 0, 0, 255}, ""), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // "texture/" is put before each image name, subfolder included: "big/x.png" becomes
    // "texture/big/x.png".
    AtlasContents got = parseAtlas(sheet(c.json), "texture/");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty list of a good sheet.
    ASSERT_TRUE(got.ok()) << got.problems.front();
    ASSERT_EQ(got.frames.size(), 1u);
    const AtlasFrame& f = got.frames[0];
    EXPECT_EQ(f.name, "a.png");
    EXPECT_EQ(f.frame.kind, c.expected.kind);
    EXPECT_EQ(f.frame.file, c.expected.file);
    EXPECT_EQ(f.frame.region, c.expected.region);
    EXPECT_EQ(f.frame.offset, c.expected.offset);
    EXPECT_EQ(f.frame.originalSize, c.expected.originalSize);
    // These fields describe a drawn shape, so an image frame is not held to any value in them.
    if (c.expected.kind == SpriteFrame::Kind::Placeholder) {
      EXPECT_EQ(f.frame.shape, c.expected.shape);
      EXPECT_EQ(f.frame.color, c.expected.color);
      EXPECT_EQ(f.frame.text, c.expected.text);
      EXPECT_EQ(f.frame.ringWidth, c.expected.ringWidth);
      EXPECT_EQ(f.border, c.border);
    }
  }
}

TEST(AtlasFile, PlaceholderMarksAndLabelStyleParse) {
  auto contents = parseAtlas(sheet(R"({"name": "board.png", "placeholder": {"shape": "rect", "size": [100, 60],
      "fill": "#E4C98FFF", "border": "#8A6238FF", "borderWidth": 4, "text": "司令", "textColor": "#C62828FF",
      "fontSize": 24, "marks": [
        {"line": [1, 2, 30, 40], "width": 7, "color": "#2B2B2BFF"},
        {"rect": [5, 6, 20, 10], "fill": "#F3E3BCFF", "border": "#6B4A2BFF", "width": 2, "round": 4},
        {"circle": [50, 30, 25], "border": "#6B4A2BFF", "width": 3},
        {"text": "行营", "at": [50, 30], "size": 14, "color": "#8A6A45FF"}]}},
      {"name": "plain.png", "placeholder": {"shape": "rect", "size": [4, 4], "fill": "#00000000"}})"));
  ASSERT_TRUE(contents.ok()) << contents.problems.front();
  const SpriteFrame& f = contents.frames[0].frame;
  EXPECT_EQ(f.borderWidth, 4);
  EXPECT_EQ(f.fontSize, 24);
  EXPECT_EQ(f.textColor, Color4B(0xC6, 0x28, 0x28, 0xFF));
  // The marks must be present before they are dereferenced, and their number is asserted before
  // the indexing below.
  ASSERT_TRUE(f.marks);
  ASSERT_EQ(f.marks->items.size(), 4u);
  using K = PlaceholderMark::Kind;
  EXPECT_EQ(f.marks->items[0].kind, K::Line);
  // The meaning of b depends on the kind of mark: for a line it is the end point, the last two of
  // its four numbers, while for the circle its x holds the third number, the radius 25.
  EXPECT_EQ(f.marks->items[0].b, (Vec2{30, 40}));
  EXPECT_EQ(f.marks->items[1].kind, K::Rect);
  EXPECT_EQ(f.marks->items[1].round, 4);
  EXPECT_EQ(f.marks->items[2].kind, K::Circle);
  EXPECT_EQ(f.marks->items[2].b.x, 25);
  // The circle names only a border, so its fill has to come out fully transparent, not as some
  // opaque default.
  EXPECT_EQ(f.marks->items[2].fill.a, 0);
  EXPECT_EQ(f.marks->items[3].text, "行营");
  // No border given: no outline at all (not the neutral one of frames made in code).
  EXPECT_EQ(contents.frames[1].frame.border, Color4B(0, 0, 0, 0));
  // The two frames differ in size, fill, text and marks, so the key must tell them apart.
  EXPECT_NE(placeholderArtKey(f), placeholderArtKey(contents.frames[1].frame));

  // Each fragment is added to a placeholder that is valid without it, so the refusal comes from
  // the fragment. A zero "ringWidth" is refused even though the shape is a rectangle, which shows
  // that the key is checked whatever the shape.
  const char* bad[] = {
      R"("marks": {"line": [0, 0, 1, 1]})",
      R"("marks": [{"line": [0, 0, 1], "color": "#000000FF"}])",
      R"("marks": [{"line": [0, 0, 1, 1]}])",
      R"("marks": [{"rect": [0, 0, -4, 4]}])",
      R"("marks": [{"circle": [0, 0, 1e9]}])",
      R"("marks": [{"text": 5, "at": [0, 0], "color": "#000000FF"}])",
      R"("marks": [{"spiral": [0, 0]}])",
      R"("marks": [{"line": [0, 0, 1, 1], "color": "#000000FF", "width": 0}])",
      R"("borderWidth": 100)",
      R"("fontSize": -3)",
      R"("textColor": "red")",
      R"("ringWidth": 0)",
  };
  for (const char* extra : bad) {
    // The opening text ends in a comma, ready for one more key, and the two closing braces end the
    // placeholder and then the frame.
    const std::string frame = std::string(R"({"name": "x.png", "placeholder": {"shape": "rect", "size": [4, 4],
        "fill": "#000000FF", )") + extra + "}}";
    EXPECT_FALSE(parseAtlas(sheet(frame)).ok()) << extra;
  }
}

// The names are given in reverse alphabetical order, so sorting them or passing them through an
// ordered map would fail here. An empty "frames" array is a valid sheet, unlike a missing one.
TEST(AtlasFile, FramesKeepTheirOrder) {
  AtlasContents got = parseAtlas(sheet(R"(
      {"name": "b.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "#000000"}},
      {"name": "a.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "#000000"}})"));
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got.frames.size(), 2u);
  EXPECT_EQ(got.frames[0].name, "b.png");
  EXPECT_EQ(got.frames[1].name, "a.png");
  EXPECT_TRUE(parseAtlas(R"({"frames": []})").ok());
}

TEST(AtlasFile, MalformedSheetsAreRefusedWhole) {
  // Serves twice: as the sound neighbour of each bad entry, and as its own duplicate in the
  // "twice" row.
  const std::string good =
      R"({"name": "ok.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "#000000"}})";
  // The sound entry comes first, so it has been read by the time the bad one is met. Finding no
  // frames afterwards shows that it was dropped too. In the "fit" row the region needs 1 + 10 = 11
  // across while the frame has only 10.
  auto withGood = [&](const std::string& bad) { return sheet(good + ", " + bad); };
  struct Case {
    const char* what;
    std::string text;
    const char* mentions;  // a word the problem line must contain
  } cases[] = {
      {"not JSON", "{\"frames\": [", "JSON"},
      {"empty text", "", "JSON"},
      {"top level is an array", "[]", "frames"},
      {"frames missing", R"({"frame": []})", "frames"},
      {"frames is an object", R"({"frames": {}})", "frames"},
      {"frame is a string", withGood(R"("x.png")"), "object"},
      {"no name", withGood(R"({"image": "a.png", "rect": [0, 0, 1, 1]})"), "name"},
      {"name with '#'", withGood(R"({"name": "#a.png", "image": "a.png", "rect": [0, 0, 1, 1]})"), "name"},
      {"name not a string", withGood(R"({"name": 3, "image": "a.png", "rect": [0, 0, 1, 1]})"), "name"},
      {"duplicate name", withGood(good), "twice"},
      {"neither kind", withGood(R"({"name": "a.png"})"), "exactly one"},
      {"both kinds",
       withGood(R"({"name": "a.png", "image": "a.png", "rect": [0, 0, 1, 1], "placeholder": {}})"),
       "exactly one"},
      {"rect missing", withGood(R"({"name": "a.png", "image": "a.png"})"), "rect"},
      {"rect too short", withGood(R"({"name": "a.png", "image": "a.png", "rect": [0, 0, 1]})"), "rect"},
      {"rect with text", withGood(R"({"name": "a.png", "image": "a.png", "rect": [0, 0, "1", 1]})"), "rect"},
      {"rect empty", withGood(R"({"name": "a.png", "image": "a.png", "rect": [0, 0, 0, 1]})"), "rect"},
      {"rect negative", withGood(R"({"name": "a.png", "image": "a.png", "rect": [-1, 0, 1, 1]})"), "rect"},
      {"image escapes its folder",
       withGood(R"({"name": "a.png", "image": "../a.png", "rect": [0, 0, 1, 1]})"), "image"},
      {"image absolute", withGood(R"({"name": "a.png", "image": "/a.png", "rect": [0, 0, 1, 1]})"), "image"},
      {"image not a string", withGood(R"({"name": "a.png", "image": 1, "rect": [0, 0, 1, 1]})"), "image"},
      {"offset malformed",
       withGood(R"({"name": "a.png", "image": "a.png", "rect": [0, 0, 1, 1], "offset": [1]})"), "offset"},
      {"trim larger than frame",
       withGood(R"({"name": "a.png", "image": "a.png", "rect": [0, 0, 10, 10], "offset": [1, 0],
                    "originalSize": [10, 10]})"),
       "fit"},
      {"placeholder not an object", withGood(R"({"name": "a.png", "placeholder": "rect"})"), "object"},
      {"unknown shape",
       withGood(R"({"name": "a.png", "placeholder": {"shape": "star", "size": [1, 1], "fill": "#000000"}})"),
       "shape"},
      {"shape missing", withGood(R"({"name": "a.png", "placeholder": {"size": [1, 1], "fill": "#000000"}})"),
       "shape"},
      {"size missing", withGood(R"({"name": "a.png", "placeholder": {"shape": "rect", "fill": "#000000"}})"),
       "size"},
      {"size zero",
       withGood(R"({"name": "a.png", "placeholder": {"shape": "rect", "size": [0, 3], "fill": "#000000"}})"),
       "size"},
      {"fill missing", withGood(R"({"name": "a.png", "placeholder": {"shape": "rect", "size": [1, 1]}})"),
       "fill"},
      {"fill not a colour",
       withGood(R"({"name": "a.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "green"}})"),
       "fill"},
      {"border not a colour",
       withGood(R"({"name": "a.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "#000000",
                    "border": "#12"}})"),
       "border"},
      {"text not a string",
       withGood(R"({"name": "a.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "#000000",
                    "text": 5}})"),
       "text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AtlasContents got = parseAtlas(c.text);
    EXPECT_FALSE(got.ok());
    EXPECT_TRUE(got.frames.empty()) << "a refused sheet yields no frames";
    std::vector<std::string> problems = validateAtlasFile(c.text);
    // Must stop the test on an empty list, because the next line takes its front.
    ASSERT_FALSE(problems.empty());
    // Only the first problem is searched, so a new row should contain a single fault, or have the
    // one it names reported first.
    EXPECT_NE(problems.front().find(c.mentions), std::string::npos) << problems.front();
  }
}

// Reading goes on after a fault, both within a frame and into the next one: "b.png" yields a line
// for its shape and another for its fill. Frames are counted from zero in sheet order, so "b.png"
// is frame 1. The last entry clashes with the first by name alone, although one is an image and
// the other a placeholder.
TEST(AtlasFile, EveryProblemIsListedWithItsFrame) {
  auto problems = validateAtlasFile(sheet(R"(
      {"name": "a.png", "placeholder": {"shape": "rect", "size": [1, 1], "fill": "#000000"}},
      {"name": "b.png", "placeholder": {"shape": "blob", "size": [1, 1], "fill": "nope"}},
      {"name": "a.png", "image": "x.png", "rect": [0, 0, 1, 1]})"));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("frame 1 \"b.png\""), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("shape"), std::string::npos);
  EXPECT_NE(problems[1].find("fill"), std::string::npos);
  EXPECT_NE(problems[2].find("frame 2 \"a.png\""), std::string::npos) << problems[2];
  EXPECT_NE(problems[2].find("twice"), std::string::npos);
}

}  // namespace
}  // namespace engine
