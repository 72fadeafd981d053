#pragma once
// What the launcher's scenes share: an engine scene with an end callback, which hears the
// launcher bus while it is on screen (from the end of its enter transition to the start of its
// exit transition) and loads its layout sized to the screen behind its other children.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/scene/Scene.h"
#include "src/launch/utils/LaunchMsgManager.h"

namespace launch {

class SceneBackgroundMediator;

class LaunchScene : public engine::Scene, public LaunchMsgTarget {
 public:
  // A number for the transition scene's panel, none when the scene is done.
  using EndCall = std::function<void(std::optional<int>)>;

  ~LaunchScene() override;
  std::string msgTargetName() const override { return "LaunchScene"; }

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  // Calls the end callback with the result.
  void endScene(std::optional<int> result = std::nullopt);
  // A delayed call of the scene itself: it ends with the scene, or when its actions stop.
  void callLater(std::function<void()> fn, float delay);
  // The launcher's click handling on a widget of the layout.
  static void onClicked(engine::Node* widget, std::function<void()> fn);

  engine::Node* getLayout() const { return layout_.get(); }
  SceneBackgroundMediator* getBackground() const { return bg_.get(); }

 protected:
  explicit LaunchScene(EndCall endCall);
  // Loads the layout, sizes it to the screen and puts it behind; null when missing.
  engine::Node* loadLayout(std::string_view name);
  // Makes "layer_loading_bg" of the layout the background view.
  void makeBackground();
  virtual void onEntry() {}
  // Development aid of the logo and hot-update scenes (nothing in the launch calls it): with
  // "debugIsShowRegengDebugInfo" stored true, the hot-update panel at level 100 and a red
  // "跳过" button at the top right that calls `skip`.
  void addTestLayers(std::function<void()> skip);
  // A listener for the launcher bus while the scene is shown.
  void listen(std::string_view name, std::function<void(const MsgEvent&)> listener);

  EndCall endCall_;
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<SceneBackgroundMediator> bg_;
};

}  // namespace launch
