/*
 * Checks a layout document and lists the names and frames it mentions. validateLayout drives a
 * Checker over the header members, then the node tree, then the timeline; the timeline must come
 * last because its target indices are compared with the node count gathered in the tree walk.
 * Problems are appended to a vector rather than thrown, so one run can report many. The collect
 * functions walk the tree separately through forEachNode and work on unvalidated documents too,
 * passing over parts of the wrong type.
 */
#include "engine/layout/LayoutValidator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "engine/layout/LayoutProps.h"
#include "engine/layout/Timeline.h"

namespace engine {

namespace {

// Bounds the recursion of both tree walks. The root is depth 0, so 65 levels are accepted.
constexpr int kMaxDepth = 64;
constexpr int kSupportedVersion = 1;

// Under "/" a child named "a" becomes "/a"; a nameless third child of that one becomes "/a/[2]".
// The root case avoids a doubled slash.
std::string childWhere(const std::string& parent, const ordered_json& child, std::size_t index) {
  std::string base = parent == "/" ? "/" : parent + "/";
  if (auto name = readString(child, "name"); name && !name->empty()) return base + std::string(*name);
  return base + "[" + std::to_string(index) + "]";
}

// Writes into the caller's vector through a reference, so that vector must outlive the checker.
class Checker {
 public:
  explicit Checker(std::vector<LayoutProblem>& out) : out_(out) {}

  void node(const ordered_json& n, const std::string& where, int depth) {
    if (!n.is_object()) return fatal(where, "a node must be an object");
    if (depth > kMaxDepth) return fatal(where, "nodes nest deeper than " + std::to_string(kMaxDepth));
    // Counts nodes in pre-order, parent before children, which is the numbering targetIndex uses.
    // Entries that are no objects or lie too deep are not counted.
    ++nodeCount_;
    auto kind = readString(n, "kind");
    if (!kind || kind->empty()) fatal(where, "missing \"kind\"");
    for (const auto& [key, value] : n.items()) {
      // Already tested above; going on would report a kind of the wrong type twice.
      if (key == "kind") continue;
      if (auto type = knownPropType(key); type && !matchesPropType(value, *type))
        fatal(where, "\"" + key + "\" must be " + propTypeName(*type));
    }
    const ordered_json* children = layoutMember(n, "children");
    // Silent here because "children" is a known key, so the loop above has already reported a
    // value that is no array.
    if (!children || !children->is_array()) return;
    // Holds views into the document's strings, which stay put during the check. Names are compared
    // among the children of one parent only; three siblings of one name give two warnings.
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < children->size(); ++i) {
      const ordered_json& c = (*children)[i];
      std::string at = childWhere(where, c, i);
      if (auto name = readString(c, "name"); name && !name->empty() && !seen.insert(*name).second)
        warn(at, "the name \"" + std::string(*name) + "\" repeats among siblings");
      node(c, at, depth + 1);
    }
  }

  // Parsing stops at its first error, so a broken timeline yields one fatal problem and none of
  // the target or event warnings.
  void timeline(const ordered_json& doc, const ordered_json& t) {
    std::string error;
    auto data = TimelineData::parse(t, error);
    if (!data) return fatal("timeline", error);
    const ordered_json* root = layoutMember(doc, "root");
    for (std::size_t i = 0; i < data->tracks.size(); ++i) {
      const TimelineTrack& track = data->tracks[i];
      std::string at = "timeline/tracks[" + std::to_string(i) + "]";
      // A targetIndex of 0 or more takes precedence over the path. With 3 nodes the usable indices
      // are 0 to 2, so 3 is warned about.
      if (track.targetIndex >= 0) {
        if (track.targetIndex >= nodeCount_)
          warn(at, "targetIndex " + std::to_string(track.targetIndex) + " is past the last node");
      } else if (!root || !findByPath(*root, track.target)) {
        warn(at, "no node at \"" + track.target + "\"");
      }
    }
    for (const auto& e : data->events)
      if (e.frame > data->duration)
        warn("timeline", "event \"" + e.name + "\" at frame " + std::to_string(e.frame) + " lies past the duration");
  }

  void fatal(const std::string& where, std::string what) { out_.push_back({where, std::move(what), true}); }
  void warn(const std::string& where, std::string what) { out_.push_back({where, std::move(what), false}); }

