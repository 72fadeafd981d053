/*
 * Turns the JSON text of a sprite sheet into frames that are either a region of an image file or a
 * placeholder drawn from shapes and marks. parseAtlas walks the frame list and gives each object
 * in it a FrameReader, which the read functions use to fetch fields and to report faults into one
 * shared problem list. Reading goes on after most faults, so one pass can report several. A sheet
 * is taken whole or not at all: a single problem empties the frame list.
 */
#include "engine/art/AtlasFile.h"

#include <nlohmann/json.hpp>

#include "engine/base/JsonLimits.h"

#include <array>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr std::string_view kPlistSuffix = ".plist";
// Bounds on placeholder drawing, so a damaged or hostile sheet cannot ask for absurd work.
constexpr size_t kMaxMarks = 4096;
constexpr float kMaxStroke = 64;
constexpr float kMaxFontSize = 200;
constexpr float kMaxCoordinate = 8192;
constexpr std::string_view kAtlasSuffix = ".atlas.json";

struct ShapeName {
  std::string_view name;
  PlaceholderShape shape;
};
// A new shape also has to be named in the error text of readPlaceholder, which lists the choices
// by hand.
constexpr ShapeName kShapes[] = {
    {"rect", PlaceholderShape::Rect},
    {"roundrect", PlaceholderShape::RoundedRect},
    {"circle", PlaceholderShape::Circle},
    {"ring", PlaceholderShape::Ring},
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the fields of one frame, recording each problem under a label that names the frame.
class FrameReader {
 public:
  // Keeps its own copy of the label but only a reference to the list, which has to outlive the
  // reader.
  FrameReader(std::string label, std::vector<std::string>& problems)
      : label_(std::move(label)), problems_(problems) {}

  void problem(std::string_view what) { problems_.push_back(label_ + ": " + std::string(what)); }

  // N numbers under `key`; nothing when absent or malformed (a problem when it matters).
  template <size_t N>
  std::optional<std::array<float, N>> numbers(const json& obj, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) problem(std::string("missing \"") + key + "\"");
      return std::nullopt;
    }
    // A wrong length or one non-number spoils the whole array, and that is reported even for an
    // optional key: three numbers under "rect" give the problem "rect" needs 4 numbers.
    bool good = it->is_array() && it->size() == N;
    std::array<float, N> out{};
    for (size_t i = 0; good && i < N; ++i) {
      good = (*it)[i].is_number();
      if (good) out[i] = (*it)[i].template get<float>();
    }
    if (good) return out;
    problem(std::string("\"") + key + "\" needs " + std::to_string(N) + " numbers");
    return std::nullopt;
  }

  // A number in (0, most] under `key`; nothing when absent (a problem when out of range).
  std::optional<float> number(const json& obj, const char* key, float most) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    // Zero is refused as well; leaving the key out is the way to keep the default, since callers
    // assign only a value they got.
    if (it->is_number()) {
      float v = it->get<float>();
      if (v > 0 && v <= most) return v;
    }
    problem(std::string("\"") + key + "\" must be a number above 0 and at most " + std::to_string(int(most)));
    return std::nullopt;
  }

  std::optional<Color4B> color(const json& obj, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) problem(std::string("missing \"") + key + "\"");
      return std::nullopt;
    }
    std::optional<Color4B> c;
    if (it->is_string()) c = parseAtlasColor(it->get_ref<const std::string&>());
    if (!c) problem(std::string("\"") + key + "\" is not a #RRGGBBAA colour");
    return c;
  }

 private:
  std::string label_;
  std::vector<std::string>& problems_;
};

// The caller has checked that "image" is present; operator[] on a const json must not be used with
// an absent key. The folder is put in front as it stands, so it has to bring its own trailing
// slash.
void readRegion(const json& j, FrameReader& r, std::string_view folder, SpriteFrame& f) {
  f.kind = SpriteFrame::Kind::Image;
  const json& image = j["image"];
  if (image.is_string() && isSafeRelativePath(image.get_ref<const std::string&>())) {
    f.file = std::string(folder) + image.get<std::string>();
  } else {
    r.problem("\"image\" must be a file name relative to the sheet's folder");
  }
  // All three are read before the first return, so faults in each are reported together.
  auto rect = r.numbers<4>(j, "rect", true);
  auto offset = r.numbers<2>(j, "offset", false);
  auto original = r.numbers<2>(j, "originalSize", false);
  if (!rect) return;
  auto [x, y, w, h] = *rect;
  if (x < 0 || y < 0 || w <= 0 || h <= 0) {
    r.problem("\"rect\" needs x, y >= 0 and a positive size");
    return;
  }
  f.region = Rect(x, y, w, h);
  if (offset) f.offset = {(*offset)[0], (*offset)[1]};
  // Without "originalSize" the region is the whole sprite, and only a zero offset fits. A 30 x 20
  // region at offset 5, 5 fits an original of 40 x 30, as 35 <= 40 and 25 <= 30.
  f.originalSize = original ? Size((*original)[0], (*original)[1]) : Size(w, h);
  if (f.offset.x < 0 || f.offset.y < 0 || f.offset.x + w > f.originalSize.width ||
      f.offset.y + h > f.originalSize.height) {
    r.problem("the region at \"offset\" does not fit in \"originalSize\"");
  }
}

