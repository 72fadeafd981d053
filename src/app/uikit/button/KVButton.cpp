/*
 * Runs a button as a small state machine: touches, enabling and selecting all end in
 * updateTitleState, which stores the state name, rewrites the title and shows one background. A
 * press is alive while startPos_ holds a value; touchBegan sets it, and straying too far or
 * lifting the finger clears it. Titles and title styles are stored per state and fall back to the
 * normal state's entry. All buttons share one replaceable sound player.
 */
#include "src/app/uikit/button/KVButton.h"

#include "engine/scene/Label.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/richlabel/LabelParser.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/AudioManager.h"

namespace app::uikit {
namespace {

KVButton::SoundPlayer& soundPlayer() {
  static KVButton::SoundPlayer player;
  return player;
}

// Builds lowercase "#rrggbb" one hex digit at a time, high half first: the colour (255, 128, 0)
// becomes "#ff8000".
std::string hexColor(engine::Color3B c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (uint8_t v : {c.r, c.g, c.b}) {
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
  return out;
}

// The rich label keeps its defaults to itself, so a state's style travels as attributes of one
// run that holds the whole title.
std::string styledMarkup(const std::string& title, const TitleProperties* style) {
  if (!style) return escapeRichText(title);
  std::string tag = "<div1";
  // std::to_string writes six decimals, so a size of 30 travels as 30.000000.
  if (style->fontSize) tag += " fontsize=" + std::to_string(*style->fontSize);
  if (style->fontColor) tag += " fontcolor=\"" + hexColor(*style->fontColor) + "\"";
  if (style->shadow) tag += " shadow=\"" + *style->shadow + "\"";
  return tag + ">" + escapeRichText(title) + "</div1>";
}

// With the anchor in the middle, half the size is the centre whatever the child's own size: a 200
// x 60 button puts it at (100, 30).
void placeCentred(engine::Node& child, engine::Size size) {
  if (auto* rich = dynamic_cast<RichLabel*>(&child)) {
    rich->setAnchorPoint(0.5f, 0.5f);
  } else {
    child.setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  }
  child.setPosition(size.width / 2, size.height / 2);
}

}  // namespace

void KVButton::setSoundPlayer(SoundPlayer player) { soundPlayer() = std::move(player); }

std::shared_ptr<KVButton> KVButton::create(bool swallowTouches) {
  auto button = std::make_shared<KVButton>(swallowTouches);
  button->installTouch();
  return button;
}

std::shared_ptr<KVButton> KVButton::createWithNode(engine::Size size, std::shared_ptr<engine::Node> normal,
                                                   std::shared_ptr<engine::Node> on,
                                                   std::shared_ptr<engine::Node> disabled,
                                                   std::shared_ptr<engine::Node> selected,
                                                   std::shared_ptr<engine::Node> label, bool swallowTouches) {
  auto button = create(swallowTouches);
  button->setContentSize(size);
  if (normal) {
    placeCentred(*normal, size);
    button->addChild(normal, 1);
  }
  // A missing pressed or disabled background becomes another pointer to the normal node, not a
  // copy, and is not added as a child again. With no normal node either, the slot stays null.
  for (auto* slot : {&on, &disabled}) {
    if (*slot) {
      placeCentred(**slot, size);
      (*slot)->setVisible(false);
      button->addChild(*slot, 2);
    } else {
      *slot = normal;
    }
  }
  if (selected) {
    placeCentred(*selected, size);
    selected->setVisible(false);
    button->addChild(selected, 1);
  }
  // The label goes in at z order 3, above the backgrounds at 1 and 2, so no state covers the
  // title.
  if (label) {
    placeCentred(*label, size);
    if (auto* rich = dynamic_cast<RichLabel*>(label.get())) rich->setDefaultLabelType(RichLabel::DEFAULT_TYPE_DIV1);
    button->addChild(label, 3);
  }
  button->normal_ = std::move(normal);
  button->on_ = std::move(on);
  button->dis_ = std::move(disabled);
  button->selectedBg_ = std::move(selected);
  button->label_ = std::move(label);
  return button;
}

// The callback is stored with the button itself, so it holds only a weak reference; a strong one
// would keep the button alive through its own listener.
void KVButton::installTouch() {
  engine::WeakRef<engine::Node> self(this);
  ex::addNodeEventListener(
      *this, ex::NodeEvent::NODE_TOUCH_EVENT,
      [self](const ex::TouchRecord& r) {
        auto* b = static_cast<KVButton*>(self.get());
        if (!b) return false;
        engine::Vec2 p(r.x, r.y);
        if (r.name == "began") return b->touchBegan(p);
        if (r.name == "moved") b->touchMoved(p);
        if (r.name == "ended") b->touchEnded(p);
        return true;
      },
      swallow_);
}

bool KVButton::hitTest(engine::Vec2 world) const { return ex::containsWorldPoint(*this, world); }

bool KVButton::touchBegan(engine::Vec2 world) {
  // A refused touch returns false before anything changes, so neither the state nor startPos_
  // needs undoing.
  if (ex::isTouchDisabled(*this) || !enabled_ || !ex::isRealVisible(*this) || !hitTest(world)) return false;
  updateTitleState(kOnButtonState);
  startPos_ = world;
  if (pressed_) pressed_(*this);
  return true;
}

void KVButton::touchMoved(engine::Vec2 world) {
  if (!startPos_) return;
  engine::Vec2 d = world - *startPos_;
  // Compares squares to avoid a root: the limit is 22 * 22 = 484, so a move of (15, 16) gives 481
  // and keeps the press, while (16, 16) gives 512 and drops it. Once dropped, moving back does not
  // revive it.
  if (d.x * d.x + d.y * d.y > kButtonCancelDistance * kButtonCancelDistance) {
    updateTitleState(restingState());
    startPos_.reset();
  }
}

void KVButton::touchEnded(engine::Vec2 world) {
  // Keeps the button alive through listeners that may remove it.
  auto keep = weak_from_this().lock();
  updateTitleState(restingState());
  // Runs for a press that strayed too, so a listener can pair it with the pressed one; only the
  // click below depends on startPos_.
  if (pressedEnded_) pressedEnded_(*this);
  bool click = startPos_ && hitTest(world);
  // Cleared before the click listener runs, so that the listener already finds the press finished.
  startPos_.reset();
  if (!click) return;
  playButtonEffect();
  if (clicked_) clicked_(*this, false);
}

KVButton* KVButton::setEnabled(bool on) {
  enabled_ = on;
  // Disabled wins over selected for display, but selected_ is kept, so enabling the button again
  // returns it to the selected look.
  updateTitleState(on ? restingState() : kDisabledButtonState);
  return this;
}

KVButton* KVButton::setSelected(bool on) {
  selected_ = on;
  // While the button is disabled the choice is only recorded, and setEnabled(true) shows it later.
  if (enabled_) updateTitleState(restingState());
  return this;
}

KVButton* KVButton::setClickedListener(ClickedListener fn) {
  clicked_ = std::move(fn);
  return this;
}
KVButton* KVButton::setPressedListener(PressListener fn) {
  pressed_ = std::move(fn);
  return this;
}
KVButton* KVButton::setPressedEndedListener(PressListener fn) {
  pressedEnded_ = std::move(fn);
  return this;
}

void playButtonSound(std::string_view name) {
  std::string path = "sound/" + std::string(name) + "." + gAudioMgr().audioFileSuffix();
  // An empty std::function tests false, which is how clearing the player brings the audio manager
  // back.
  if (auto& p = soundPlayer()) {
    p(path);
  } else {
    gAudioMgr().playEffect(path);
  }
}

void KVButton::playButtonEffect() {
  if (sound_) playButtonSound(*sound_);
}

KVButton* KVButton::setTitleForState(std::string title, std::string_view state) {
  titles_.insert_or_assign(std::string(state), std::move(title));
  // Only the state on display is redrawn; a title for another state waits until that state is
  // entered.
  if (state == state_) updateTitleState(state_);
  return this;
}

void KVButton::setTitleForAllState(const std::string& title) {
  for (auto& [name, text] : titles_) text = title;
  updateTitleState(state_);
}

std::string KVButton::getTitleForState(std::string_view state) const {
  if (auto it = titles_.find(state); it != titles_.end()) return it->second;
  if (auto it = titles_.find(kNormalButtonState); it != titles_.end()) return it->second;
  return {};
}

KVButton* KVButton::setTitlePropertiesForState(TitleProperties props, std::string_view state) {
  // Copied out first because props is moved into the map on the next line.
  std::optional<std::string> text = props.text;
  titleProps_.insert_or_assign(std::string(state), std::move(props));
  if (text) return setTitleForState(*text, state);
  if (state == state_) updateTitleState(state_);
  return this;
}

// The fallback works on whole entries, not single fields: a pressed style that sets only a font
// size does not pick up the normal style's colour.
std::optional<TitleProperties> KVButton::getTitlePropertiesForState(std::string_view state) const {
  if (auto it = titleProps_.find(state); it != titleProps_.end()) return it->second;
  if (auto it = titleProps_.find(kNormalButtonState); it != titleProps_.end()) return it->second;
  return std::nullopt;
}

// A rich label with a style but no stored title keeps its own string and only gets the style. A
// plain label ignores styles and is left alone when no title is stored.
void KVButton::applyTitle(std::string_view state) {
  if (!label_) return;
  bool hasTitle = titles_.contains(state) || titles_.contains(kNormalButtonState);
  if (auto* rich = dynamic_cast<RichLabel*>(label_.get())) {
    auto style = getTitlePropertiesForState(state);
    if (hasTitle || style) {
      std::string title = hasTitle ? getTitleForState(state) : rich->getString();
      rich->setString(styledMarkup(title, style ? &*style : nullptr));
    }
  } else if (auto* plain = dynamic_cast<engine::Label*>(label_.get()); plain && hasTitle) {
    plain->setString(getTitleForState(state));
  }
}

// Leaves titles_ untouched, so the next updateTitleState puts the stored title back if there is
// one.
void KVButton::showTitleText(const std::string& text) {
  if (auto* rich = dynamic_cast<RichLabel*>(label_.get())) {
    auto style = getTitlePropertiesForState(state_);
    rich->setString(styledMarkup(text, style ? &*style : nullptr));
  } else if (auto* plain = dynamic_cast<engine::Label*>(label_.get())) {
    plain->setString(text);
  }
}

KVButton* KVButton::updateTitleState(std::string_view state) {
  state_ = std::string(state);
  applyTitle(state);
  // Everything is hidden before one node is shown, because on_ and dis_ may point to the same node
  // as normal_; hiding the others afterwards could hide the chosen one.
  for (auto* bg : {normal_.get(), on_.get(), dis_.get(), selectedBg_.get()}) {
    if (bg) bg->setVisible(false);
  }
  if (state == kOnButtonState) {
    // The scale goes to the label and background rather than to the button, so the button's own
    // scale stays as its owner set it.
    float scale = getOnScale();
    engine::Node* shown = on_ ? on_.get() : normal_.get();
    if (label_) label_->setScale(scale);
    if (shown) {
      shown->setScale(scale);
      shown->setVisible(true);
    }
    return this;
  }
  if (label_) label_->setScale(1);
  // Undoes the press scale on both nodes that the pressed branch can enlarge.
  if (normal_) normal_->setScale(1);
  if (on_) on_->setScale(1);
  // The normal background is the default, so a selected or disabled state without its own picture
  // still shows something.
  engine::Node* shown = normal_.get();
  if (state == kSelectedButtonState && selectedBg_) shown = selectedBg_.get();
  if (state == kDisabledButtonState && dis_) shown = dis_.get();
  if (shown) shown->setVisible(true);
  return this;
}

}  // namespace app::uikit
