/*
 * Builds touch records, timed calls, scene changes, sprites and labels on top of engine listeners,
 * actions and factories. A touch registration keeps its listener and last location in shared state
 * that its engine callbacks use together. The refusal flag lives in the node extras: the subtree
 * setter writes it and each new touch reads it. Scene replacement resolves a transition name
 * first, while bad names and missing images are logged and replaced by an empty result.
 */
#include "src/app/ex/UpdateAgentFix.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/art/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeExtras.h"

namespace app::ex {
namespace {

constexpr std::string_view kTag = "ui";
constexpr std::string_view kClassPrefix = "TRANSITION";

// Leaves the deltas at 0; the move handler fills them in afterwards.
TouchRecord recordOf(std::string name, engine::Vec2 at, engine::Vec2 prev) {
  TouchRecord r;
  r.name = std::move(name);
  r.x = at.x;
  r.y = at.y;
  r.prevX = prev.x;
  r.prevY = prev.y;
  return r;
}

std::string upper(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values other than EOF, so a char must pass through unsigned
  // char first.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool addNodeEventListener(engine::Node& node, NodeEvent kind, TouchRecordListener listener, bool swallow) {
  if (kind != NodeEvent::NODE_TOUCH_EVENT && kind != NodeEvent::NODE_TOUCH_CAPTURE_EVENT) return false;
  auto l = engine::EventListenerTouchOneByOne::create();
  l->setSwallowTouches(swallow);
  // One remembered location per registration, shared by whatever it claims.
  auto last = std::make_shared<engine::Vec2>();
  // Shared so that the began, moved and ended callbacks run the same function object, and state
  // kept inside the listener carries over between them.
  auto fn = std::make_shared<TouchRecordListener>(std::move(listener));
  // A weak handle, so the registration does not keep the node alive; once the node is gone, began
  // declines the touch.
  engine::WeakRef<engine::Node> owner(&node);
  l->onTouchBegan = [owner, last, fn](const engine::Touch& t) {
    auto* n = owner.get();
    // The flag is read here alone: a touch claimed before the node was disabled still reports its
    // moves and its end. An empty listener never claims, so the later callbacks do not meet one.
    if (!n || isTouchDisabled(*n) || !*fn) return false;
    *last = t.getLocation();
    return (*fn)(recordOf("began", t.getLocation(), t.getLocation()));
  };
  l->onTouchMoved = [last, fn](const engine::Touch& t) {
    // The previous location is the one stored by the last event and is updated after the call.
    // Began at (10, 10) and moved to (14, 10) reports prev (10, 10), then stores (14, 10).
    auto r = recordOf("moved", t.getLocation(), *last);
    r.deltaX = t.getDelta().x;
    r.deltaY = t.getDelta().y;
    (*fn)(r);
    *last = t.getLocation();
  };
  auto ended = [last, fn](const engine::Touch& t) {
    (*fn)(recordOf("ended", t.getLocation(), *last));
    *last = t.getLocation();
  };
  l->onTouchEnded = ended;
  l->onTouchCancelled = ended;
  return engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, &node);
}

bool addNodeFrameListener(engine::Node& node, std::function<void(float)> onFrame) {
  if (!onFrame) return false;
  auto fn = std::make_shared<std::function<void(float)>>(std::move(onFrame));
  // A per-frame action: each step hands the frame time on.
  class EveryFrame final : public engine::Action {
   public:
    explicit EveryFrame(std::shared_ptr<std::function<void(float)>> f) : f_(std::move(f)) {}
    // A clone calls the same function object, so state inside the callback is shared with the
    // original action.
    std::shared_ptr<engine::Action> clone() const override { return std::make_shared<EveryFrame>(f_); }
    void step(float dt) override { (*f_)(dt); }
    // Never done by itself: it runs until the action is stopped from outside.
    bool isDone() const override { return false; }

   private:
    std::shared_ptr<std::function<void(float)>> f_;
  };
  node.runAction(std::make_shared<EveryFrame>(fn));
  return true;
}

void setChildrenDisableTouch(engine::Node& node, bool disable) {
  // A node not owned by a shared_ptr gets no flag, but its children are still visited. The flag is
  // written per node, so a child added later is not covered until this is called again.
  if (auto* x = ensureNodeExtras(node)) x->disableTouch = disable;
  for (const auto& child : node.getChildren()) setChildrenDisableTouch(*child, disable);
}

bool isTouchDisabled(const engine::Node& node) {
  // Uses the lookup that creates nothing, so asking does not add a record for the node.
  const auto* x = findNodeExtras(node);
  return x && x->disableTouch;
}

engine::Action* schedule(engine::Node& node, std::function<void()> fn, float interval) {
  auto call = engine::CallFunc::create(std::move(fn));
  // The delay comes first in the sequence, so the first call happens after one interval, not at
  // once.
  return node.runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::DelayTime::create(interval), std::move(call))));
}

