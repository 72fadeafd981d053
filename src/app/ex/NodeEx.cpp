/*
 * Implements the view helpers as free functions over engine nodes. What must outlast a call
 * (cached names, click lock, pressed scale, block listener, gray flag) sits in the node's extras,
 * which are null-checked wherever they are fetched; the click sound player is the one state shared
 * by the whole program. A tap runs through the touch callback of setClickHandler, then the sound,
 * then the caller's handler, then the lock. Label conversion reads the editor label first, builds
 * the new label, and swaps them in the parent last.
 */
#include "src/app/ex/NodeEx.h"

#include <deque>

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutParameter.h"
#include "engine/layout/NodeSearch.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeExtras.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/AudioManager.h"

namespace app::ex {
namespace {

constexpr std::string_view kTag = "ui";
constexpr float kWideScreenShift = 48;

// A function-local static, so the player exists from its first use on; it starts empty, which
// playClickSound takes as "use the audio manager".
ClickSoundPlayer& soundPlayer() {
  static ClickSoundPlayer player;
  return player;
}

// With sound "click" and a suffix of "mp3", for example, the path becomes "sound/click.mp3"; a
// custom player receives that same full path.
void playClickSound(std::string_view sound) {
  std::string path = "sound/" + std::string(sound) + "." + gAudioMgr().audioFileSuffix();
  if (auto& p = soundPlayer()) {
    p(path);
  } else {
    gAudioMgr().playEffect(path);
  }
}

// Sets the flag that the touch callback tests, then starts a timer to clear it. The timer runs on
// a hidden child instead of the widget, so stopping the widget's own actions, as scaleAndReverse
// does, leaves the unlock pending.
void lockClicks(engine::ui::Widget& w) {
  if (auto* x = ensureNodeExtras(w)) x->clickLocked = true;
  // Looked up by name first, so repeated taps reuse one timer child instead of adding another each
  // time.
  engine::Node* ctrl = w.getChildByName(kClickCtrlName);
  if (!ctrl) {
    auto made = engine::Node::create();
    made->setName(std::string(kClickCtrlName));
    engine::markInternal(*made);  // a timer holder, not a view
    ctrl = made.get();
    w.addChild(std::move(made));
  }
  // Weak references, because the widget or its timer child may be destroyed before the delay ends.
  engine::WeakRef<engine::Node> widget(&w);
  engine::WeakRef<engine::Node> ctrlRef(ctrl);
  performWithDelay(*ctrl, [widget, ctrlRef] {
    if (auto* c = ctrlRef.get()) c->stopAllActions();
    if (auto* wn = widget.get()) {
      if (auto* x = findNodeExtras(*wn)) x->clickLocked = false;
    }
  }, kClickLockSeconds);
}

// Parent before children, starting with the node itself, so the "children" setters below also
// change the node they are given. The callback must not add or remove children, since the child
// list is being iterated.
template <class Fn>
void forSubtree(engine::Node& node, Fn&& fn) {
  fn(node);
  for (const auto& child : node.getChildren()) forSubtree(*child, fn);
}

}  // namespace

engine::Node* getChildInSubNodes(const std::vector<engine::Node*>& nodes, std::string_view name) {
  return engine::childNamedBreadthFirst(nodes, name);
}

engine::Node* findViewByName(engine::Node& node, std::string_view name) {
  if (auto* x = findNodeExtras(node)) {
    auto it = x->names.find(std::string(name));
    if (it != x->names.end()) {
      engine::Node* cached = it->second.get();
      // Being alive is not enough: a view moved out from under this node must not be returned, so
      // its ancestry is checked on each hit.
      if (cached && engine::isBelow(*cached, node)) return cached;
      x->names.erase(it);  // gone or replaced: search again
    }
  }
  engine::Node* found = engine::descendantNamed(node, name);
  if (!found) {
    engine::log(engine::LogLevel::Error, kTag, "can not find : " + std::string(name));
    return nullptr;
  }
  cacheViewByName(node, name, *found);
  return found;
}

void cacheViewByName(engine::Node& node, std::string_view name, engine::Node& view) {
  if (auto* x = ensureNodeExtras(node)) x->names[std::string(name)] = engine::WeakRef<engine::Node>(&view);
}

// The point is in the node's own space and the edges count as inside: a 100 x 50 node accepts (0,
// 0) and (100, 50) but not (101, 50).
bool containsLocationPoint(const engine::Node& node, engine::Vec2 p) {
  engine::Size s = node.getContentSize();
  return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

bool containsWorldPoint(const engine::Node& node, engine::Vec2 world) {
  return containsLocationPoint(node, node.convertToNodeSpace(world));
}

bool isRealVisible(const engine::Node& node) { return node.isVisibleInTree(); }

void setClickSoundPlayer(ClickSoundPlayer player) { soundPlayer() = std::move(player); }

bool isClickLocked(const engine::Node& widget) {
  const auto* x = findNodeExtras(widget);
  return x && x->clickLocked;
}

void setClickHandler(engine::ui::Widget& widget, ClickHandler handler, float scaleChange, std::string_view sound) {
  // Shared, so copies of the callback refer to one handler and do not duplicate what its functions
  // captured.
  auto h = std::make_shared<ClickHandler>(std::move(handler));
  std::string soundName(sound);
  widget.addTouchEventListener([h, scaleChange, soundName](engine::ui::Widget* w, engine::ui::TouchEventType type) {
    if (!w || isClickLocked(*w)) return;
    auto keep = w->shared_from_this();  // the handler may remove the widget
    auto* x = ensureNodeExtras(*w);
    using T = engine::ui::TouchEventType;
    switch (type) {
      case T::Began:
        // Remembered at press time, so the release restores the exact scale, whatever it was; the
        // fallback of 1 applies only when nothing was stored.
        if (x) x->oldScale = w->getScale();
        // Added, not multiplied: a widget of scale 1 shows 0.95 while pressed.
        w->setScale(w->getScale() + scaleChange);
        if (h->touchBegan) h->touchBegan(w, type);
        break;
      case T::Moved:
        break;
      case T::Ended:
        w->setScale(x && x->oldScale ? *x->oldScale : 1.f);
        playClickSound(soundName);
        if (h->touchEnded) h->touchEnded(w, type);
        // Locked only after the handler returns, so isClickLocked is still false inside touchEnded
        // and the 0.2 s starts when the handler is done. The `keep` pointer is what makes `w`
        // usable here if the handler removed it.
        lockClicks(*w);
        break;
      case T::Canceled:
        w->setScale(x && x->oldScale ? *x->oldScale : 1.f);
        break;
    }
  });
}

void setBlock(engine::Node& node, bool on) {
  auto* x = ensureNodeExtras(node);
  if (!x) return;
  auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
  // The stored listener doubles as the on/off state, which is how a repeated flag falls through
  // both branches.
  if (on && !x->blockListener) {
    auto l = engine::EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    engine::WeakRef<engine::Node> owner(&node);
    l->onTouchBegan = [owner](const engine::Touch& t) {
      auto* n = owner.get();
      // Answering false leaves the touch unclaimed, so a hidden blocker lets touches through
      // without having to be switched off.
      return n && isRealVisible(*n) && containsWorldPoint(*n, t.getLocation());
    };
    l->onTouchMoved = [](const engine::Touch&) {};
    l->onTouchEnded = [](const engine::Touch&) {};
    // Kept only if the dispatcher accepted it; otherwise hasBlock stays false and a later call can
    // try again.
    if (dispatcher.addEventListenerWithSceneGraphPriority(l, &node)) x->blockListener = std::move(l);
  } else if (!on && x->blockListener) {
    dispatcher.removeEventListener(x->blockListener.get());
    x->blockListener.reset();
  }
}

bool hasBlock(const engine::Node& node) {
  const auto* x = findNodeExtras(node);
  return x && x->blockListener;
}

void setGray(engine::Node& node, bool on) {
  auto* x = ensureNodeExtras(node);
  // The flag is optional, and unset equals neither true nor false, so a first call with false
  // still goes through to the node.
  if (x && x->gray == on) return;
  if (x) x->gray = on;
  if (auto* w = dynamic_cast<engine::ui::Widget*>(&node)) {
    w->setGray(on);
    return;
  }
  if (dynamic_cast<engine::Label*>(&node)) return;  // text keeps its colours
  for (const auto& child : node.getChildren()) setGray(*child, on);
}

bool isGray(const engine::Node& node) {
  const auto* x = findNodeExtras(node);
  return x && x->gray.value_or(false);
}

void setHue(engine::Node& node, std::optional<Hue> hue, bool bright) {
  if (auto* w = dynamic_cast<engine::ui::Widget*>(&node)) {
    // No record and a record with `a` of 0 give the same result: angle 0.
    w->setHue(hue ? hue->a : 0);
    return;
  }
  for (const auto& child : node.getChildren()) setHue(*child, hue, bright);
}

void setChildrenColor(engine::Node& node, engine::Color3B color) {
  forSubtree(node, [&](engine::Node& n) { n.setColor(color); });
}

void setChildrenOpacity(engine::Node& node, uint8_t opacity) {
  forSubtree(node, [&](engine::Node& n) { n.setOpacity(opacity); });
}

void tintChildrenToColor(engine::Node& node, float duration, engine::Color3B color) {
  forSubtree(node, [&](engine::Node& n) { n.runAction(engine::TintTo::create(duration, color)); });
}

void fadeChildrenToOpacity(engine::Node& node, float duration, uint8_t opacity) {
  forSubtree(node, [&](engine::Node& n) { n.runAction(engine::FadeTo::create(duration, opacity)); });
}

// The shift is relative and adds up: a child at y 100 goes to 52, and to 4 on a second call, so
// call it once per layout.
void adjustWideScreenUI(engine::Node& node, std::string_view childName) {
  if (childName.empty() || !isKuanPing()) return;
  if (auto* child = node.getChildByName(childName)) child->setPositionY(child->getPositionY() - kWideScreenShift);
}

std::shared_ptr<engine::Timeline> playCsbNodeAnim(engine::Node& node, std::string_view path, int startFrame, bool loop) {
  auto timeline = engine::LayoutLoader::getInstance().loadTimeline(path);
  if (timeline) timeline->play(node, startFrame, loop);
  return timeline;
}

CsbNodeAnim addAndPlayCsbNodeAnim(engine::Node& parent, engine::Vec2 pos, std::string_view path, int startFrame,
                                  bool loop) {
  auto loaded = getCcsViewByName(path);
  CsbNodeAnim out;
  // On a failed load both pointers are null and the parent is untouched; a layout without a
  // timeline still returns its node.
  if (!loaded.root) return out;
  loaded.root->setAnchorPoint({0.5f, 0.5f});
  loaded.root->setPosition(pos);
  parent.addChild(loaded.root);
  out.node = loaded.root;
  out.timeline = loaded.timeline;
  if (out.timeline) out.timeline->play(*out.node, startFrame, loop);
  return out;
}

// Running actions are stopped first so that no earlier scaling competes with this one. The node
// ends at scale 1 even if it had another scale before.
void scaleAndReverse(engine::Node& node) {
  node.stopAllActions();
  node.setScale(1);
  node.runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.5f), engine::ScaleTo::create(0.2f, 1.f)));
}

