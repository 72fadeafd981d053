#pragma once
// Short messages at z 400 of the controller. Toasts stack upwards from the centre line of the
// screen: each new one slides up into place under the others in 0.3 s and lifts them by its own
// height. A toast that leaves keeps its gap; the stack starts again from the centre once empty.
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace app::views {

class SceneController;

class ToastNode;

class ToastRootLayer : public mvc::LayerBase {
 public:
  static constexpr float kDefaultShowTime = 3;
  static constexpr float kMoveSeconds = 0.3f;
  static constexpr int kMoveTag = 0x70a5;

  explicit ToastRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "ToastRootLayer"; }

  SceneController* getController() const;
  void setController(SceneController* controller);

  // The toast, or null when none could be made.
  ToastNode* addToast(std::string_view text, float showTime = kDefaultShowTime);
  // The toast-text row of the id with its placeholders filled; nothing without a row.
  ToastNode* addToastByConfigId(int toastId, const nlohmann::ordered_json& params = nullptr);

  engine::Node* getRootNode() const { return rootNode_.get(); }
  engine::Vec2 getRootNodeEndPos() const { return rootNodeEndPos_; }

 private:
  void toastDidLeave(ToastNode& toast);
  engine::Vec2 screenCentre() const;

  engine::WeakRef<engine::Node> controller_;
  std::shared_ptr<engine::Node> rootNode_;
  engine::Vec2 rootNodeEndPos_;
};

}  // namespace app::views
