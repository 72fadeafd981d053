#pragma once
// What stands in for a web view here: a panel that shows the address it was given and, when
// tapped, hands it to the system's browser. Only http and https addresses are opened (the
// host bridge refuses the rest), so a page address from outside cannot start anything else.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Layout.h"

namespace engine {
class Label;
}

namespace app::ex {

class WebViewPanel : public engine::ui::Layout {
 public:
  WebViewPanel();
  static std::shared_ptr<WebViewPanel> create();
  const char* getClassName() const override { return "WebViewPanel"; }

  void loadURL(std::string_view url);
  const std::string& getURL() const { return url_; }
  // True when the address went to the browser.
  bool openInBrowser() const;
  engine::Label* getAddressLabel() const { return address_.get(); }

 protected:
  void onSizeChanged() override;
  void releaseUpEvent() override;

 private:
  std::string url_;
  std::shared_ptr<engine::Label> address_;
};

}  // namespace app::ex