// One mark: {"line": [x1, y1, x2, y2], "width", "color"} | {"rect": [x, y, w, h], "fill",
// "border", "width", "round"} | {"circle": [x, y, r], "fill", "border", "width"} |
// {"text": "...", "at": [x, y], "size", "color"}.
std::optional<PlaceholderMark> readMark(const json& j, FrameReader& r) {
  if (!j.is_object()) {
    r.problem("a mark must be an object");
    return std::nullopt;
  }
  PlaceholderMark k;
  const Color4B none{0, 0, 0, 0};
  if (auto w = r.number(j, "width", kMaxStroke)) k.width = *w;
  // The first key found decides the kind, in the order line, rect, circle, text; a further one
  // does not change it.
  if (j.contains("line")) {
    auto v = r.numbers<4>(j, "line", true);
    auto c = r.color(j, "color", true);
    if (!v || !c) return std::nullopt;
    k.kind = PlaceholderMark::Kind::Line;
    k.a = {(*v)[0], (*v)[1]};
    k.b = {(*v)[2], (*v)[3]};
    k.stroke = *c;
  } else if (j.contains("rect") || j.contains("circle")) {
    const bool rect = j.contains("rect");
    // A circle is padded to four numbers so both kinds share the code below: [10, 12, 5] becomes a
    // = (10, 12) and b = (5, 0), with the radius in b.x.
    std::optional<std::array<float, 4>> v;
    if (rect) {
      v = r.numbers<4>(j, "rect", true);
    } else if (auto c = r.numbers<3>(j, "circle", true)) {
      v = std::array<float, 4>{(*c)[0], (*c)[1], (*c)[2], 0};
    }
    if (!v) return std::nullopt;
    k.kind = rect ? PlaceholderMark::Kind::Rect : PlaceholderMark::Kind::Circle;
    k.a = {(*v)[0], (*v)[1]};
    k.b = rect ? Vec2{(*v)[2], (*v)[3]} : Vec2{(*v)[2], 0};
    // Reading goes on here, yet the mark cannot reach a caller, since the recorded problem drops
    // the whole sheet in parseAtlas.
    if (k.b.x < 0 || k.b.y < 0) r.problem("a mark's size must not be negative");
    k.fill = r.color(j, "fill", false).value_or(none);
    k.stroke = r.color(j, "border", false).value_or(none);
    if (auto round = r.number(j, "round", kMaxCoordinate)) k.round = *round;
  } else if (j.contains("text")) {
    auto at = r.numbers<2>(j, "at", true);
    auto c = r.color(j, "color", true);
    const json& t = j["text"];
    if (!t.is_string()) r.problem("a mark's \"text\" must be a string");
    if (!at || !c || !t.is_string()) return std::nullopt;
    k.kind = PlaceholderMark::Kind::Text;
    k.a = {(*at)[0], (*at)[1]};
    k.stroke = *c;
    k.text = t.get<std::string>();
    if (auto size = r.number(j, "size", kMaxFontSize)) k.fontSize = *size;
  } else {
    r.problem("a mark needs one of \"line\", \"rect\", \"circle\" and \"text\"");
    return std::nullopt;
  }
  // The test is a negated <= so that a NaN fails it too.
  for (float v : {k.a.x, k.a.y, k.b.x, k.b.y})
    if (!(std::fabs(v) <= kMaxCoordinate)) {
      r.problem("a mark lies too far out");
      return std::nullopt;
    }
  return k;
}

void readMarks(const json& list, FrameReader& r, SpriteFrame& f) {
  if (!list.is_array() || list.size() > kMaxMarks) {
    r.problem("\"marks\" must be a list of at most " + std::to_string(kMaxMarks) + " marks");
    return;
  }
  auto marks = std::make_shared<PlaceholderMarks>();
  marks->items.reserve(list.size());
  for (const json& j : list)
    if (auto k = readMark(j, r)) marks->items.push_back(std::move(*k));
  // The marks' text identifies them for the render cache.
  const std::string dump = list.dump();
  // Mixes in each byte and multiplies, with unsigned wraparound, so order matters. dump() writes
  // no whitespace and sorts the keys, so two lists that differ only in layout or key order share a
  // hash. The unsigned char keeps bytes above 127 from being sign-extended.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : dump) h = (h ^ c) * 1099511628211ull;
  marks->hash = h;
  f.marks = std::move(marks);
}

