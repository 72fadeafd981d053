/*
 * Shows one of four pages from a single layout and, on the form page, checks a name and an ID
 * number before asking the UserManager to verify them. The page number drives everything:
 * reloadView turns it into visible nodes, button titles and positions, and the right button acts
 * by it, going from page 1 to 2, saving on page 2 and closing on the notices. After a save the
 * waiting flag blocks further ones until the kEventAttest message arrives, which closes the dialog
 * on success or when the player is already verified.
 */
#include "src/app/views/alert/AttestAlertLayer.h"

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/EditBoxEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/CashoutRules.h"

namespace app::views {
namespace {

using json = AttestAlertLayer::json;
using engine::ui::Button;
using engine::ui::Text;

}  // namespace

AttestAlertLayer::AttestAlertLayer(const json& args) {
  setName("AttestAlertLayer");
  setId(AlertId::kAttest);
  // An index of 0 or 5, or a "2" given as a string, is ignored and the page stays at 1.
  if (args.is_object())
    if (auto it = args.find("index"); it != args.end() && it->is_number_integer() && it->get<int>() >= 1 &&
                                      it->get<int>() <= 4)
      attestIndex_ = it->get<int>();
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  layout_ = addScreenLayout(kAttestLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout_) {
    engine::Node& root = *layout_;
    pnlMain_ = ex::findViewByName(root, "pnlMain");
    btnLeft_ = ex::findViewByName<Button>(root, "btnLeft");
    btnRight_ = ex::findViewByName<Button>(root, "btnRight");
    // Keeps the button's place from the layout before reloadView centres it; page 4 needs it back
    // to make room for the left button.
    if (btnRight_) rightX_ = btnRight_->getPositionX();
    cashout::onTap(ex::findViewByName<Button>(root, "btnClose"), [this] { close(); });
    cashout::onTap(btnLeft_, [this] { close(); });
    cashout::onTap(btnRight_, [this] { rightBtnOnClicked(); });
  }
  reloadView();
}

std::shared_ptr<engine::ui::EditBox> AttestAlertLayer::makeBox(engine::Node* parent, int maxLength, const char* placeholder) {
  // A missing parent gives no box; save() then reads an empty text and refuses it.
  if (!parent) return nullptr;
  ex::EditBoxParams p;
  p.size = {390, 56};
  p.bg = "#alert_bg_block_31.png";
  p.placeHolder = placeholder;
  p.placeHolderFontSize = 25;
  p.placeHolderFontColor = engine::Color3B{199, 199, 200};
  p.fontSize = 28;
  p.textColor = engine::Color3B{139, 91, 17};
  p.maxLength = maxLength;
  p.inputMode = engine::ui::EditBoxInputMode::SingleLine;
  auto box = ex::newEditbox(p);
  box->setAnchorPoint({0.5f, 0.5f});
  // With the anchor in its middle, the box is centred on the parent's origin, so the layout node
  // marks the centre of the box.
  box->setPosition({0, 0});
  parent->addChild(box, 1);
  return box;
}

void AttestAlertLayer::reloadView() {
  if (!layout_) return;
  engine::Node& root = *layout_;
  if (pnlMain_) {
    // The layout pass has to follow the height change, and it runs before the buttons are moved so
    // that it cannot undo the positions set below.
    pnlMain_->setContentSize({pnlMain_->getContentSize().width, attestIndex_ == 2 ? kFormPanelHeight : kPanelHeight});
    engine::doLayout(root, root.getContentSize());
  }
  engine::Node* guide = ex::findViewByName(root, "nodeGuide");
  engine::Node* input = ex::findViewByName(root, "nodeInput");
  engine::Node* notice = ex::findViewByName(root, "nodeNotice");
  // Everything that differs between pages is hidden first, so a case only has to show its own
  // parts and nothing is left over from the page before. The right button is not in the list
  // because each page uses it.
  for (engine::Node* n : {guide, input, notice, static_cast<engine::Node*>(btnLeft_)}) cashout::setVisible(n, false);
  auto rightTitle = [this](const char* title) {
    if (btnRight_) cashout::setText(ex::findViewByName<Text>(*btnRight_, "labRTitle"), title);
  };
  auto centreRight = [this] {
    if (btnRight_ && pnlMain_) btnRight_->setPositionX(pnlMain_->getContentSize().width / 2);
  };
  switch (attestIndex_) {
    case 1:
      cashout::setVisible(guide, true);
      centreRight();
      rightTitle("前往认证");
      break;
    case 2:
      cashout::setVisible(input, true);
      centreRight();
      rightTitle("保存");
      // The boxes are made on the first visit to the form; a later reload keeps them and the text
      // typed so far instead of stacking new ones on top.
      if (input && !nameBox_) {
        nameBox_ = makeBox(ex::findViewByName(*input, "nodeName"), 20, "请输入姓名");
        numberBox_ = makeBox(ex::findViewByName(*input, "nodeUid"), 18, "请输入身份证号码");
      }
      break;
    case 3:
      cashout::setVisible(notice, true);
      // Pages 3 and 4 share the notice node and differ in the child they hide: nodeTime2 here,
      // nodeTime1 on page 4.
      if (notice) cashout::setVisible(ex::findViewByName(*notice, "nodeTime2"), false);
      centreRight();
      rightTitle("知道了");
      break;
    // This is page 4: the constructor admits 1 to 4, and the only later change sets 2.
    default:
      cashout::setVisible(notice, true);
      if (notice) cashout::setVisible(ex::findViewByName(*notice, "nodeTime1"), false);
      cashout::setVisible(btnLeft_, true);
      if (btnLeft_) cashout::setText(ex::findViewByName<Text>(*btnLeft_, "labLTitle"), "取消");
      if (btnRight_) btnRight_->setPositionX(rightX_);
      rightTitle("知道了");
      break;
  }
}

void AttestAlertLayer::rightBtnOnClicked() {
  if (attestIndex_ == 1) {
    attestIndex_ = 2;
    reloadView();
  } else if (attestIndex_ == 2) {
    save();
  } else {
    close();
  }
}

void AttestAlertLayer::save() {
  // One request at a time: a second tap while the server decides sends nothing.
  if (waiting_) return;
  const std::string name = cashout::trimSpace(nameBox_ ? nameBox_->getText() : std::string());
  const std::string typed = cashout::trimSpace(numberBox_ ? numberBox_->getText() : std::string());
  if (name.empty()) return toasts().showToast("姓名不能为空");
  if (!ex::checkChinessWord(name)) return toasts().showToast("姓名必须是汉字");
  if (typed.empty()) return toasts().showToast("身份证号码不能为空");
  // Upper-cased before the check, since the last character of a resident ID number may be an X and
  // players may type it small.
  const std::string number = cashout::upperAscii(typed);
  // The check's code is appended to the message as a hint to the cause: code 2 shows "身份号码填写错误2".
  if (const int code = cashout::checkIdCardNumber(number); code != 0)
    return toasts().showToast("身份号码填写错误" + std::to_string(code));
  // Puts the upper-cased number into the box, so the player sees exactly what is sent.
  if (numberBox_) numberBox_->setText(number);
  // Takes the request's own result: when it returns false, the flag stays down and the player can
  // save again at once.
  waiting_ = getUserManager().requestAttest(name, number);
}

void AttestAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) {
    // Cleared whatever the code is, so a refused form can be corrected and sent again.
    waiting_ = false;
    const json& msg = e.msg();
    // The key is tested first because operator[] on a const json requires it to exist; a message
    // without an integer code reads as 0, which is not the 200 of a success.
    const int code = msg.is_object() && msg.contains("code") && msg["code"].is_number_integer() ? msg["code"].get<int>() : 0;
    if (code == 200 || code == UserManager::kCodeAlreadyVerified) close();
  }, UserManager::kEventAttest);
}

}  // namespace app::views
