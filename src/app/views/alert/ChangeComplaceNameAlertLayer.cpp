/*
 * Builds a dialog with one edit box laid over the layout's input picture, and passes the typed
 * name on as a bus message. The constructor does all the wiring; a missing layout or widget only
 * leaves its part out. The dialog changes no name itself: whoever listens for the message does,
 * and the dialog hides without waiting for an answer.
 */
#include "src/app/views/alert/ChangeComplaceNameAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "src/app/ex/EditBoxEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"

namespace app::views {

ChangeComplaceNameAlertLayer::ChangeComplaceNameAlertLayer(const nlohmann::ordered_json& args) {
  setName("ChangeComplaceNameAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kChangeComplaceNameLayout);
  std::string name;
  // A missing or non-string name leaves the box empty, so its placeholder shows.
  if (args.is_object())
    if (auto it = args.find("name"); it != args.end() && it->is_string()) name = it->get<std::string>();

  if (layout_) {
    engine::Node& root = *layout_;
    // The box lies over the input's picture, of its size, in the picture's parent.
    if (auto* place = ex::findViewByName(root, "imgInputBg"); place && place->getParent()) {
      ex::EditBoxParams p;
      p.size = place->getContentSize();
      p.fontName = kFont;
      p.fontSize = kFontSize;
      p.placeHolder = kPlaceholder;
      p.placeHolderFontName = kFont;
      p.placeHolderFontSize = kFontSize;
      p.maxLength = kMaxLength;
      p.inputMode = engine::ui::EditBoxInputMode::SingleLine;
      p.text = name;
      editBox_ = ex::newEditbox(p);
      // Anchor and position are copied together, since the same position under another anchor
      // would shift the box off the picture. One z-order step higher draws it above the picture.
      editBox_->setAnchorPoint(place->getAnchorPoint());
      editBox_->setPosition(place->getPosition());
      place->getParent()->addChild(editBox_, place->getLocalZOrder() + 1);
    }
    // The reference to root is used only while the constructor runs; the stored click handler
    // keeps just its copy of fn.
    auto wire = [&root](const char* button, auto fn) {
      if (auto* b = ex::findViewByName<engine::ui::Button>(root, button))
        ex::setClickHandler(*b, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
    };
    wire("btnCommit", [this] { commitOnClicked(); });
    wire("btnCancel", [this] { hide(true); });
    wire("btnClose", [this] { hide(true); });
  }
}

void ChangeComplaceNameAlertLayer::commitOnClicked() {
  const std::string text = editBox_ ? editBox_->getText() : std::string();
  // Six Chinese characters make 12 units and pass, seven make 14 and are refused. The early return
  // leaves dialog and text as they are.
  if (ex::getNicknameCharCount(text, kMaxUnits).units > kMaxUnits) {
    toasts().showToast(kTooLongToast);
    return;
  }
  if (editBox_) editBox_->closeKeyboard();
  sendMsg(kChangedMessage, nlohmann::ordered_json{{"mapName", text}});
  hide(true);
}

}  // namespace app::views
