/*
 * Turns layout documents into node trees. A name is resolved to a path, and the file is parsed,
 * validated and cached; each load then builds fresh nodes from the cached document, while a
 * document in memory skips the cache. Building is recursive: a kind's creator runs first, then the
 * common keys, the children and the finisher. A context passed down the recursion carries the
 * parent size and the first failure, and a failure anywhere discards the whole tree.
 */
#include "engine/layout/LayoutLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/base/JsonLimits.h"
#include "engine/base/Log.h"
#include "engine/layout/BuiltinKinds.h"
#include "engine/layout/LayoutParameter.h"
#include "engine/layout/LayoutProps.h"
#include "engine/layout/LayoutValidator.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "LAYOUT";
constexpr std::string_view kLegacySuffix = ".csb";

void logFailure(std::string_view name, std::string_view reason) {
  log(LogLevel::Warning, kTag, "layout \"" + std::string(name) + "\" not loaded: " + std::string(reason));
}

// The keys every kind shares. Runs after the creator, so these win over a creator's defaults.
void applyCommon(Node& node, const ordered_json& props, Size parentSize) {
  if (auto v = readString(props, "name")) node.setName(std::string(*v));
  if (auto v = readInt(props, "tag")) node.setTag(*v);
  if (auto v = readVec2(props, "anchor")) node.setAnchorPoint(*v);
  if (auto v = readSize(props, "size")) node.setContentSize(*v);
  // Comes after "size" so that the fraction wins. It is recorded for later layout passes and also
  // applied now: 0.5 of a 640 wide parent gives 320.
  if (auto v = readVec2(props, "percentSize")) {
    setPercentSize(node, *v);
    node.setContentSize({v->x * parentSize.width, v->y * parentSize.height});
  }
  if (auto v = readVec2(props, "position")) node.setPosition(*v);
  if (auto v = readVec2(props, "percentPosition")) {
    setPercentPosition(node, *v);
    node.setPosition(v->x * parentSize.width, v->y * parentSize.height);
  }
  // A pair sets the axes separately and a single number sets both. The per-axis keys come later
  // and override: "scale" 2 with "scaleX" 3 ends as 3 by 2.
  if (auto v = readVec2(props, "scale")) {
    node.setScaleX(v->x);
    node.setScaleY(v->y);
  } else if (auto s = readNumber(props, "scale")) {
    node.setScale(*s);
  }
  if (auto v = readNumber(props, "scaleX")) node.setScaleX(*v);
  if (auto v = readNumber(props, "scaleY")) node.setScaleY(*v);
  if (auto v = readNumber(props, "rotation")) node.setRotation(*v);
  if (auto v = readBool(props, "visible")) node.setVisible(*v);
  // Rounding and clamping come before the narrowing cast, so 300 becomes 255 instead of wrapping
  // to 44.
  if (auto v = readNumber(props, "opacity")) node.setOpacity(static_cast<uint8_t>(std::clamp(std::lround(*v), 0L, 255L)));
  if (auto v = readColor(props, "color")) node.setColor({v->r, v->g, v->b});
  if (auto v = readBool(props, "clipping")) node.setClippingEnabled(*v);
  if (auto v = readBool(props, "cascadeOpacity")) node.setCascadeOpacityEnabled(*v);
  if (auto v = readBool(props, "cascadeColor")) node.setCascadeColorEnabled(*v);
}

}  // namespace

// The checked form of one layout. It is shared as const between the cache and the loads that use
// it, so building must not change it.
struct LayoutLoader::Parsed {
  ordered_json doc;
  Size designSize;
  std::shared_ptr<const TimelineData> timeline;
};

void LoadContext::fail(std::string reason) {
  // failed() tests for non-empty text, so an empty reason has to be replaced or the failure would
  // go unnoticed.
  if (failure_.empty()) failure_ = reason.empty() ? "failed" : std::move(reason);
}

