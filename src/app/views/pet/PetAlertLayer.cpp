/*
 * Gives the pet dialogs their common opening, widget lookup and closing, plus two tolerant readers
 * for message fields. Dialogs call openLayout in their constructor and must expect layout_ to be
 * null afterwards.
 */
#include "src/app/views/pet/PetAlertLayer.h"

#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/views/pet/PetViewHelpers.h"
#include "src/app/views/public/AlertDelegates.h"

namespace app::views::pet {

engine::Node* PetAlertLayer::find(std::string_view name) const {
  return layout_ ? ex::findViewByName(*layout_, name) : nullptr;
}

void PetAlertLayer::openLayout(std::string_view name) {
  loadPetDialogSheet();
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(name);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
}

void PetAlertLayer::closeThroughTarget() {
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    // The handler takes over from here; this layer does not hide itself as well.
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

std::int64_t fieldOf(const nlohmann::ordered_json& msg, const char* key, std::int64_t fallback) {
  return red::intOf(msg, key, fallback);
}

bool flagOf(const nlohmann::ordered_json& msg, const char* key) {
  if (!msg.is_object()) return false;
  auto it = msg.find(key);
  // Only a JSON true counts; 1 or "true" reads as false.
  return it != msg.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace app::views::pet
