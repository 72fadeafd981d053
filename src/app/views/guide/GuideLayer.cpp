/*
 * Draws the tutorial overlays: a glow around the target, a pointer and, for main steps, a dimmed
 * screen with cut-outs and a dialog. Both layers turn JSON or widget boxes into rectangles and
 * keep the touchable ones in holes_, which decides whether a touch is claimed or left to what lies
 * below. MainGuideLayer builds its parts up front with the dimmer, glows and dialog hidden, and
 * one delayed action reveals them. Its touch handling does not wait for that action.
 */
#include "src/app/views/guide/GuideLayer.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/HandAnim.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/guide/GuideManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/guide/GuideNode.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

// Accepts an array of exactly two numbers or an object with numeric x and y; anything else gives
// none, and the caller picks the fallback.
std::optional<engine::Vec2> pointOf(const json& v) {
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
    return engine::Vec2(v[0].get<float>(), v[1].get<float>());
  if (red::hasNumber(v, "x") && red::hasNumber(v, "y")) return engine::Vec2(v["x"].get<float>(), v["y"].get<float>());
  return std::nullopt;
}

// Two numbers are a size at the origin, four are x, y, width and height: [100, 50] becomes (0, 0,
// 100, 50). An empty array passes the number check but is turned away by its length.
std::optional<engine::Rect> rectOf(const json& v) {
  if (!v.is_array()) return std::nullopt;
  for (const json& n : v)
    if (!n.is_number()) return std::nullopt;
  if (v.size() == 2) return engine::Rect(0, 0, v[0].get<float>(), v[1].get<float>());
  if (v.size() == 4) return engine::Rect(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
  return std::nullopt;
}

// Widens the rectangle by the margin on each side: 100 by 50 with margin 10 becomes 120 by 70,
// placed 10 left of and 10 below the original corner.
std::shared_ptr<engine::Node> glowAround(engine::Rect r, float margin, engine::Rect caps) {
  auto glow = engine::ui::Scale9Sprite::create(GuideLayer::kGlowFrame, caps);
  glow->setContentSize({r.size.width + 2 * margin, r.size.height + 2 * margin});
  glow->setAnchorPoint({0, 0});
  glow->setPosition(r.origin.x - margin, r.origin.y - margin);
  return glow;
}

// The editor animation with its top-left corner at `point`, looping.
std::shared_ptr<engine::Node> pointerAt(engine::Node& parent, std::string_view path, engine::Vec2 point) {
  auto anim = ex::addAndPlayCsbNodeAnim(parent, point, path, 0, true);
  // Null when the animation gave no node, so callers test the result before using it.
  if (!anim.node) return nullptr;
  anim.node->setAnchorPoint({0, 1});
  anim.node->setPosition(point);
  return anim.node;
}

// The screen but the holes, as the cells of the grid their edges make that lie in no hole
// (rectangles that do not overlap, so the dimmer's opacity is even everywhere).
std::shared_ptr<engine::Node> dimmerAround(engine::Size screen, const std::vector<engine::Rect>& holes, uint8_t opacity) {
  // A hole from 20 to 60 both ways on a 100 by 100 screen gives the edges 0, 20, 60, 100 on each
  // axis: nine cells, of which the middle one is left out.
  std::vector<float> xs = {0, screen.width}, ys = {0, screen.height};
  for (const engine::Rect& h : holes) {
    // Clamping keeps a hole that reaches past the screen from stretching the dimmer beyond it.
    xs.push_back(std::clamp(h.getMinX(), 0.0f, screen.width));
    xs.push_back(std::clamp(h.getMaxX(), 0.0f, screen.width));
    ys.push_back(std::clamp(h.getMinY(), 0.0f, screen.height));
    ys.push_back(std::clamp(h.getMaxY(), 0.0f, screen.height));
  }
  for (auto* edges : {&xs, &ys}) {
    // std::unique drops only neighbouring duplicates, so the sort must come first. Repeated edges
    // would make cells without width or height.
    std::sort(edges->begin(), edges->end());
    edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
  }
  auto dimmer = std::make_shared<engine::Node>();
  dimmer->setContentSize(screen);
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      // Hole edges are grid lines, so a cell lies wholly inside or wholly outside a hole and its
      // midpoint settles which, without touching a border.
      const engine::Vec2 mid((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2);
      if (std::any_of(holes.begin(), holes.end(), [&](const engine::Rect& h) { return h.containsPoint(mid); })) continue;
      auto cell = engine::LayerColor::create({0, 0, 0, opacity}, xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
      cell->setPosition(xs[i], ys[j]);
      dimmer->addChild(cell);
    }
  return dimmer;
}

engine::Vec2 centre(engine::Rect r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

}  // namespace

// A set block wins over the holes. With no holes the whole screen is claimed as well.
bool GuideHoles::claims(engine::Vec2 point) const {
  if (block) return true;
  for (const engine::Rect& hole : holes)
    if (hole.containsPoint(point)) return false;
  return true;
}

// Only the origin is converted and the size is the node's own content size, so the box is exact
// for a node drawn without scale or rotation.
engine::Rect screenBox(const engine::Node& node) {
  const engine::Size size = node.getContentSize();
  const engine::Vec2 origin = node.convertToWorldSpace({0, 0});
  return {origin.x, origin.y, size.width, size.height};
}

GuideLayer::GuideLayer(const json& args) {
  setName("GuideLayer");
  // json::value throws on anything but an object, so other arguments are replaced by an empty one
  // and the defaults apply.
  const json a = args.is_object() ? args : json::object();
  const engine::Vec2 pos = pointOf(a.value("pos", json())).value_or(engine::Vec2(0, 0));
  engine::Rect rect = rectOf(a.value("rect", json())).value_or(engine::Rect(0, 0, 0, 0));
  const int growType = static_cast<int>(red::intOf(a, "growType", 1));
  // The rectangle's origin is an offset from pos: pos [100, 200] with rect [-20, -10, 40, 20]
  // gives a 40 by 20 hole at (80, 190).
  const engine::Rect hole(pos.x + rect.origin.x, pos.y + rect.origin.y, rect.size.width, rect.size.height);
  holes_.holes = {hole};
  glow_ = glowAround(hole, glowMargin(growType), engine::Rect(34, 34, 1, 1));
  addChild(glow_, 1);
  if (auto hand = pointOf(a.value("handPos", json()))) hand_ = pointerAt(*this, kHandAnim, *hand);
  if (hand_) hand_->setLocalZOrder(2);
}

MainGuideLayer::MainGuideLayer(int guideId, std::optional<engine::Rect> node, std::optional<engine::Rect> fromNode) {
  build(guideId, node, fromNode);
}

MainGuideLayer::MainGuideLayer(const json& args) {
  const json a = args.is_object() ? args : json::object();
  const json in = a.value("inData", json::object());
  const int id = static_cast<int>(red::intOf(a, "guideId", 0));
  // The default of value() covers only a missing key; an inData that is present but not an object
  // is caught here.
  build(id, in.is_object() ? rectOf(in.value("node", json())) : std::nullopt,
        in.is_object() ? rectOf(in.value("fromNode", json())) : std::nullopt);
}

// The boxes are measured once, at this call, so the widgets must already be in place; later moves
// are not followed.
std::shared_ptr<MainGuideLayer> MainGuideLayer::forWidgets(int guideId, engine::Node& node, engine::Node* fromNode) {
  std::optional<engine::Rect> from;
  if (fromNode) from = screenBox(*fromNode);
  return std::make_shared<MainGuideLayer>(guideId, screenBox(node), from);
}

void MainGuideLayer::build(int guideId, std::optional<engine::Rect> node, std::optional<engine::Rect> fromNode) {
  setName("MainGuideLayer");
  ex::addPlist(kSheet);
  // Without a live director a fixed size stands in, so the layer can still be built.
  const engine::Size screen = engine::Director::isAlive() ? engine::Director::getInstance().getVisibleSize()
                                                          : engine::Size(640, 1138);
  setContentSize(screen);
  const engine::Rect box = node.value_or(engine::Rect(0, 0, 0, 0));
  // Step 15 with a second widget keeps two separate cut-outs. Other steps with two widgets merge
  // them into one.
  const bool second = fromNode && guideId == 15;
  if (fromNode && !second) {
    // The smallest box around both: (10, 10, 20, 20) and (50, 40, 10, 10) give (10, 10, 50, 40).
    const float x0 = std::min(box.getMinX(), fromNode->getMinX()), y0 = std::min(box.getMinY(), fromNode->getMinY());
    const float x1 = std::max(box.getMaxX(), fromNode->getMaxX()), y1 = std::max(box.getMaxY(), fromNode->getMaxY());
    highlights_ = {engine::Rect(x0, y0, x1 - x0, y1 - y0)};
  } else {
    highlights_ = {box};
    if (second) highlights_.push_back(*fromNode);
  }
  // At step 15 only the first widget takes the touch.
  holes_.holes = {highlights_.front()};

  // Cut from the highlights and not from the touch holes, so at step 15 the second widget is
  // bright although touches on it are claimed.
  dimmer_ = dimmerAround(screen, highlights_, kDimOpacity);
  dimmer_->setVisible(false);
  addChild(dimmer_, 0);

  for (const engine::Rect& r : highlights_) {
    auto glow = engine::ui::Scale9Sprite::create(kGlowFrame, engine::Rect(28, 28, 1, 1));
    // 32 more in each direction leaves 16 on every side, since the glow is placed by the box's
    // centre.
    glow->setContentSize({r.size.width + 32, r.size.height + 32});
    glow->setPosition(centre(r));
    glow->setVisible(false);
    addChild(glow, 1);
    glows_.push_back(glow);
  }

  const json* row = getGuideManager().getConfigGuideStepById(guideId);
  // A step without content gets no dialog, so dialog_ may stay null and is tested again in the
  // reveal.
  if (row && row->is_object() && row->contains("content")) {
    dialog_ = std::make_shared<MainGuideNode>(json{{"guideLine", 1}});
    dialog_->setPosition(screen.width / 2, screen.height - kDialogDrop);
    dialog_->setVisible(false);
    addChild(dialog_, 3);
  }

  // With one widget a looping pointer sits at its centre; with two, a hand is sent from the first
  // widget's centre to the second's.
  if (!fromNode) {
    const char* path = guideId == 14   ? "ccs/app/anims/node_arrow1.csb"
                       : guideId == 15 ? "ccs/app/anims/node_arrow2.csb"
                                       : GuideLayer::kHandAnim;
    pointer_ = pointerAt(*this, path, centre(box));
    if (pointer_) {
      pointer_->setVisible(false);
      pointer_->setLocalZOrder(2);
    }
  } else {
    auto hand = ex::createHandAnim();
    addChild(hand, 2);
    hand->runGuideAction(centre(box), centre(*fromNode));
    pointer_ = hand;
  }

  setViewTouchEnabled(true);
  const bool withHand = static_cast<bool>(fromNode);
  // The id and flag are captured by value because build() has returned by the time this runs. The
  // moving hand was not hidden above, so it is not revealed here.
  runAction(engine::Sequence::create(engine::DelayTime::create(kShowDelay), engine::CallFunc::create([this, guideId, withHand] {
    shown_ = true;
    dimmer_->setVisible(true);
    for (auto& glow : glows_) glow->setVisible(true);
    if (pointer_ && !withHand) pointer_->setVisible(true);
    if (dialog_) {
      dialog_->setVisible(true);
      // The text is set only now, when the dialog becomes visible.
      dialog_->setContent(guideId);
    }
  })));
}

// Does not look at shown_, so touches outside the hole are claimed during the delay too, while
// those inside it already pass.
bool MainGuideLayer::onTouchBegan(const engine::Touch& touch) { return holes_.claims(touch.getLocation()); }

// Layers and plain nodes use different registration calls; the names are the keys by which the
// views are requested.
void registerGuideViews() {
  mvc::registerLayerView<GuideLayer>("guide.GuideLayer");
  mvc::registerLayerView<MainGuideLayer>("guide.MainGuideLayer");
  mvc::registerView<GuideNode>("guide.GuideNode");
  mvc::registerView<MainGuideNode>("guide.MainGuideNode");
}

}  // namespace app::views
