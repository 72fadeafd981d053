#pragma once
// Entering a layer under its view name: the builder's arguments reach the layer, which is made
// through LayerBase::create like every other layer.
#include <memory>
#include <string>
#include <utility>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace app::mvc {

template <class T>
void registerLayerView(std::string name) {
  registerView(std::move(name), [](const ViewArgs& args) -> std::shared_ptr<engine::Node> {
    return LayerBase::create<T>(args);
  });
}

}  // namespace app::mvc