 private:
  // Follows names downwards, taking the first child that matches at each step. Empty segments are
  // skipped, so "a//b" equals "a/b", and an empty path means the root itself.
  static const ordered_json* findByPath(const ordered_json& root, std::string_view path) {
    const ordered_json* n = &root;
    while (!path.empty()) {
      std::size_t slash = path.find('/');
      std::string_view segment = path.substr(0, slash);
      if (!segment.empty()) {
        const ordered_json* children = layoutMember(*n, "children");
        if (!children || !children->is_array()) return nullptr;
        auto it = std::find_if(children->begin(), children->end(), [&](const ordered_json& c) {
          auto name = readString(c, "name");
          return name && *name == segment;
        });
        if (it == children->end()) return nullptr;
        n = &*it;
      }
      if (slash == std::string_view::npos) break;
      path.remove_prefix(slash + 1);
    }
    return n;
  }

  std::vector<LayoutProblem>& out_;
  int nodeCount_ = 0;
};

// Visits a node before its children. Beyond the depth limit it stops without a report, unlike
// Checker::node.
template <class Fn>
void forEachNode(const ordered_json& n, Fn&& fn, int depth = 0) {
  if (!n.is_object() || depth > kMaxDepth) return;
  fn(n);
  if (const ordered_json* children = layoutMember(n, "children"); children && children->is_array())
    for (const auto& c : *children) forEachNode(c, fn, depth + 1);
}

// The set only answers whether a value is new; the vector keeps the order of first appearance.
void addOnce(std::vector<std::string>& out, std::unordered_set<std::string>& seen, std::string_view value) {
  if (!value.empty() && seen.insert(std::string(value)).second) out.emplace_back(value);
}

// Strips one leading mark, so "#a.png" and "a.png" are listed as the same frame.
std::string_view frameName(std::string_view v) { return v.starts_with('#') ? v.substr(1) : v; }

bool isFrameKey(std::string_view key) {
  constexpr std::string_view kSuffix = "Frame";
  return key == "frame" || (key.size() > kSuffix.size() && key.ends_with(kSuffix));
}

}  // namespace

std::vector<LayoutProblem> validateLayout(const ordered_json& layout) {
  std::vector<LayoutProblem> problems;
  Checker check(problems);
  if (!layout.is_object()) {
    // Ends the check at once, since without an object there are no members to look at.
    check.fatal("/", "a layout must be a JSON object");
    return problems;
  }
  const ordered_json* version = layoutMember(layout, "version");
  // The type is tested before the value is read, so a string version is reported instead of
  // throwing. 1.0 is refused because it is stored as a float.
  if (!version || !version->is_number_integer() || version->get<int>() != kSupportedVersion)
    check.fatal("/", "\"version\" must be " + std::to_string(kSupportedVersion));
  if (layoutMember(layout, "designSize")) {
    auto size = readSize(layout, "designSize");
    if (!size || !(size->width > 0 && size->height > 0))
      check.fatal("/", "\"designSize\" must be [width, height], both > 0");
  }
  const ordered_json* root = layoutMember(layout, "root");
  if (!root) {
    check.fatal("/", "missing \"root\"");
  } else {
    check.node(*root, "/", 0);
  }
  if (const ordered_json* t = layoutMember(layout, "timeline")) check.timeline(layout, *t);
  return problems;
}

bool hasFatalProblem(const std::vector<LayoutProblem>& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const LayoutProblem& p) { return p.fatal; });
}

std::string describeProblems(const std::vector<LayoutProblem>& problems) {
  std::string out;
  for (const auto& p : problems) {
    if (!out.empty()) out += '\n';
    out += p.where + ": " + p.what;
  }
  return out;
}

std::vector<std::string> collectNames(const ordered_json& layout) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  if (const ordered_json* root = layoutMember(layout, "root")) {
    forEachNode(*root, [&](const ordered_json& n) {
      if (auto name = readString(n, "name")) addOnce(names, seen, *name);
    });
  }
  return names;
}

std::vector<std::string> collectFrames(const ordered_json& layout) {
  std::vector<std::string> frames;
  std::unordered_set<std::string> seen;
  if (const ordered_json* root = layoutMember(layout, "root")) {
    forEachNode(*root, [&](const ordered_json& n) {
      // A frame key whose value is not a string is passed over here; validateLayout is what
      // reports it.
      for (const auto& [key, value] : n.items())
        if (isFrameKey(key) && value.is_string()) addOnce(frames, seen, frameName(value.get_ref<const std::string&>()));
    });
  }
  if (const ordered_json* t = layoutMember(layout, "timeline")) {
    std::string error;
    // A timeline that does not parse adds no frames, and its error text is dropped.
    if (auto data = TimelineData::parse(*t, error)) {
      for (const auto& track : data->tracks)
        if (track.property == TimelineProperty::Frame)
          for (const auto& key : track.keys) addOnce(frames, seen, frameName(key.text));
    }
  }
  return frames;
}

}  // namespace engine
