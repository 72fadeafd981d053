#pragma once
// Layouts: node trees described in JSON, one file per layout, found by the names the game
// uses and built into a new, independent tree on every load.
//
// ---- The format (".layout.json") ----
//   { "version": 1,                    required; the only version so far
//     "designSize": [640, 1138],       optional; what the root's percent values refer to
//     "root": NODE,                    required
//     "timeline": TIMELINE }           optional
//
//   NODE = {
//     "kind": "Node",                  required: Node, Sprite, Label, LayerColor, Layer, and
//                                      whatever a widget library registers (Button, Panel, ...).
//                                      An unknown kind loads as a plain Node (logged once).
//     "name": "btnClose", "tag": 3,
//     "position": [x, y]  or  "percentPosition": [fx, fy],   fractions of the parent's size
//     "size": [w, h]      or  "percentSize": [fw, fh],       content size; percent wins
//     "anchor": [ax, ay], "scale": s or [sx, sy], "scaleX", "scaleY", "rotation" (degrees,
//     clockwise), "visible", "opacity" (0..255), "color": [r, g, b], "zOrder",
//     "clipping", "cascadeOpacity", "cascadeColor", "touchEnabled" (read by widgets),
//     kind-specific keys (below), "children": [NODE, ...] }
//   Sprite:     "frame": "#name" (a sprite frame) or "file": "path.png", "flipX", "flipY"
//   Label:      "text", "font", "fontSize", "textColor": [r, g, b, a?], "hAlign" (left|center|
//               right), "vAlign" (top|center|bottom), "dimensions": [w, h], "lineHeight",
//               "bold", "outlineColor" + "outlineSize", "shadow", "shadowColor", "shadowOffset"
//   LayerColor: filled with "color" at "opacity"; full screen unless "size" is given
//   Widgets keep their own keys; keys naming sprite frames end in "Frame" ("normalFrame").
//   Keys the format does not know are allowed and ignored.
//
//   TIMELINE = {
//     "frameRate": 60,                 optional, frames per second
//     "duration": 90,                  optional, the last frame (default: the last key or event)
//     "tracks": [ { "target": "pnl/img" (child names from the root; "" the root)
//                     or "targetIndex": 3 (depth-first order of the layout, 0 the root),
//                   "property": "position" | "scale" | "scaleX" | "scaleY" | "rotation" |
//                               "opacity" | "visible" | "frame",
//                   "keyframes": [ { "frame": 0, "value": ... }, ... ] } ],
//     "events": [ { "frame": 30, "name": "removeSelf" } ] }
//
// Percent values are applied when the tree is built (the root against designSize) and again
// by the layout pass (LayoutPass.h). A kind's creator makes the node and reads its own keys;
// the loader then applies the common keys above to every kind and builds the children. Parts
// the creator adds itself are marked as widget inner parts, which name lookups skip.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Types.h"

namespace engine {

class Node;
class Timeline;
struct TimelineData;
using ordered_json = nlohmann::ordered_json;

struct LayoutResult {
  std::shared_ptr<Node> root;          // null when the layout is missing or malformed
  std::shared_ptr<Timeline> timeline;  // null when it has none; a new one per load
  Size designSize;
  explicit operator bool() const { return root != nullptr; }
};

// What a kind's creator sees while a tree is built.
class LoadContext {
 public:
  LoadContext(std::string_view layoutName, Size designSize)
      : layoutName_(layoutName), designSize_(designSize), parentSize_(designSize) {}

  std::string_view layoutName() const { return layoutName_; }
  Size designSize() const { return designSize_; }
  // The content size of the node the new one goes into (the design size for the root).
  Size parentSize() const { return parentSize_; }

  // The whole load fails and is logged with this reason (the first one given counts).
  void fail(std::string reason);
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  void warn(std::string_view message) const;

 private:
  friend class LayoutLoader;
  std::string_view layoutName_;
  Size designSize_;
  Size parentSize_;
  std::string failure_;
};

class LayoutLoader {
 public:
  using Creator = std::function<std::shared_ptr<Node>(const ordered_json& props, LoadContext& ctx)>;
  // Runs after the common keys are applied and the children built.
  using Finisher = std::function<void(Node& node, const ordered_json& props, LoadContext& ctx)>;
  // Where the listed children go, for widgets that hold them in an inner container (a scroll
  // view's content). That container stays visible to lookups; nullptr means the node itself.
  using ChildHost = std::function<Node*(Node& node)>;

  static constexpr std::string_view kExtension = ".layout.json";

  static LayoutLoader& getInstance();
  // Back to the built-in kinds with an empty cache (for tests).
  void reset();

  // Registering a kind again replaces it.
  void registerKind(std::string kind, Creator create, Finisher finish = {}, ChildHost childHost = {});
  bool hasKind(std::string_view kind) const;

  // `name` as the game writes it ("ccs/app/alert/layer_normal_alert", with or without ".csb")
  // is read from name + ".layout.json" through the file search order. Never throws; a missing
  // or malformed file gives a null root and a logged reason.
  LayoutResult load(std::string_view name);
  // Only the timeline of a layout (for timelines played on nodes of another tree).
  std::shared_ptr<Timeline> loadTimeline(std::string_view name);
  // Builds a tree from a document in memory.
  LayoutResult build(const ordered_json& layout, std::string_view nameForLog = "(in memory)");

  // Parsed files are kept per resolved path; a hot update clears them.
  void clearCache();
  std::size_t cachedFileCount() const { return cache_.size(); }

  // "a/b.csb" and "a/b" -> "a/b.layout.json".
  static std::string fileNameFor(std::string_view name);

 private:
  struct Kind {
    Creator create;
    Finisher finish;
    ChildHost childHost;
  };
  struct Parsed;
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  LayoutLoader();
  std::shared_ptr<const Parsed> parsedFor(std::string_view name);
  static std::shared_ptr<const Parsed> parse(const ordered_json& doc, std::string_view nameForLog);
  LayoutResult instantiate(const Parsed& parsed, std::string_view nameForLog);
  std::shared_ptr<Node> buildNode(const ordered_json& props, LoadContext& ctx);

  std::unordered_map<std::string, Kind, StringHash, std::equal_to<>> kinds_;
  std::unordered_map<std::string, std::shared_ptr<const Parsed>> cache_;
  std::unordered_set<std::string> warnedKinds_;
};

}  // namespace engine
