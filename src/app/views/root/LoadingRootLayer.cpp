/*
 * Keeps at most one loading cover on screen and offers ready-made covers for login, payment,
 * restore, version check and similar waits. The presets build a LoadingOptions and pass it to
 * showLoading, which resets the cover already up or creates and tracks a new one. Hiding only asks
 * the cover to close; the cover reports back through didCloseAlertLayer, and from then on the next
 * showLoading creates a fresh one. The restore flag is shared by all instances.
 */
#include "src/app/views/root/LoadingRootLayer.h"

#include <utility>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

namespace {

bool gRestoreLoading = false;

// Leaves callBack empty, so a preset that must react to its time-out sets it afterwards. Times are
// in seconds: showLoginAgain passes 15 and 0.2.
LoadingOptions preset(std::string text, bool needBlock, std::optional<float> delayTime, float delayShowTime = 0) {
  LoadingOptions o;
  o.text = std::move(text);
  o.needBlock = needBlock;
  o.delayTime = delayTime;
  o.delayShowTime = delayShowTime;
  return o;
}

}  // namespace

bool LoadingRootLayer::isRestoreLoading() { return gRestoreLoading; }
void LoadingRootLayer::setRestoreLoading(bool on) { gRestoreLoading = on; }

LoadingRootLayer::LoadingRootLayer(const mvc::ViewArgs&) {
  // Compiled out of release builds, where versionLabel_ stays null.
  if constexpr (!kIsRelease) {
    ex::TTFLabelParams params;
    params.text = "Ver: " + gAppMiddleMgr().getVersion();
    params.size = kVersionLabelSize;
    params.color = ex::rgb(162, 159, 159);
    versionLabel_ = ex::newKVLable(params);
    versionLabel_->setAnchorPoint({0.5f, 0.5f});
    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    versionLabel_->setPosition(screen.width / 2, screen.height - kVersionLabelTopGap);
    addChild(versionLabel_, 1);
  }
}

SceneController* LoadingRootLayer::getController() const { return controllerOf(controller_); }
void LoadingRootLayer::setController(SceneController* controller) { controller_ = controllerRef(controller); }

LoadingLayer* LoadingRootLayer::showLoading(const LoadingOptions& options) {
  // Reusing the shown cover keeps a single one on screen; the caller gets the same pointer back
  // with the new options applied.
  if (auto* shown = loadingLayer_.get()) {
    shown->reset(options);
    return shown;
  }
  auto cover = mvc::LayerBase::create<LoadingLayer>(options);
  // The target must be set for the close to reach didCloseAlertLayer; without it the layer would
  // rely on the weak handle alone to notice that the cover is gone.
  cover->setAlertTarget(this);
  addChild(cover, 1);
  loadingLayer_ = engine::WeakRef<LoadingLayer>(cover);
  return cover.get();
}

LoadingLayer* LoadingRootLayer::showLoading(const nlohmann::ordered_json& params) {
  return showLoading(LoadingOptions::fromArgs(params));
}

void LoadingRootLayer::hideLoading(bool) {
  gRestoreLoading = false;
  // The cover tells us through didCloseAlertLayer, which forgets it.
  if (auto* cover = loadingLayer_.get()) cover->hide(true);
}

void LoadingRootLayer::didCloseAlertLayer(AlertLayerBase& alert) {
  // The identity check keeps another alert's close from dropping the cover being tracked.
  if (&alert == loadingLayer_.get()) loadingLayer_.reset();
}

bool LoadingRootLayer::backKeyOnClicked() {
  auto* cover = loadingLayer_.get();
  if (!cover) return false;
  cover->backKeyOnClicked();
  return true;
}

void LoadingRootLayer::showNetworkError(const std::string& reason) {
  if (auto* controller = getController()) controller->showNetworkError(reason);
}

LoadingLayer* LoadingRootLayer::showLoginAgain() {
  auto o = preset("正在登录...", true, 15, 0.2f);
  // Reports the time-out first, then closes the cover through the reference it is handed, not
  // through loadingLayer_.
  o.callBack = [this](LoadingLayer& cover) {
    showNetworkError("重新连接超时");
    cover.hide(true);
  };
  return showLoading(o);
}

LoadingLayer* LoadingRootLayer::showPayLoading() {
  // The wait is 15 seconds for the app store variant and 2 otherwise. No callBack is set, so
  // nothing is reported from here.
  return showLoading(preset("正在支付...", true, gAppMiddleMgr().app_isAppStore() ? 15.0f : 2.0f));
}

LoadingLayer* LoadingRootLayer::showRestoreLoading() {
  // Raised before the cover appears; hideLoading lowers it, whether or not a cover is still there.
  gRestoreLoading = true;
  auto o = preset("正在回到牌局...", true, 30);
  o.callBack = [this](LoadingLayer&) {
    gRestoreLoading = false;
    hideLoading();
  };
  return showLoading(o);
}

LoadingLayer* LoadingRootLayer::showCheckVersionLoading(std::function<void()> callBack) {
  auto o = preset("正在检查版本更新...", true, 15);
  // The closure owns callBack, since it runs long after this method returns. The cover is told to
  // hide before callBack runs, and an empty callBack is allowed.
  o.callBack = [callBack = std::move(callBack)](LoadingLayer& cover) {
    cover.hide(true);
    if (callBack) callBack();
  };
  return showLoading(o);
}

LoadingLayer* LoadingRootLayer::showGetingActivityInfoLoading() {
  // Sets neither a time-out nor a callBack, so the code that asked for the information has to call
  // hideLoading when it is done.
  return showLoading(preset("正在获取活动信息中...", false, std::nullopt));
}

LoadingLayer* LoadingRootLayer::showNetworkLoading(const std::string& text, float delayShowTime) {
  auto o = preset(text, true, 10, delayShowTime);
  // Going through hideLoading also clears the restore flag, unlike the presets that hide the cover
  // directly.
  o.callBack = [this](LoadingLayer&) { hideLoading(); };
  return showLoading(o);
}

LoadingLayer* LoadingRootLayer::showSwitchAccount() {
  auto o = preset("切换账号中...", true, 15);
  o.callBack = [this](LoadingLayer& cover) {
    showNetworkError("登录超时");
    cover.hide(true);
  };
  return showLoading(o);
}

}  // namespace app::views
