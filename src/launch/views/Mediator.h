#pragma once
// The launcher's view base: one layout node it works on. When that node is cleaned up the
// mediator lets go of it and drops its launcher-bus listeners.
#include <memory>
#include <string_view>

#include "engine/scene/WeakRef.h"
#include "src/launch/utils/LaunchMsgManager.h"

namespace engine {
class Node;
}

namespace launch {

class Mediator : public LaunchMsgTarget, public std::enable_shared_from_this<Mediator> {
 public:
  // Made through create, so the component's cleanup can reach the mediator without owning it.
  template <class T, class... Args>
  static std::shared_ptr<T> create(std::shared_ptr<engine::Node> component, Args&&... args) {
    auto m = std::shared_ptr<T>(new T(component, std::forward<Args>(args)...));
    m->bind();
    m->onCreate();
    return m;
  }
  ~Mediator() override;
  std::string msgTargetName() const override { return "Mediator"; }

  engine::Node* findViewByName(std::string_view name);
  template <class T>
  T* findViewByName(std::string_view name) {
    return dynamic_cast<T*>(findViewByName(name));
  }
  // Null once the component was cleaned up.
  engine::Node* getComponent() const { return component_.get(); }
  void setVisible(bool visible);
  bool isVisible() const;

 protected:
  explicit Mediator(const std::shared_ptr<engine::Node>& component);
  // Builds the view once the mediator is bound to its component.
  virtual void onCreate() {}
  // The component is cleaned up: forget it and every launcher-bus listener.
  virtual void onCleanup();

 private:
  void bind();
  engine::WeakRef<engine::Node> component_;
};

}  // namespace launch