// Depth 1 gives "- name class", its children "-- name class". Each line is logged as it is
// reached, parent before children, while the returned string gathers the whole subtree; a negative
// depth counts as 0.
std::string dumpNode(const engine::Node& node, int depth) {
  std::string line = std::string(static_cast<std::size_t>(std::max(depth, 0)), '-') + " " + node.getName() + " " +
                     node.getClassName();
  engine::log(engine::LogLevel::Info, kTag, line);
  std::string out = line + "\n";
  for (const auto& child : node.getChildren()) out += dumpNode(*child, depth + 1);
  return out;
}

namespace {

struct EditorLabel {
  std::string text;
  float fontSize = 0;
  engine::Color4B color;
};

// Copies the values out, so they remain valid once the editor label is gone; an empty result tells
// the converters to leave the node alone.
std::optional<EditorLabel> readEditorLabel(engine::Node& n) {
  if (auto* t = dynamic_cast<engine::ui::Text*>(&n)) return EditorLabel{t->getString(), t->getFontSize(), t->getTextColor()};
  if (auto* l = dynamic_cast<engine::Label*>(&n))
    return EditorLabel{l->getString(), l->getSystemFontSize(), l->getTextColor()};
  return std::nullopt;
}

// Takes the editor label out and puts `replacement` in its place.
void replaceInParent(engine::Node& old, std::shared_ptr<engine::Node> replacement) {
  // Removal may drop the last owner, so this holds the old node until the function ends. The
  // parent and z order are read beforehand, while the node is still attached.
  auto keep = old.shared_from_this();
  engine::Node* parent = old.getParent();
  replacement->setPosition(old.getPosition());
  replacement->setAnchorPoint(old.getAnchorPoint());
  int z = old.getLocalZOrder();
  old.removeFromParent();
  if (parent) parent->addChild(std::move(replacement), z);
}

}  // namespace

