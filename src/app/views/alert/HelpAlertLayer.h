#pragma once
// The rules of the game's two modes, one tab each; the caller picks the tab with initModel.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
}

namespace app::views {

inline constexpr const char* kHelpAlertLayout = "ccs/app/alert/layer_help_alert";

class HelpAlertLayer : public AlertLayerBase {
 public:
  // The record ({index}) is accepted and not read: the tab comes from initModel.
  explicit HelpAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "HelpAlertLayer"; }

  const std::string& getCurTabId() const { return curTabId_; }
  engine::Node* getLayout() const { return layout_.get(); }
  engine::Node* getPanel(const std::string& mode) const;

  void initModel(const std::string& mode) { tabOnClicked(mode); }
  void tabOnClicked(const std::string& mode);
  void closeOnClicked() { hide(true); }

 private:
  std::shared_ptr<engine::Node> layout_;
  std::map<std::string, engine::ui::Button*> btnTabs_;
  std::map<std::string, engine::Node*> labviews_;
  std::string curTabId_;
};

}  // namespace app::views