void LoadContext::warn(std::string_view message) const {
  log(LogLevel::Warning, kTag, "layout \"" + std::string(layoutName_) + "\": " + std::string(message));
}

LayoutLoader& LayoutLoader::getInstance() {
  static LayoutLoader instance;
  return instance;
}

LayoutLoader::LayoutLoader() { reset(); }

// Also serves as the constructor's setup. Kinds registered from elsewhere are dropped here and
// have to be registered again.
void LayoutLoader::reset() {
  kinds_.clear();
  cache_.clear();
  warnedKinds_.clear();
  registerBuiltinKinds(*this);
}

void LayoutLoader::registerKind(std::string kind, Creator create, Finisher finish, ChildHost childHost) {
  kinds_.insert_or_assign(std::move(kind), Kind{std::move(create), std::move(finish), std::move(childHost)});
}

bool LayoutLoader::hasKind(std::string_view kind) const { return kinds_.find(kind) != kinds_.end(); }

void LayoutLoader::clearCache() { cache_.clear(); }

std::string LayoutLoader::fileNameFor(std::string_view name) {
  if (name.ends_with(kExtension)) return std::string(name);
  if (name.ends_with(kLegacySuffix)) name.remove_suffix(kLegacySuffix.size());
  return std::string(name) + std::string(kExtension);
}

std::shared_ptr<const LayoutLoader::Parsed> LayoutLoader::parse(const ordered_json& doc, std::string_view nameForLog) {
  // Checking comes first because the building code relies on it, for instance when it takes "kind"
  // as a string. Fatal problems end the load; the others are logged and the load goes on.
  auto problems = validateLayout(doc);
  if (hasFatalProblem(problems)) {
    logFailure(nameForLog, describeProblems(problems));
    return nullptr;
  }
  for (const auto& p : problems)
    log(LogLevel::Warning, kTag, "layout \"" + std::string(nameForLog) + "\" " + p.where + ": " + p.what);
  auto parsed = std::make_shared<Parsed>();
  // The document is copied, so the result does not depend on how long the caller keeps its own.
  parsed->doc = doc;
  parsed->designSize = readSize(doc, "designSize").value_or(Director::kDefaultDesignSize);
  if (const ordered_json* t = layoutMember(doc, "timeline")) {
    std::string error;
    parsed->timeline = TimelineData::parse(*t, error);  // the checker has passed it already
  }
  return parsed;
}

std::shared_ptr<const LayoutLoader::Parsed> LayoutLoader::parsedFor(std::string_view name) {
  const std::string file = fileNameFor(name);
  // The resolved path is the cache key, so "a/b" and "a/b.csb" share one entry. Resolving on every
  // call also means that a file found in another place gets its own entry.
  const std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (path.empty()) {
    logFailure(name, "no file " + file + " on the search path");
    return nullptr;
  }
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  auto text = FileUtils::getInstance().getDataFromFile(path);
  if (!text) {
    logFailure(name, "cannot read " + path);
    return nullptr;
  }
  // A hot update may bring any text; no layout of ours nests anywhere near this deep.
  ordered_json doc = parseBoundedJson<ordered_json>(*text, {std::size_t{16} << 20, 256});
  if (doc.is_discarded()) {
    logFailure(name, path + " is not valid JSON");
    return nullptr;
  }
  auto parsed = parse(doc, name);
  // Only good results are kept; a broken file is read and reported again on each request.
  if (parsed) cache_.emplace(path, parsed);
  return parsed;
}

LayoutResult LayoutLoader::load(std::string_view name) {
  auto parsed = parsedFor(name);
  if (!parsed) return {};
  return instantiate(*parsed, name);
}

// Shares the cache with load() but builds no nodes.
std::shared_ptr<Timeline> LayoutLoader::loadTimeline(std::string_view name) {
  auto parsed = parsedFor(name);
  if (!parsed) return nullptr;
  if (!parsed->timeline) {
    log(LogLevel::Warning, kTag, "layout \"" + std::string(name) + "\" has no timeline");
    return nullptr;
  }
  return Timeline::create(parsed->timeline);
}

