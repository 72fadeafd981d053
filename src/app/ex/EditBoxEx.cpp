/*
 * Builds an edit box from one settings record, passing on just the optional settings that are set
 * so that the others keep the engine's own defaults. Engine events are turned into named records
 * for the caller's single callback.
 */
#include "src/app/ex/EditBoxEx.h"

namespace app::ex {

std::string_view editBoxEventName(engine::ui::EditBoxEvent event) {
  switch (event) {
    case engine::ui::EditBoxEvent::Began: return "began";
    case engine::ui::EditBoxEvent::Changed: return "changed";
    case engine::ui::EditBoxEvent::Returned: return "return";
    case engine::ui::EditBoxEvent::Ended: return "ended";
  }
  // Reached only by a value outside the four listed events; the name is then empty.
  return {};
}

std::shared_ptr<engine::ui::EditBox> newEditbox(const EditBoxParams& p) {
  auto box = engine::ui::EditBox::create(p.size, p.bg.value_or(std::string()));
  if (!box) return nullptr;
  if (p.pressedBg) box->setBackgroundPressed(*p.pressedBg);
  if (p.disabledBg) box->setBackgroundDisabled(*p.disabledBg);

  if (p.placeHolder) box->setPlaceHolder(*p.placeHolder);
  if (p.placeHolderFontColor) box->setPlaceholderFontColor(*p.placeHolderFontColor);
  box->setPlaceholderFontName(p.placeHolderFontName);
  if (p.placeHolderFontSize) box->setPlaceholderFontSize(*p.placeHolderFontSize);

  box->setFontName(p.fontName);
  if (p.fontSize) box->setFontSize(*p.fontSize);
  if (p.textColor) box->setFontColor(*p.textColor);

  // One flag is applied at most, so an inputFlag given along with isPassword is ignored.
  if (p.isPassword) {
    box->setInputFlag(engine::ui::EditBoxInputFlag::Password);
  } else if (p.inputFlag) {
    box->setInputFlag(*p.inputFlag);
  }
  if (p.maxLength) box->setMaxLength(*p.maxLength);
  if (p.inputMode) box->setInputMode(*p.inputMode);
  if (p.returnType) box->setReturnType(*p.returnType);
  if (p.text) box->setText(*p.text);

  if (p.callback) {
    // The handler holds its own copy of the callback, because it can run long after the settings
    // record `p` is gone.
    box->setEventHandler([callback = p.callback](engine::ui::EditBoxEvent event, engine::ui::EditBox* target) {
      callback({editBoxEventName(event), target});
    });
  }
  return box;
}

}  // namespace app::ex
