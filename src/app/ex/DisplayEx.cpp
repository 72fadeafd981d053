/*
 * Builds the display pieces the screens share, mostly by handing names and sizes to the engine's
 * loaders, caches and nodes. The drawn shapes take two steps: a point function works out the
 * outline as plain coordinates, and drawPolygonNode turns that outline into a node with the fill
 * and border of DrawParams. The font registry is the one piece of state held here; it lives for
 * the whole run, and useTTF and registerTTF both work on it.
 */
#include "src/app/ex/DisplayEx.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/art/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/AnimationCache.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/ex/WebViewPanel.h"

namespace app::ex {
namespace {

// The transparent comparison std::less<> lets find take a string_view without building a string
// first.
std::map<std::string, bool, std::less<>>& ttfRegistry() {
  static std::map<std::string, bool, std::less<>> r;
  return r;
}

// The search goes on behind each hit in the source text, so inserted text is never searched again.
// `from` must not be empty: an empty pattern matches at the same position forever and the loop
// would not end.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos)).append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

constexpr double kPi = 3.1415926;

}  // namespace

bool useTTF(std::string_view font) {
  auto& r = ttfRegistry();
  auto it = r.find(font);
  if (it != r.end()) return it->second;
  // Only the game's font is looked up on disk. The answer is stored even when it is false, so the
  // file is checked once and a later change needs registerTTF. Other unregistered fonts give false
  // and leave the registry as it was.
  if (font == kDefaultTTFFont) {
    bool found = engine::FileUtils::getInstance().isFileExist(font);
    r.emplace(std::string(font), found);
    return found;
  }
  return false;
}

void registerTTF(std::string_view font, bool on) { ttfRegistry()[std::string(font)] = on; }

bool isKuanPing(engine::Size screen) {
  // A height of zero or less has no usable ratio and counts as not wide. For example, 1080 x 2400
  // gives 0.45 and passes, while 1080 x 1920 gives 0.5625 and does not.
  if (screen.height <= 0) return false;
  return screen.width / screen.height <= kWideScreenRatio;
}

bool isKuanPing() { return isKuanPing(engine::Director::getInstance().getWinSize()); }

std::string textureNameForSheet(std::string_view sheet) {
  // Each "plist" in the path is replaced, not just the extension: "ui/cards.plist" is tried as
  // "ui/cards.kv" and otherwise becomes "ui/cards.png". The PNG name is returned without checking
  // that the file exists.
  std::string packed = replaceAll(sheet, "plist", "kv");
  if (engine::FileUtils::getInstance().isFileExist(packed)) return packed;
  return replaceAll(sheet, "plist", "png");
}

// Our atlas index names its own images, so the texture name only matters for existence.
bool addPlist(std::string_view sheet) { return engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet); }
void removePlist(std::string_view sheet) { engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet); }
bool addPVRSpriteFrames(std::string_view sheet) { return addPlist(sheet); }
void removePVRSpriteFrames(std::string_view sheet) { removePlist(sheet); }

std::shared_ptr<engine::Label> newKVLable() { return newTTFLabel({}); }
std::shared_ptr<engine::Label> newKVLable(const TTFLabelParams& params) { return newTTFLabel(params); }

std::shared_ptr<uikit::RichLabel> newRichLable(const uikit::RichLabelOptions& options) {
  return uikit::RichLabel::create(options);
}

engine::LayoutResult getCcsViewByName(std::string_view name) { return engine::LayoutLoader::getInstance().load(name); }

std::vector<engine::Vec2> circlePoints(float radius) {
  // The fraction is cut off, so a radius of 2.5 gives 5 corners. A radius below 0.5 gives no
  // points at all, and newCircleNode then returns a node with nothing drawn.
  int corners = static_cast<int>(2 * radius);
  std::vector<engine::Vec2> pts;
  if (corners <= 0) return pts;
  pts.reserve(corners);
  for (int i = 0; i < corners; ++i) {
    double a = i * 2 * kPi / corners;
    pts.emplace_back(static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)));
  }
  return pts;
}