LayoutResult LayoutLoader::build(const ordered_json& layout, std::string_view nameForLog) {
  auto parsed = parse(layout, nameForLog);
  if (!parsed) return {};
  return instantiate(*parsed, nameForLog);
}

LayoutResult LayoutLoader::instantiate(const Parsed& parsed, std::string_view nameForLog) {
  // The parent size starts as the design size, which is what the root's percent values are taken
  // from.
  LoadContext ctx(nameForLog, parsed.designSize);
  std::shared_ptr<Node> root;
  try {
    root = buildNode(parsed.doc.at("root"), ctx);
  } catch (const std::exception& e) {  // a creator's fault must not escape the loader
    ctx.fail(std::string("exception while building: ") + e.what());
  }
  if (ctx.failed() || !root) {
    logFailure(nameForLog, ctx.failed() ? ctx.failure() : "the root was not built");
    return {};
  }
  LayoutResult result;
  result.root = std::move(root);
  result.designSize = parsed.designSize;
  // Each load gets its own Timeline object over the shared timeline data.
  if (parsed.timeline) result.timeline = Timeline::create(parsed.timeline);
  return result;
}

// Builds one node and, by recursion, everything below it. Each null return leaves a reason in ctx,
// so callers only need to pass the null upwards.
std::shared_ptr<Node> LayoutLoader::buildNode(const ordered_json& props, LoadContext& ctx) {
  const std::string& kindName = props.at("kind").get_ref<const std::string&>();
  const Kind* kind = nullptr;
  // The pointer stays valid if a creator registers further kinds, since unordered_map does not
  // move its elements on insertion.
  if (auto it = kinds_.find(kindName); it != kinds_.end()) kind = &it->second;

  std::shared_ptr<Node> node;
  Node* host = nullptr;
  if (kind) {
    node = kind->create(props, ctx);
    if (!node) {
      ctx.fail("the " + kindName + " creator made nothing");
      return nullptr;
    }
    // A creator may return a node and still have called fail().
    if (ctx.failed()) return nullptr;
    // Whatever the creator built inside is the widget's own, not part of the layout, except
    // the container that receives the listed children.
    for (const auto& part : node->getChildren()) markInternal(*part);
    if (kind->childHost) host = kind->childHost(*node);
    Node* n = host;
    // Climbs from the container to the node and clears the mark set above, along with any on the
    // containers between, so that lookups can reach the listed children. Running out of parents
    // means the container lies outside the node.
    for (; n && n != node.get(); n = n->getParent()) markInternal(*n, false);
    if (host && !n) {
      ctx.fail("the " + kindName + " child container is not inside the node");
      return nullptr;
    }
  } else {
    if (warnedKinds_.insert(kindName).second)
      log(LogLevel::Warning, kTag, "unknown kind \"" + kindName + "\" loads as a plain Node");
    node = Node::create();
  }
  // Must come before the children are built, as their percent values use the size set here.
  applyCommon(*node, props, ctx.parentSize_);
  if (!host) host = node.get();

  if (const ordered_json* children = layoutMember(props, "children")) {
    // The recursion shares one context, so the size is put back for the siblings of this node.
    const Size saved = ctx.parentSize_;
    ctx.parentSize_ = host->getContentSize();
    for (const auto& c : *children) {
      auto child = buildNode(c, ctx);
      if (!child) {
        ctx.parentSize_ = saved;
        return nullptr;
      }
      // Drawing order belongs to the act of adding, so "zOrder" is read here and not among the
      // common keys.
      host->addChild(std::move(child), readInt(c, "zOrder").value_or(0));
    }
    ctx.parentSize_ = saved;
  }
  if (kind && kind->finish) {
    kind->finish(*node, props, ctx);
    if (ctx.failed()) return nullptr;
  }
  return node;
}

}  // namespace engine
