/*
 * Shows an address as centred text on a solid panel and passes it to the host bridge on a tap.
 * Loading stores the address and updates the label without opening anything; a completed tap sends
 * the stored text. Size changes re-centre the label.
 */
#include "src/app/ex/WebViewPanel.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/utils/bridge/HostActions.h"

namespace app::ex {

namespace {
constexpr float kInset = 12;
}

WebViewPanel::WebViewPanel() {
  setBackGroundColorType(BackGroundColorType::Solid);
  setBackGroundColor(engine::Color3B{236, 236, 236});
  setTouchEnabled(true);
  TTFLabelParams text;
  text.size = 20;
  text.color = rgb(60, 60, 60);
  text.align = engine::TextHAlign::Center;
  text.valign = engine::TextVAlign::Center;
  address_ = newTTFLabel(text);
  address_->setAnchorPoint({0.5f, 0.5f});
  addChild(address_);
}

std::shared_ptr<WebViewPanel> WebViewPanel::create() { return std::make_shared<WebViewPanel>(); }

void WebViewPanel::loadURL(std::string_view url) {
  url_ = std::string(url);
  address_->setString(url_);
}

bool WebViewPanel::openInBrowser() const { return !url_.empty() && bridge::openUrl(url_); }

void WebViewPanel::onSizeChanged() {
  Layout::onSizeChanged();
  engine::Size size = getContentSize();
  address_->setPosition(size.width / 2, size.height / 2);
  // Leaves the inset on both sides: a width of 300 gives 276. Panels narrower than 24 get 0
  // instead of a negative width.
  address_->setDimensions(std::max(0.0f, size.width - 2 * kInset), 0);
}

void WebViewPanel::releaseUpEvent() {
  Widget::releaseUpEvent();
  // The result is dropped, so a refused address leaves the panel unchanged.
  openInBrowser();
}

}  // namespace app::ex