std::vector<engine::Vec2> roundRectPoints(engine::Rect rect, int radius) {
  // A radius of at least 1 keeps the division for stepAngle valid. There is no upper limit here,
  // so the caller keeps the radius within half of the shorter side if the arcs are not to cross.
  int r = std::max(radius, 1);
  float L = rect.origin.x, B = rect.origin.y, R = L + rect.size.width, T = B + rect.size.height;
  // Centres r inside each corner; each arc runs clockwise, from start angle down by 90 degrees.
  struct Arc {
    float cx, cy;
    double from;
  };
  // For a 100 x 50 rectangle at (0, 0) with radius 10, the first centre is (10, 40). Its arc runs
  // from (0, 40) at angle pi to (10, 50) at pi / 2. The straight edges come from joining the end
  // of one arc to the start of the next.
  const Arc arcs[4] = {{L + r, T - r, kPi}, {R - r, T - r, kPi / 2}, {R - r, B + r, 0}, {L + r, B + r, -kPi / 2}};
  std::vector<engine::Vec2> pts;
  pts.reserve(4 * (r + 1));
  double stepAngle = (kPi / 2) / r;
  for (const Arc& arc : arcs) {
    // Both ends of the arc are included, hence r + 1 points; radius 10 gives 44 points in all.
    for (int i = 0; i <= r; ++i) {
      double a = arc.from - i * stepAngle;
      pts.emplace_back(static_cast<float>(arc.cx + r * std::cos(a)), static_cast<float>(arc.cy + r * std::sin(a)));
    }
  }
  return pts;
}

std::vector<engine::Vec2> cutRectPoints(engine::Rect rect, const std::array<float, 8>& w) {
  float L = rect.origin.x, B = rect.origin.y, R = L + rect.size.width, T = B + rect.size.height;
  // Clockwise, two points per corner, starting on the left edge below the top-left corner. w[0]
  // and w[1] shorten the top edge, w[2] and w[3] the right, w[4] and w[5] the bottom, w[6] and
  // w[7] the left. With all widths zero the two points of each corner coincide and the shape is
  // the plain rectangle.
  return {{L, T - w[7]}, {L + w[0], T}, {R - w[1], T}, {R, T - w[2]},
          {R, B + w[3]}, {R - w[4], B}, {L + w[5], B}, {L, B + w[6]}};
}

std::shared_ptr<engine::ui::DrawNode> drawPolygonNode(const std::vector<engine::Vec2>& points, const DrawParams& p) {
  auto node = engine::ui::DrawNode::create();
  // An empty outline skips the drawing but still yields a node, so callers can go on to use it, as
  // newRoundRectNode does.
  if (!points.empty())
    node->drawPolygon(points.data(), static_cast<int>(points.size()), p.fillColor, p.borderWidth, p.borderColor);
  return node;
}

std::shared_ptr<engine::ui::DrawNode> newCircleNode(float radius, const DrawParams& params) {
  return drawPolygonNode(circlePoints(radius), params);
}

std::shared_ptr<engine::ui::DrawNode> newRoundRectNode(engine::Rect rect, int radius, const DrawParams& params) {
  auto node = drawPolygonNode(roundRectPoints(rect, radius), params);
  // Only the size is set: the points keep the rectangle's origin, so a rectangle that does not
  // start at (0, 0) is drawn shifted inside its node.
  node->setContentSize(rect.size);
  return node;
}

std::shared_ptr<engine::ui::DrawNode> newRectNode(engine::Rect rect, const std::array<float, 8>& widths,
                                                  const DrawParams& params) {
  return drawPolygonNode(cutRectPoints(rect, widths), params);
}

std::shared_ptr<engine::ui::ClippingNode> newMaskedSprite(std::string_view image, std::string_view mask) {
  auto picture = newSprite(image);
  auto stencil = newSprite(mask);
  // Both sprites get the same anchor and position so that picture and mask line up at the node's
  // lower-left corner.
  for (auto* s : {picture.get(), stencil.get()}) {
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
  }
  auto node = engine::ui::ClippingNode::create(stencil);
  node->setContentSize(picture->getContentSize());
  node->addChild(picture);
  return node;
}

std::string animationFrameName(std::string_view pattern, int index) {
  return engine::ui::frameNameFromPattern(pattern, index);
}

const engine::ui::Animation& addAnimationCache(std::string_view name, std::string_view suffix, int first, int count,
                                               float delay, bool reversed) {
  return engine::ui::cacheFrameAnimation(name, suffix, first, count, delay, reversed);
}

std::shared_ptr<WebViewPanel> newWebView() { return WebViewPanel::create(); }

}  // namespace app::ex
