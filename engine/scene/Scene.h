#pragma once
// The root of a screen. Its content size is the director's window size; it cascades colour and
// opacity to its children.
#include <memory>

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  Scene();
  static std::shared_ptr<Scene> create();
  const char* getClassName() const override { return "Scene"; }
};

}  // namespace engine
