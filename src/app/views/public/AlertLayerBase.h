#pragma once
// Base of every modal alert: an id for routing, a receiver told when it closes, closing by the
// back key and by a tap on the dimmer when allowed, and one way to show and hide. Hiding tells
// the alert target first, empties the screen at once and removes the alert 0.01 s later.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/base/Types.h"
#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/public/AlertDelegates.h"
#include "src/app/views/public/BlockLayer.h"

namespace app::views {

// Black at 70 %; `show` deepens the dimmer to 85 %.
inline constexpr engine::Color4B kAlertBgColor{0, 0, 0, 178};
inline constexpr float kAlertShownOpacity = 216.75f;
inline constexpr float kAlertRemoveDelay = 0.01f;

class AlertLayerBase : public mvc::LayerBase, public BlockLayerDelegate {
 public:
  AlertLayerBase() = default;
  ~AlertLayerBase() override;
  const char* getClassName() const override { return "AlertLayerBase"; }

  std::optional<int> getId() const { return id_; }
  void setId(std::optional<int> id) { id_ = id; }
  engine::Node* getAlertTarget() const { return alertTarget_.get(); }
  void setAlertTarget(engine::Node* target) { alertTarget_ = engine::WeakRef<engine::Node>(target); }
  BlockLayer* getBlockLayer() const { return blockLayer_.get(); }
  void setBlockLayer(std::shared_ptr<BlockLayer> layer) { blockLayer_ = std::move(layer); }
  engine::Node* getRootNode() const { return rootNode_.get(); }
  void setRootNode(std::shared_ptr<engine::Node> node) { rootNode_ = std::move(node); }
  bool getEnableBackKeyToClose() const { return enableBackKeyToClose_; }
  void setEnableBackKeyToClose(bool on) { enableBackKeyToClose_ = on; }
  bool getEnableOutside() const { return enableOutside_; }
  void setEnableOutside(bool on) { enableOutside_ = on; }
  bool getShowing() const { return showing_; }
  void setShowing(bool on) { showing_ = on; }
  bool getHiding() const { return hiding_; }
  void setHiding(bool on) { hiding_ = on; }

  // The dimmer at z 0, with this alert as its target.
  BlockLayer& addBlockLayer(engine::Color4B color = kAlertBgColor, bool touchFalse = false);
  // A screen-sized root node above the dimmer holding the layout `name`, fitted and laid out;
  // the layout, or null when it cannot be loaded (the loader logs why; the root stays).
  std::shared_ptr<engine::Node> addScreenLayout(std::string_view name);
  // A centred root node of `size` above the dimmer, and inside it a board of the same size that
  // is drawn for a landscape screen and shrinks to fit a narrower one; the board.
  std::shared_ptr<engine::Node> addFittedBoard(engine::Size size);
  void setCanBlockLayerLongClick(bool on);

  virtual void close() { hide(true); }
  // True when the key was used (the alert closed).
  virtual bool backKeyOnClicked();

  void blockLayerDidClicked(BlockLayer& layer) override;

  void rootNodeShow(float duration, float delay = 0);
  void rootNodeHide(float duration);
  // The animation flags are accepted for callers and have no effect.
  virtual void show(bool animated = true, float delay = 0);
  // A second call while hiding does nothing: one notice, one removal.
  virtual void hide(bool animated = true);

 private:
  std::optional<int> id_;
  engine::WeakRef<engine::Node> alertTarget_;
  std::shared_ptr<BlockLayer> blockLayer_;
  std::shared_ptr<engine::Node> rootNode_;
  bool enableBackKeyToClose_ = true;
  bool enableOutside_ = false;
  bool showing_ = false;
  bool hiding_ = false;
};

}  // namespace app::views
