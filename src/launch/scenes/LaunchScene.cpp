/*
 * Gives the launcher's scenes their common machinery: a layout found by name, its background view,
 * bus listeners bound to the time on screen, and the way results leave the scene. A derived
 * constructor calls loadLayout before makeBackground, because the second searches the node the
 * first stored. Listeners belong in onEntry: leaving the screen removes them all, and the next
 * entry calls onEntry again to register them anew.
 */
#include "src/launch/scenes/LaunchScene.h"

#include "engine/layout/LayoutLookup.h"
#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/utils/LaunchLog.h"
#include "src/launch/utils/LaunchNodeEx.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"
#include "src/launch/utils/LaunchUtils.h"
#include "src/launch/views/regeng/RegengDebugInfoLayer.h"
#include "src/launch/views/SceneBackgroundMediator.h"

namespace launch {

LaunchScene::LaunchScene(EndCall endCall) : endCall_(std::move(endCall)) {}

LaunchScene::~LaunchScene() = default;

engine::Node* LaunchScene::loadLayout(std::string_view name) {
  // On failure layout_ stays empty. Derived scenes go by that, or by the null result, and carry on
  // without a layout.
  layout_ = LaunchUtils::getCcsViewByName(name);
  if (!layout_) {
    print_launch("no layout {}", name);
    return nullptr;
  }
  engine::fitToSize(*layout_, engine::Director::getInstance().getWinSize());
  addChild(layout_, -1);
  return layout_.get();
}

void LaunchScene::makeBackground() {
  if (!layout_) return;
  // A layout without this node leaves bg_ empty, so derived scenes test bg_ before each use.
  if (engine::Node* bg = engine::findChildBreadthFirst(*layout_, "layer_loading_bg"))
    bg_ = Mediator::create<SceneBackgroundMediator>(bg->shared_from_this());
}

void LaunchScene::onEnterTransitionDidFinish() {
  engine::Scene::onEnterTransitionDidFinish();
  onEntry();
}

void LaunchScene::onExitTransitionDidStart() {
  engine::Scene::onExitTransitionDidStart();
  // The listeners capture the scene as a bare pointer, so none may stay registered past this
  // point.
  unregAllLaunchMsg(*this);
}

void LaunchScene::listen(std::string_view name, std::function<void(const MsgEvent&)> listener) {
  regLaunchMsg(*this, std::move(listener), name);
}

void LaunchScene::endScene(std::optional<int> result) {
  // The callback is kept after the call, since one scene may report several times: TransitionScene
  // sends numbers for its panel and later an empty result.
  if (endCall_) endCall_(result);
}

void LaunchScene::addTestLayers(std::function<void()> skip) {
  const auto shown = gLaunchMgr().getUserDefaultManager().getValueForKey(kDebugIsShowRegengDebugInfo, false);
  // The stored value may be of another type, and get<bool>() throws on a non-boolean, hence the
  // type test first.
  if (!shown.is_boolean() || !shown.get<bool>()) return;
  constexpr int kTestLevel = 100;
  addChild(RegengDebugInfoLayer::create(), kTestLevel);
  const engine::Size win = engine::Director::getInstance().getWinSize();
  auto button = engine::ui::Layout::create();
  button->setName("btn_test_skip");
  button->setContentSize({120, 60});
  button->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::Solid);
  button->setBackGroundColor(engine::Color3B{220, 30, 30});
  button->setAnchorPoint({1, 1});
  // With the anchor at (1, 1) the position is the button's top right corner, so it covers the last
  // 120 units of the width and the top 60 of the height.
  button->setPosition(win.width, win.height);
  button->setTouchEnabled(true);
  auto title = engine::ui::Text::create("跳过", "", 30);
  title->setPosition(60, 30);
  button->addChild(title);
  onClicked(button.get(), std::move(skip));
  addChild(button, kTestLevel);
}

void LaunchScene::callLater(std::function<void()> fn, float delay) { performWithDelay(*this, std::move(fn), delay); }

void LaunchScene::onClicked(engine::Node* widget, std::function<void()> fn) {
  auto* w = dynamic_cast<engine::ui::Widget*>(widget);
  // Covers a null node as well as one that is no widget: the cast gives null for both and no
  // handler is set.
  if (!w) return;
  setClickHandler(*w, [fn = std::move(fn)](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); });
}

}  // namespace launch
