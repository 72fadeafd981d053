/*
 * Shows one rules panel at a time, switched by tab buttons. The constructor walks kTabs, files
 * each button and panel it finds under the tab's mode string, and then selects the flip mode.
 * Later taps and initModel both go through tabOnClicked, which uses the same strings to find what
 * to show or hide.
 */
#include "src/app/views/alert/HelpAlertLayer.h"

#include "engine/ui/Button.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/game/GameConst.h"

namespace app::views {
namespace {

// Place 2 of the mode list is the flip mode, place 3 the hidden-piece mode.
struct Tab {
  const char* button;
  const char* panel;
  std::string_view mode;
};
// The names must match the nodes in the layout. A name that is not found simply leaves that mode
// out of the map.
constexpr Tab kTabs[] = {{"btn_tab2", "labview2", game::GameConst::FANFAN_MODE},
                         {"btn_tab3", "labview3", game::GameConst::ANQI_MODE}};

}  // namespace

HelpAlertLayer::HelpAlertLayer(const nlohmann::ordered_json&) {
  setName("HelpAlertLayer");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  layout_ = addScreenLayout(kHelpAlertLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (!layout_) return;
  engine::Node& root = *layout_;
  for (const Tab& tab : kTabs) {
    const std::string mode(tab.mode);
    if (auto* button = ex::findViewByName<engine::ui::Button>(root, tab.button)) {
      btnTabs_[mode] = button;
      ex::setClickHandler(*button, {{}, [this, mode](engine::ui::Widget*, engine::ui::TouchEventType) {
                                      tabOnClicked(mode);
                                    }});
    }
    if (auto* panel = ex::findViewByName(root, tab.panel)) labviews_[mode] = panel;
  }
  if (auto* close = ex::findViewByName<engine::ui::Button>(root, "btn_close"))
    ex::setClickHandler(*close, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { closeOnClicked(); }});
  // Runs after the maps are filled. As curTabId_ is still empty, the call is not skipped as a
  // repeat.
  tabOnClicked(std::string(game::GameConst::FANFAN_MODE));
}

engine::Node* HelpAlertLayer::getPanel(const std::string& mode) const {
  auto it = labviews_.find(mode);
  return it == labviews_.end() ? nullptr : it->second;
}

void HelpAlertLayer::tabOnClicked(const std::string& mode) {
  // Selecting the current tab again changes nothing. A mode outside kTabs would hide both panels.
  if (mode == curTabId_) return;
  curTabId_ = mode;
  for (const Tab& tab : kTabs) {
    const std::string key(tab.mode);
    const bool on = key == curTabId_;
    if (auto it = btnTabs_.find(key); it != btnTabs_.end())
      if (auto* mark = ex::findViewByName(*it->second, "img_on")) mark->setVisible(on);
    if (engine::Node* panel = getPanel(key)) panel->setVisible(on);
  }
}

}  // namespace app::views
