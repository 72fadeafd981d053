#pragma once
// The scene's one loading cover, at z 300 of the controller, and the preset covers. The cover is
// made by the first showLoading after a hide and reset by the next ones while it is shown; it is
// never on the alert stack. While a cover is shown it takes the back key first.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/public/AlertDelegates.h"
#include "src/app/views/public/LoadingLayer.h"

namespace engine {
class Label;
}

namespace app::views {

class SceneController;

class LoadingRootLayer : public mvc::LayerBase, public AlertCloseObserver {
 public:
  static constexpr float kVersionLabelSize = 24;
  static constexpr float kVersionLabelTopGap = 20;

  explicit LoadingRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "LoadingRootLayer"; }

  SceneController* getController() const;
  void setController(SceneController* controller);
  LoadingLayer* getLoadingLayer() const { return loadingLayer_.get(); }
  void setLoadingLayer(LoadingLayer* layer) { loadingLayer_ = engine::WeakRef<LoadingLayer>(layer); }
  // The "Ver:" label of development builds; null in release builds.
  engine::Label* getVersionLabel() const { return versionLabel_.get(); }

  // Shows the cover, or resets the one shown (its delay before showing is not applied again,
  // and without a delayTime its earlier time-out goes on).
  LoadingLayer* showLoading(const LoadingOptions& options);
  LoadingLayer* showLoading(const nlohmann::ordered_json& params);
  // Clears the restore flag and hides a shown cover. The flag has no effect.
  void hideLoading(bool animated = true);
  bool isShowLoading() const { return loadingLayer_.get() != nullptr; }
  void didCloseAlertLayer(AlertLayerBase& alert) override;

  // True (the key consumed) while a cover is shown; the cover decides whether it closes.
  bool backKeyOnClicked();
  bool didClickedBackKey() { return backKeyOnClicked(); }

  // ---- presets ----
  LoadingLayer* showLoginAgain();
  LoadingLayer* showPayLoading();
  LoadingLayer* showRestoreLoading();
  LoadingLayer* showCheckVersionLoading(std::function<void()> callBack = {});
  LoadingLayer* showGetingActivityInfoLoading();
  LoadingLayer* showNetworkLoading(const std::string& text, float delayShowTime = 0);
  LoadingLayer* showSwitchAccount();

  // True while the cover of showRestoreLoading is up (one flag for the whole run).
  static bool isRestoreLoading();
  static void setRestoreLoading(bool on);

 private:
  // The network-error alert of this layer's controller with the reason.
  void showNetworkError(const std::string& reason);

  engine::WeakRef<engine::Node> controller_;
  engine::WeakRef<LoadingLayer> loadingLayer_;
  std::shared_ptr<engine::Label> versionLabel_;
};

}  // namespace app::views
