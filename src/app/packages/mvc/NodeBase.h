#pragma once
// Base of the views that are not full screen (controllers, badges, cells); 0 x 0 until sized.
#include <memory>
#include <utility>

#include "engine/scene/Node.h"
#include "src/app/packages/mvc/ViewBase.h"

namespace app::mvc {

class NodeBase : public ViewBase<engine::Node> {
 public:
  NodeBase() = default;
  const char* getClassName() const override { return "NodeBase"; }
  std::string msgTargetName() const override { return getClassName(); }

  template <class T, class... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }
};

}  // namespace app::mvc
