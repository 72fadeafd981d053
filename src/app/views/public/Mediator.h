#pragma once
// A view mediator: wrapped around a loaded layout, it finds named widgets in it (a direct child
// first, then one generation at a time) and lets go of the layout when the layout is cleaned up.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/scene/WeakRef.h"

namespace app::views {

class Mediator {
 public:
  explicit Mediator(std::shared_ptr<engine::Node> component);
  Mediator(const Mediator&) = delete;
  Mediator& operator=(const Mediator&) = delete;

  // The widget, or null (logged) when the layout holds none of that name.
  engine::Node* findViewByName(std::string_view name);
  engine::Node* getComponent() const { return component_.get(); }
  void setVisible(bool on);
  // How many nodes the last search looked at by name (0 for a cached answer).
  int lastSearchVisits() const { return visits_; }

 private:
  std::shared_ptr<engine::Node> component_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::map<std::string, engine::WeakRef<engine::Node>, std::less<>> cache_;
  int visits_ = 0;
};

}  // namespace app::views
