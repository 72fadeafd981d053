/*
 * Shows the mail manager's list in a one-column grid and opens a mail's detail on a tap.
 * reloadView copies the manager's list into mails_, sets the empty or waiting text and makes the
 * grid ask gridCellAtIndex for its rows; taps come back through cellOnClicked. The first load
 * waits for onEnter, and later ones follow the two mail messages or a tap. Grid indexes start at
 * 1, so row i shows mails_[i - 1].
 */
#include "src/app/views/alert/MailAlertLayer.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/MailManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/uikit/richlabel/LabelParser.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/SocialRules.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {
namespace {

using json = MailAlertLayer::json;
using engine::ui::Text;

constexpr float kRowHeight = 100;
constexpr engine::Size kRowGap{2, 8};
constexpr float kPressedScale = 0.99f;

void setIcon(engine::Node* node, const std::string& frame) {
  if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) image->loadTexture(frame, engine::ui::TextureResType::Plist);
}

// Fills a row's layout from its mail.
void fillRow(engine::Node& root, const json& mail) {
  const social::MailRow row = social::mailRow(mail);
  // Mark and stamp are set even for a mail of an unknown kind; its other fields then keep what the
  // layout file gives them.
  cashout::setVisible(ex::findViewByName(root, "pnlMark"), row.showMark);
  cashout::setVisible(ex::findViewByName(root, "imgState"), row.showStamp);
  if (!row.known) return;
  if (auto* title = ex::findViewByName<Text>(root, "labTitle")) {
    title->setString(row.title);
    title->setTextColor(engine::Color4B(row.titleColor, 255));
  }
  cashout::setText(ex::findViewByName<Text>(root, "labTime"), row.time);
  // The list shows the body as plain text: escaping keeps markup in it from being interpreted by
  // the rich label.
  if (engine::Node* detail = ex::findViewByName(root, "labDetail")) {
    if (auto rich = ex::convertToRichLabel(*detail)) rich->setString(uikit::escapeRichText(row.detail));
  }
  setIcon(ex::findViewByName(root, "imgIcon"), row.icon);
  cashout::setText(ex::findViewByName<Text>(root, "labCount"), row.count);
}

}  // namespace

MailAlertLayer::MailAlertLayer(const json&) {
  setName("MailAlertLayer");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  auto layout = addScreenLayout(kMailAlertLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  // A dialog without its layout is still shown, with labEmpty_ and grid_ null; the methods below
  // check both or pass them to helpers.
  if (!layout) {
    show();
    return;
  }
  labEmpty_ = ex::findViewByName<Text>(*layout, "labEmpty");
  cashout::onTap(ex::findViewByName<engine::ui::Button>(*layout, "btnClose"), [this] { close(); });
  if (engine::Node* area = ex::findViewByName(*layout, "pnlScrollView")) {
    grid_ = uikit::GridViewLayer::create();
    grid_->setSize(area->getContentSize());
    grid_->setColumn(1);
    // The gap is taken off the width so that cell and gap together fill the area: 600 wide gives
    // cells of 598.
    grid_->setCellSize({area->getContentSize().width - kRowGap.width, kRowHeight});
    grid_->setCellPaddingSize(kRowGap);
    grid_->setIsFillTopDown(true);
    grid_->setOnceUpdateCellCount(-1);
    area->addChild(grid_, 1);
  }
  // The alert stack does not show this dialog: it shows itself.
  show();
}

MailAlertLayer::~MailAlertLayer() = default;

// The grid reaches the dialog through a weak handle, which exists once the dialog is owned.
void MailAlertLayer::onEnter() {
  AlertLayerBase::onEnter();
  // Entering the scene again must not set the target and load the list a second time.
  if (built_) return;
  built_ = true;
  if (grid_) grid_->setTarget(this);
  reloadView();
}

void MailAlertLayer::registerMessages() {
  for (std::string_view name : {"responsePullMails", "responseRCMailAttachment"})
    regMsg(*this, [this](const MsgEvent&) { reloadView(); }, name);
}

void MailAlertLayer::reloadView() {
  const std::vector<json>* list = getMailManager().getMailDatas();
  // A null list means not fetched yet and an empty one means no mail. Both leave mails_ empty, but
  // the label text differs.
  mails_ = list ? *list : std::vector<json>{};
  cashout::setText(labEmpty_, !list ? social::kMailWaiting : mails_.empty() ? social::kMailEmpty : "");
  if (!grid_) return;
  grid_->setCellNumber(static_cast<int>(mails_.size()));
  grid_->reloadView();
}

std::shared_ptr<engine::Node> MailAlertLayer::gridCellAtIndex(uikit::GridViewLayer& grid, int index) {
  if (index < 1 || index > static_cast<int>(mails_.size())) return nullptr;
  const engine::Size size = grid.getCellSize();
  auto holder = std::make_shared<engine::Node>();
  holder->setContentSize(size);
  // If the cell layout fails to load, the row is blank but keeps its size and can still be tapped.
  if (auto row = engine::LayoutLoader::getInstance().load(kMailCellLayout).root) {
    fillRow(*row, mails_[static_cast<std::size_t>(index - 1)]);
    row->setAnchorPoint({0.5f, 0.5f});
    row->setPosition({size.width / 2, size.height / 2});
    holder->addChild(row);
  }
  auto button = uikit::createScaleButton(holder, kPressedScale, size, false);
  // The handler keeps the index and not the mail, so a tap looks the mail up in mails_ as it is
  // then.
  button->setClickedListener([this, index](uikit::KVButton&, bool) { cellOnClicked(index); });
  return button;
}

void MailAlertLayer::cellOnClicked(int index) {
  if (index < 1 || index > static_cast<int>(mails_.size())) return;
  // One detail at a time.
  if (detail_.get()) return;
  // A copy is needed: its status is changed below, and reloadView replaces the whole of mails_.
  json mail = mails_[static_cast<std::size_t>(index - 1)];
  const std::int64_t id = red::intOf(mail, "id");
  const std::int64_t status = red::intOf(mail, "status");
  const std::int64_t kind = red::intOf(mail, "t");
  if (kind != 0 && !social::hasAttachment(mail) && status == 0)
    if (engine::Node* cell = grid_ ? grid_->getCell(index) : nullptr)
      setIcon(ex::findViewByName(*cell, "imgIcon"), social::kIconOpen);
  // The manager's own record is marked first, so the reload below can show the mail as read
  // without waiting for the server. The copy gets status 1 to match; a mail with another status,
  // such as 2 for claimed, is left alone.
  if (status == 0) {
    MailManager& mm = getMailManager();
    mm.markMailRead(id);
    mm.requestReadMail(id);
    mail["status"] = 1;
  }
  // The weak reference empties once the detail is destroyed, which lets the next tap through.
  // Without an alert root no detail opens, yet the mail has already been marked as read.
  if (AlertRootLayer* root = cashout::alertRoot(*this)) detail_ = engine::WeakRef<engine::Node>(root->showMailDetail(mail));
  reloadView();
}

void MailAlertLayer::close() {
  app::sendMsg("event_refresh_redpoint");
  hide(true);
}

}  // namespace app::views