// The editor label may be destroyed by the time this returns, so don't use the reference
// afterwards unless you own the node. If it had no parent, the new label is returned unattached.
std::shared_ptr<engine::Label> convertToKVLabel(engine::Node& editorLabel, const KVLabelOptions& o) {
  auto read = readEditorLabel(editorLabel);
  if (!read) return nullptr;
  TTFLabelParams p;
  p.text = read->text;
  p.size = read->fontSize;
  p.color = read->color;
  p.align = o.align;
  auto label = newKVLable(p);
  if (o.outline) label->enableOutline(o.outline->first, o.outline->second);
  if (o.bold) label->enableBold();
  if (o.lineHeight) label->setLineHeight(*o.lineHeight);
  if (o.dimensions) label->setDimensions(editorLabel.getContentSize().width, 0);
  replaceInParent(editorLabel, label);
  return label;
}

std::shared_ptr<uikit::RichLabel> convertToRichLabel(engine::Node& editorLabel, const RichLabelReplaceOptions& o) {
  auto read = readEditorLabel(editorLabel);
  if (!read) return nullptr;
  uikit::RichLabelOptions ro;
  ro.fontSize = read->fontSize;
  // Rich label colours have no alpha here: (255, 200, 0, 128) becomes (255, 200, 0).
  ro.fontColor = engine::Color3B{read->color.r, read->color.g, read->color.b};
  ro.lineSpace = o.lineSpace;
  if (o.dimensions) ro.maxWidth = editorLabel.getContentSize().width;
  auto label = uikit::RichLabel::create(ro);
  replaceInParent(editorLabel, label);
  return label;
}

}  // namespace app::ex
