/*
 * Full-screen views are meant to be made through create, which forwards its arguments to T's
 * constructor and then calls the private logCreated, so T has to derive from LayerBase and be
 * constructible by make_shared.
 */
#pragma once
// Base of the full-screen views (root layers, alerts, dialogs).
#include <memory>
#include <utility>

#include "engine/scene/Layer.h"
#include "src/app/packages/mvc/ViewBase.h"

namespace app::mvc {

class LayerBase : public ViewBase<engine::Layer> {
 public:
  LayerBase();
  const char* getClassName() const override { return "LayerBase"; }
  std::string msgTargetName() const override { return getClassName(); }

  template <class T, class... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    auto view = std::make_shared<T>(std::forward<Args>(args)...);
    view->logCreated();
    return view;
  }

 private:
  void logCreated() const;
};

}  // namespace app::mvc