void readPlaceholder(const json& p, FrameReader& r, AtlasFrame& out) {
  SpriteFrame& f = out.frame;
  f.kind = SpriteFrame::Kind::Placeholder;
  if (!p.is_object()) {
    r.problem("\"placeholder\" must be an object");
    return;
  }
  // Stays null for a missing, non-string or unknown shape, so one message covers the three.
  const ShapeName* known = nullptr;
  if (auto shape = p.find("shape"); shape != p.end() && shape->is_string()) {
    for (const auto& s : kShapes)
      if (s.name == shape->get_ref<const std::string&>()) known = &s;
  }
  if (known) f.shape = known->shape;
  else r.problem("\"shape\" must be rect, roundrect, circle or ring");

  if (auto size = r.numbers<2>(p, "size", true)) {
    if ((*size)[0] > 0 && (*size)[1] > 0) f.originalSize = Size((*size)[0], (*size)[1]);
    else r.problem("\"size\" must be positive");
  }
  if (auto fill = r.color(p, "fill", true)) f.color = *fill;
  // out.border keeps an absent border apart from a transparent one, which f.border cannot do.
  out.border = r.color(p, "border", false);
  // A sheet's placeholder without a border colour has no outline.
  f.border = out.border.value_or(Color4B{0, 0, 0, 0});
  if (auto text = p.find("text"); text != p.end()) {
    if (text->is_string()) f.text = text->get<std::string>();
    else r.problem("\"text\" must be a string");
  }
  f.textColor = r.color(p, "textColor", false);
  if (auto width = r.number(p, "borderWidth", kMaxStroke)) f.borderWidth = *width;
  if (auto size = r.number(p, "fontSize", kMaxFontSize)) f.fontSize = *size;
  if (auto width = r.number(p, "ringWidth", kMaxCoordinate)) f.ringWidth = *width;
  if (auto marks = p.find("marks"); marks != p.end()) readMarks(*marks, r, f);
}

}  // namespace

AtlasContents parseAtlas(std::string_view text, std::string_view imageFolder) {
  AtlasContents out;
  // An index is a flat list of frames; a hot update may bring any text.
  json doc = parseBoundedJson<json>(text, {std::size_t{16} << 20, 16});
  if (doc.is_discarded()) {
    out.problems.emplace_back("not valid JSON");
    return out;
  }
  // A document that is no object yields end(), so it meets the same message as a missing "frames".
  auto frames = doc.is_object() ? doc.find("frames") : doc.end();
  if (frames == doc.end() || !frames->is_array()) {
    out.problems.emplace_back("the file needs an object with a \"frames\" array");
    return out;
  }

  std::unordered_set<std::string> seen;
  out.frames.reserve(frames->size());
  size_t index = 0;
  for (const json& j : *frames) {
    // The index counts skipped entries too, so it is the position in the array, from 0. A named
    // frame is reported as frame 3 "button", for instance.
    std::string label = "frame " + std::to_string(index++);
    if (!j.is_object()) {
      out.problems.push_back(label + ": must be an object");
      continue;
    }
    AtlasFrame frame;
    auto name = j.find("name");
    if (name != j.end() && name->is_string()) {
      frame.name = name->get<std::string>();
      label += " \"" + frame.name + "\"";
    }
    // Made only once the name is in the label, because the reader copies it.
    FrameReader r(label, out.problems);
    if (frame.name.empty() || frame.name.front() == '#') {
      r.problem("needs a \"name\" without a leading '#'");
    } else if (!seen.insert(frame.name).second) {
      r.problem("the name appears twice in this sheet");
    }

    bool isImage = j.contains("image"), isPlaceholder = j.contains("placeholder");
    // Equal flags mean both keys or neither.
    if (isImage == isPlaceholder) r.problem("needs exactly one of \"image\" and \"placeholder\"");
    else if (isImage) readRegion(j, r, imageFolder, frame.frame);
    else readPlaceholder(j["placeholder"], r, frame);
    out.frames.push_back(std::move(frame));
  }
  // Faulty frames were pushed as well, perhaps half filled; this is what keeps them from the
  // caller.
  if (!out.problems.empty()) out.frames.clear();
  return out;
}

// Leaves the image folder at its default, as it only goes into file names and does not affect the
// checks. An empty result means the sheet is accepted.
std::vector<std::string> validateAtlasFile(std::string_view text) {
  return parseAtlas(text).problems;
}

// Takes #RRGGBB, with alpha 255, or #RRGGBBAA; a character that is not a hex digit makes the
// result empty.
std::optional<Color4B> parseAtlasColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  uint8_t c[4] = {0, 0, 0, 255};
  // i runs over 1, 3, 5, 7 and i / 2 maps it to channels 0 to 3: #FF800040 gives 255, 128, 0, 64.
  for (size_t i = 1; i + 1 < text.size(); i += 2) {
    int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    c[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color4B(c[0], c[1], c[2], c[3]);
}

// Gives ui/cards.atlas.json for ui/cards, ui/cards.plist and ui/cards.atlas.json alike.
std::string atlasFileForSheet(std::string_view sheet) {
  if (sheet.ends_with(kAtlasSuffix)) return std::string(sheet);
  if (sheet.ends_with(kPlistSuffix)) sheet.remove_suffix(kPlistSuffix.size());
  return std::string(sheet) + std::string(kAtlasSuffix);
}

}  // namespace engine
