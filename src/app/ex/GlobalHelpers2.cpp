/*
 * Gathers helpers that turn JSON into readable nested text, resolve and fetch pictures, save data,
 * animate nodes and read board tables. For text, the JSON is first converted to a tree of
 * TextValue, which a writer then walks recursively. Saving checks the name, builds the path, then
 * picks the bytes by the JSON type. The effects only start actions on the nodes they are given and
 * return at once. No function here keeps state of its own between calls; the picture cache, the
 * launcher's globals and the file utilities hold what is shared.
 */
#include "src/app/ex/GlobalHelpers2.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/AppToLaunch.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/GlobalHelpers.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "src/app/uikit/netimage/PictureCache.h"
#include "src/app/uikit/richlabel/LabelBuilders.h"
#include "src/app/utils/AppLog.h"

namespace app::ex {

// ---- Value to text ----

// GCC 12 at -O3 takes the string alternative of a freshly built TextValue for maybe uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Converts recursively. Every number becomes a double, and null ends as the empty alternative,
// which is later written as nil. Objects and arrays both become records, so the writer needs only
// one form for them.
TextValue textValueFromJson(const nlohmann::ordered_json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  if (v.is_object() || v.is_array()) {
    auto r = std::make_shared<TextRecord>();
    if (v.is_object()) {
      for (const auto& [k, item] : v.items()) r->entries.emplace_back(TextValue(k), textValueFromJson(item));
    } else {
      // Array items get the numeric keys 1, 2, 3 and so on: ["x","y"] is later written with [1] =
      // "x" and [2] = "y".
      double i = 1;
      for (const auto& item : v) r->entries.emplace_back(TextValue(i++), textValueFromJson(item));
    }
    return r;
  }
  return std::monostate{};
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

// Only the double quote is escaped; backslashes and line breaks are copied as they are.
std::string quoteText(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The unquoted form of a plain value. Whatever is not a boolean, number or string, a null record
// pointer included, gives nil.
std::string standardText(const TextValue& v) {
  if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? "true" : "false";
  if (std::holds_alternative<double>(v)) return numberText(std::get<double>(v));
  if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
  return "nil";
}

// Writes one value as text. The paths it collects belong to a single run, so each valueToText call
// makes a new writer; a reused one would print an already seen record as a mere path.
class TextWriter {
 public:
  std::string write(const TextValue& v) {
    if (auto* r = std::get_if<TextRecordPtr>(&v); r && *r) return record(*r, ".", 1);
    return std::holds_alternative<std::string>(v) ? quoteText(std::get<std::string>(v)) : standardText(v);
  }

 private:
  // Paths of the records met so far, unquoted.
  std::map<const TextRecord*, std::string> paths_;

  // Writes the record's entries at `depth` tabs and its closing brace one tab less. The root's
  // path is "." and a nested one adds its key and a dot, so the record under "a" and then "b" has
  // the path ".a.b.".
  std::string record(const TextRecordPtr& r, const std::string& path, int depth) {
    // A record met before is written as its quoted path instead of its content. The path is stored
    // before the entries are walked, so a record that contains itself ends here rather than
    // recursing forever.
    if (auto it = paths_.find(r.get()); it != paths_.end()) return quoteText(it->second);
    paths_[r.get()] = path;
    std::string out = "{";
    std::string tabs(static_cast<std::size_t>(depth), '\t');
    for (const auto& [key, value] : r->entries) {
      std::string keyPart;  // the key's piece of a nested path
      std::string keyForm;
      if (auto* kr = std::get_if<TextRecordPtr>(&key); kr && *kr) {
        keyForm = "[" + record(*kr, path, depth + 1) + "]";
        // The record() call above has just stored the key's path, so this lookup must come after
        // it.
        keyPart = paths_[kr->get()];
      } else if (std::holds_alternative<double>(key)) {
        keyPart = numberText(std::get<double>(key));
        keyForm = "[" + keyPart + "]";
      } else if (std::holds_alternative<std::string>(key)) {
        keyPart = std::get<std::string>(key);
        keyForm = "[" + quoteText(keyPart) + "]";
      } else {
        keyPart = standardText(key);
        keyForm = "[" + keyPart + "]";
      }
      std::string valueForm;
      if (auto* vr = std::get_if<TextRecordPtr>(&value); vr && *vr) {
        valueForm = record(*vr, path + keyPart + ".", depth + 1);
      } else if (std::holds_alternative<double>(value) && keyPart == "status" &&
                 std::holds_alternative<std::string>(key)) {
        char buf[32];
        // A number under the text key "status" is rounded and written in hexadecimal: 255 becomes
        // 0xFF. A negative one shows as its 64-bit two's complement.
        std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(std::llround(std::get<double>(value))));
        valueForm = buf;
      } else if (std::holds_alternative<std::string>(value)) {
        valueForm = quoteText(std::get<std::string>(value));
      } else {
        valueForm = standardText(value);
      }
      out += "\n" + tabs + keyForm + " = " + valueForm + ",";
    }
    out += "\n" + std::string(static_cast<std::size_t>(depth - 1), '\t') + "}";
    return out;
  }
};

}  // namespace

std::string valueToText(const TextValue& value) { return TextWriter().write(value); }
std::string valueToText(const nlohmann::ordered_json& value) { return valueToText(textValueFromJson(value)); }

// ---- Picture addresses ----

std::optional<std::string> NetHeadImageUrl(std::optional<std::string_view> name, std::optional<std::string_view> fallback) {
  // An empty name counts as missing. The fallback then passes through the same address rules
  // below; with no usable fallback, an empty name comes back empty and a missing one as no value.
  if (!name || name->empty()) {
    if (!fallback || fallback->empty()) return name ? std::optional<std::string>(std::string(*name)) : std::nullopt;
    name = fallback;
  }
  if (name->starts_with("http")) return std::string(*name);
  // Head pictures live under the resource server's static folder; before the launcher knows
  // that server there is no host to name, and an address without one would never load.
  const std::string& base = launchGlobals().resPath;
  if (base.empty()) return std::nullopt;
  // No separator is inserted, so the server path has to end with its own slash.
  return base + "plok/res/" + std::string(*name);
}

void checkDownloadImage(std::string_view name) {
  auto url = NetImageUrl(name);
  if (!url || url->empty()) return;
  auto& cache = uikit::pictureCache();
  // The download starts only when the cache's file for this address is not on disk yet, so
  // repeated calls for a stored picture cost one file check.
  if (!uikit::localFileExists(cache.getImageFullPathWithUrl(*url))) cache.downloadImage(*url);
}

std::optional<engine::Color3B> convertColor(std::optional<std::string_view> text) {
  return uikit::convertColor(text);
}

// ---- Lists ----

bool equal(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  // Only the values of an object are collected; its keys play no part in the comparison.
  auto values = [](const nlohmann::ordered_json& v) {
    std::vector<nlohmann::ordered_json> out;
    if (v.is_object() || v.is_array()) {
      for (const auto& item : v) out.push_back(item);
    }
    return out;
  };
  auto va = values(a), vb = values(b);
  if (va.size() != vb.size()) return false;
  // Order does not matter: [1,2] equals [2,1], as the sizes agree and each value of the second
  // list is found in the first.
  for (const auto& x : vb) {
    if (std::find(va.begin(), va.end(), x) == va.end()) return false;
  }
  return true;
}

// With `flip` the grid is turned by half a turn: out[0][0] takes grid[9][8] and out[9][8] takes
// grid[0][0]. Flipping twice gives the first grid again.
Grid10x9 arr2Clone(const Grid10x9& grid, bool flip) {
  if (!flip) return grid;
  Grid10x9 out{};
  for (std::size_t i = 0; i < 10; ++i) {
    for (std::size_t j = 0; j < 9; ++j) out[i][j] = grid[9 - i][8 - j];
  }
  return out;
}

// ---- Files ----

std::string getFilePath(std::string_view name) {
  // Trailing separators are stripped so that the join has exactly one slash: "save//" and "a.txt"
  // give "save/a.txt".
  std::string dir = engine::FileUtils::getInstance().getWritablePath();
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir + "/" + std::string(name);
}

bool saveFile(std::string_view name, const nlohmann::ordered_json& data, bool inWritable) {
  std::string path;
  if (inWritable) {
    // Names come from callers that may pass outside input: no escape from the folder.
    if (!engine::isSafeRelativePath(name)) return false;
    path = getFilePath(name);
  } else {
    // The test is on the plain text, so a name such as "a..b" is refused as well.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    path = std::string(name);
  }
  printInfo("TestHandFrontLayer:save() -path \"" + path + "\"");
  std::string bytes;
  if (data.is_string()) {
    // A string is written as its raw characters, without the quotes and escapes that dump() would
    // add.
    bytes = data.get<std::string>();
  } else if (data.is_object() || data.is_array()) {
    bytes = data.dump();
  } else if (data.is_number()) {
    // Numbers take the usual decimal text, with at most 14 significant digits.
    bytes = numberText(data.get<double>());
  } else {
    bytes = data.dump();
  }
  return engine::FileUtils::getInstance().writeDataToFile(bytes, path);
}

bool saveFileInWritable(std::string_view name, const nlohmann::ordered_json& data) { return saveFile(name, data, true); }

// ---- Effects ----

engine::Vec2 bezierControlPoint(engine::Vec2 s, engine::Vec2 e, bool otherSide, float h) {
  // The control point lies `h` away from the middle of the move, at a right angle to it. From
  // (0,0) to (100,0) with h 50 it is (50,-50), or (50,50) for the other side.
  engine::Vec2 m{(s.x + e.x) / 2, (s.y + e.y) / 2};
  // atan2 keeps a vertical move finite; the angle is taken modulo a half turn as arctan gives it.
  double a = std::atan2(e.y - s.y, e.x - s.x);
  // Folding the angle makes a leftward move bend to the same side as the rightward one between the
  // same points: a half turn becomes 0.
  if (a > M_PI / 2) a -= M_PI;
  if (a < -M_PI / 2) a += M_PI;
  auto hs = static_cast<float>(h * std::sin(a));
  auto hc = static_cast<float>(h * std::cos(a));
  return otherSide ? engine::Vec2{m.x - hs, m.y + hc} : engine::Vec2{m.x + hs, m.y - hc};
}

std::shared_ptr<engine::Action> getBezierAnimate(engine::Vec2 start, engine::Vec2 end, std::optional<float> duration,
                                                 bool otherSide, float height) {
  float dx = end.x - start.x, dy = end.y - start.y;
  float distance = std::sqrt(dx * dx + dy * dy);
  // Start and end coincide, so there is no curve to run; the caller still gets a valid action,
  // even when it passed a duration.
  if (distance == 0) return engine::DelayTime::create(0);
  engine::Vec2 c = bezierControlPoint(start, end, otherSide, height);
  // Without a duration the move runs at 300 units a second, so a distance of 600 takes 2 seconds.
  // One point serves as both control points.
  return engine::BezierTo::create(duration.value_or(distance / 300), {c, c, end});
}

void showRwRateAction(engine::Label& label, std::string_view rate) {
  // Stopping first drops a text change still pending from an earlier call, which would otherwise
  // show the old rate.
  label.stopAllActions();
  label.setString("");
  std::string text = "x" + std::string(rate);
  engine::Label* target = &label;
  // The text is captured by value because it is set 0.2 seconds later, when `rate` may no longer
  // be valid. The closing ScaleTo brings the scale to 1 whatever it was at the start.
  label.runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                           engine::CallFunc::create([target, text] { target->setString(text); }),
                                           engine::ScaleTo::create(0.2f, 2), engine::ScaleTo::create(0.2f, 1)));
}

