#include "AddressPanel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

// Above the game's dialogs and toasts.
constexpr int kPanelZ = 100000;
constexpr float kPanelHeight = 120;

class AddressPanel final : public app::ex::WebViewPanel {
 protected:
  // The address could not be opened a moment ago; a tap only puts it away (hidden, not removed,
  // while its own touch is still being handled).
  void releaseUpEvent() override {
    engine::ui::Widget::releaseUpEvent();
    setVisible(false);
    setTouchEnabled(false);
  }
};

}  // namespace

app::ex::WebViewPanel* showAddressPanel(engine::Scene* scene, std::string_view url) {
  if (!scene) return nullptr;
  auto* panel = dynamic_cast<app::ex::WebViewPanel*>(scene->getChildByName(kAddressPanelName));
  if (!panel) {
    auto made = std::make_shared<AddressPanel>();
    panel = made.get();
    scene->addChild(made, kPanelZ, std::string(kAddressPanelName));
  }
  const auto& director = engine::Director::getInstance();
  const engine::Size visible = director.getVisibleSize();
  const engine::Vec2 origin = director.getVisibleOrigin();
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setContentSize({std::max(visible.width * 0.8f, 1.0f), kPanelHeight});
  panel->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
  panel->loadURL(url);
  panel->setVisible(true);
  panel->setTouchEnabled(true);
  return panel;
}

}  // namespace desktop
