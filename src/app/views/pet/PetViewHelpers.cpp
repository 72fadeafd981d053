/*
 * Wraps the engine calls that pet dialogs and widgets repeat, so that callers can pass whatever
 * node a layout lookup returned. The text, colour, tap and enable helpers find the real type with
 * dynamic_cast, which yields null for a null pointer as well as for another type. Setters then do
 * nothing and getters return a neutral value, so a layout lacking a node needs no check at the
 * call.
 */
#include "src/app/views/pet/PetViewHelpers.h"

#include "engine/scene/Label.h"
#include "engine/scene/actions/EaseActions.h"
#include "engine/scene/actions/TransformActions.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/AudioManager.h"

namespace app::views::pet {

void loadPetDialogSheet() { ex::addPlist(kPetDialogSheet); }

std::string textOf(const engine::Node* label) {
  if (auto* l = dynamic_cast<const engine::Label*>(label)) return l->getString();
  if (auto* t = dynamic_cast<const engine::ui::Text*>(label)) return t->getString();
  return {};
}

void setText(engine::Node* label, const std::string& text) {
  if (auto* l = dynamic_cast<engine::Label*>(label)) l->setString(text);
  else if (auto* t = dynamic_cast<engine::ui::Text*>(label)) t->setString(text);
}

void setTextColor(engine::Node* label, engine::Color4B color) {
  if (auto* l = dynamic_cast<engine::Label*>(label)) l->setTextColor(color);
  else if (auto* t = dynamic_cast<engine::ui::Text*>(label)) t->setTextColor(color);
}

engine::Color4B textColorOf(const engine::Node* label) {
  if (auto* l = dynamic_cast<const engine::Label*>(label)) return l->getTextColor();
  if (auto* t = dynamic_cast<const engine::ui::Text*>(label)) return t->getTextColor();
  // Opaque white stands in when there is no label to read.
  return {255, 255, 255, 255};
}

float widthOf(engine::Node* node) { return node ? node->getContentSize().width : 0; }

void onTap(engine::Node* widget, std::function<void()> fn) {
  auto* w = dynamic_cast<engine::ui::Widget*>(widget);
  if (!w) return;
  w->setTouchEnabled(true);
  ex::setClickHandler(*w, {{}, [fn = std::move(fn)](engine::ui::Widget*, engine::ui::TouchEventType) {
                         // Calling an empty std::function throws, so a tap without an action is
                         // ignored here.
                         if (fn) fn();
                       }});
}

void setEnabled(engine::Node* widget, bool on) {
  if (auto* w = dynamic_cast<engine::ui::Widget*>(widget)) w->setEnabled(on);
}

bool isEnabled(const engine::Node* widget) {
  auto* w = dynamic_cast<const engine::ui::Widget*>(widget);
  return w && w->isEnabled();
}

void runStamp(engine::Node& node) {
  // Stopping earlier actions keeps them from competing for the scale. The pop ends at scale 1, so
  // a scale set beforehand is lost.
  node.stopAllActions();
  node.setScale(5);
  node.runAction(engine::EaseOut::create(engine::ScaleTo::create(0.3f, 1), 0.3f));
}

void playSound(std::string_view name) { gAudioMgr().playEffect(gAudioMgr().effectPath(name)); }

}  // namespace app::views::pet