void showTitleAction(engine::Node& dialog, std::string_view frame) {
  // The title is optional: without this node only the dialog's pop runs, and without the sprite
  // the timeline still plays.
  if (auto* anim = findViewByName(dialog, "nodeTitleAnim")) {
    if (auto* title = findViewByName<engine::Sprite>(*anim, "sprite_alert_title")) title->setSpriteFrame(frame);
    playCsbNodeAnim(*anim, kTitleStarTimeline, 1, true);
  }
  // The dialog grows from almost nothing and swings around its full size, 1.2, 0.95, 1.1 and then
  // 1, in 0.4 seconds.
  dialog.setScale(0.01f);
  dialog.runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 0.95f),
                                            engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1)));
}

void setLvupGuideAnimation(engine::Node& node, bool on) {
  node.stopAllActions();
  if (!on) {
    node.setVisible(false);
    return;
  }
  // The moves below are relative, so the height is reset on each start; the node then swings
  // between 3 and -3, and restarting in mid-swing does not shift it.
  node.setPositionY(3);
  node.setVisible(true);
  node.runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(0.3f, {0, -6}), engine::MoveBy::create(0.3f, {0, 6}))));
}

std::vector<std::string> print_char(std::string_view text) {
  std::vector<std::string> lines;
  for (auto& c : workListWithString(text)) {
    // Callers get the replaced text as well, exactly as printed.
    lines.push_back(c == " " ? "empty" : c);
    std::printf("%s\n", lines.back().c_str());
  }
  return lines;
}