engine::Action* performWithDelay(engine::Node& node, std::function<void()> fn, float delay) {
  return node.runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(std::move(fn))));
}

const std::vector<std::string>& transitionNames() {
  static const std::vector<std::string> names = {
      "CROSSFADE", "FADE",    "FADEBL",  "FADEDOWN", "FADETR",   "FADEUP",    "FLIPANGULAR", "FLIPX",
      "FLIPY",     "MOVEINB", "MOVEINL", "MOVEINR",  "MOVEINT",  "PAGETURN",  "ROTOZOOM",    "SHRINKGROW",
      "SLIDEINB",  "SLIDEINL", "SLIDEINR", "SLIDEINT", "SPLITCOLS", "SPLITROWS", "TURNOFFTILES",
  };
  return names;
}

engine::Transition wrapSceneWithTransition(std::string_view name, float time, std::optional<engine::Color3B> extra,
                                           const std::function<std::size_t(std::size_t)>& pick) {
  std::string key = upper(name);
  // Matching is done on the upper-case form without the prefix: "transitionFade" becomes
  // "TRANSITIONFADE", then "FADE".
  if (key.starts_with(kClassPrefix)) key.erase(0, kClassPrefix.size());
  const auto& names = transitionNames();
  if (key == "RANDOM") {
    std::size_t i;
    if (pick) {
      // The remainder keeps a caller's index inside the table: with 23 names, 25 becomes 2, which
      // is "FADEBL".
      i = pick(names.size()) % names.size();
    } else {
      static std::minstd_rand rng{std::random_device{}()};
      i = std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(rng);
    }
    key = names[i];
  }
  // The drawn name passes this check too, so the table remains the single list of accepted names.
  if (std::find(names.begin(), names.end(), key) == names.end()) {
    engine::log(engine::LogLevel::Error, kTag, "wrapSceneWithTransition: no transition named " + std::string(name));
    return {};
  }
  engine::Transition t;
  t.type = engine::Transition::Fade;
  t.duration = time;
  // Only the fade takes a colour; the others are fades through black.
  if (key == "FADE" && extra) t.color = *extra;
  return t;
}

void replaceScene(std::shared_ptr<engine::Scene> scene, std::string_view transition, float time,
                  std::optional<engine::Color3B> extra) {
  auto& d = engine::Director::getInstance();
  // For the first scene there is nothing to leave, so the transition name is not even looked up
  // and a wrong one is not logged.
  if (!d.getRunningScene()) {
    d.runWithScene(std::move(scene));
    return;
  }
  engine::Transition t = transition.empty() ? engine::Transition{} : wrapSceneWithTransition(transition, time, extra);
  d.replaceScene(std::move(scene), t);
}

std::shared_ptr<engine::Sprite> newSprite(std::string_view source, std::optional<engine::Vec2> pos,
                                          const SpriteParams& params) {
  if (source.empty()) return engine::Sprite::create();
  // The '#' only marks a frame name and is cut off for the cache lookup; the sprite factory below
  // gets the source with it.
  bool exists = source.starts_with('#') ? engine::SpriteFrameCache::getInstance().hasSpriteFrame(source.substr(1))
                                        : engine::FileUtils::getInstance().isFileExist(source);
  if (!exists) {
    engine::log(engine::LogLevel::Error, kTag, "newSprite: cannot make a sprite of " + std::string(source));
    // Position and size are not applied to an empty sprite, whether it comes from here or from an
    // empty source.
    return engine::Sprite::create();
  }
  auto sprite = engine::Sprite::create(std::string(source));
  if (pos) sprite->setPosition(*pos);
  if (params.size) sprite->setContentSize(*params.size);
  return sprite;
}

std::shared_ptr<engine::Label> newTTFLabel(const TTFLabelParams& p) {
  std::string font = p.font.value_or(std::string(kDefaultTTFFont));
  auto label = engine::Label::create(p.text, font, p.size.value_or(kDefaultLabelSize));
  // A font the registry does not list is asked of the system by name; our labels take both
  // through the same font name.
  label->setDimensions(p.dimensions.width, p.dimensions.height);
  label->setAlignment(p.align, p.valign);
  label->setTextColor(p.color.value_or(engine::Color4B{255, 255, 255, 255}));
  if (p.pos) label->setPosition(*p.pos);
  return label;
}

std::optional<std::string> readfile(const std::string& path) {
  // Binary mode keeps the bytes as stored, without line-end translation. An empty file gives an
  // empty string, which differs from none.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string_view getOpenUDID() { return "60jbdm_903607766"; }

}  // namespace app::ex
