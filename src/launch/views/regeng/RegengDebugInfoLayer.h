#pragma once
// Development aid: the hot-update manager's state, printed at the top of the screen and
// refreshed on every frame.
#include <memory>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class Label;
}

namespace launch {

class RegengDebugInfoLayer : public engine::Layer {
 public:
  static std::shared_ptr<RegengDebugInfoLayer> create();
  const char* getClassName() const override { return "RegengDebugInfoLayer"; }

  // The six lines the panel shows.
  static std::string infoText();
  static std::string statusName(int status);
  void refresh();
  engine::Label* getLabel() const { return label_.get(); }

 protected:
  RegengDebugInfoLayer();

 private:
  engine::WeakRef<engine::Node> root_;
  engine::WeakRef<engine::Node> backdrop_;
  engine::WeakRef<engine::Label> label_;
};

}  // namespace launch