// Puts a network picture in the node's place with its size, opacity, transform, order and name. A
// node without a parent is left alone and gives null. Children of the old node are not moved over.
std::shared_ptr<uikit::NetImage> convertCcsNodeToNetImage(engine::Node& node, const std::string& url,
                                                          std::optional<engine::Size> size,
                                                          std::optional<std::string> defaultPicture) {
  engine::Node* parent = node.getParent();
  if (!parent) return nullptr;
  auto image = uikit::NetImage::create(url, defaultPicture.value_or(std::string(uikit::kDefaultNetImagePicture)));
  image->setContentSize(size.value_or(node.getContentSize()));
  image->setOpacity(node.getOpacity());
  image->setPosition(node.getPosition());
  image->setScaleX(node.getScaleX());
  image->setScaleY(node.getScaleY());
  image->setAnchorPoint(node.getAnchorPoint());
  image->setRotation(node.getRotation());
  std::string name = node.getName();
  parent->addChild(image, node.getLocalZOrder(), name);
  // Registers the new picture in the parent's view cache under the old name, in place of the node
  // about to go.
  cacheViewByName(*parent, name, *image);
  // Removal comes last because the parent may hold the last reference to the node, and everything
  // above still reads from it.
  node.removeFromParent();
  return image;
}

// ---- Board ----

namespace board {
namespace {
int span(const std::array<int, 512>* table, int a, int b) {
  // For squares 1 to 256 the index runs from 1 to 511, so backward moves stay inside the table
  // too.
  int i = b - a + 257 - 1;
  if (!table || i < 0 || i >= 512) return 0;
  return (*table)[static_cast<std::size_t>(i)];
}
bool square(const std::array<int, 256>* table, int sq) {
  return table && sq >= 1 && sq <= 256 && (*table)[static_cast<std::size_t>(sq - 1)] != 0;
}
}  // namespace

bool IN_BOARD(const Tables& t, int sq) { return square(t.inBoard, sq); }
bool IN_FORT(const Tables& t, int sq) { return square(t.inFort, sq); }
// One table serves three pieces: an entry of 1, 2 or 3 marks a king, advisor or bishop step, so a
// given step fits at most one of them.
bool KING_SPAN(const Tables& t, int a, int b) { return span(t.legalSpan, a, b) == 1; }
bool ADVISOR_SPAN(const Tables& t, int a, int b) { return span(t.legalSpan, a, b) == 2; }
bool BISHOP_SPAN(const Tables& t, int a, int b) { return span(t.legalSpan, a, b) == 3; }
// The entry is an offset from `a`; 0 gives `a` itself.
int KNIGHT_PIN(const Tables& t, int a, int b) { return a + span(t.knightPin, a, b); }
}  // namespace board

}  // namespace app::ex
