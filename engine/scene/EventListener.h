#pragma once
// Base of every input listener. A listener is registered with the event dispatcher either bound
// to a node (it follows the node: inactive while the node is not running, removed when the node
// is destroyed) or with a fixed priority. Listeners are held by std::shared_ptr.
#include <cstdint>

namespace engine {

class Node;

class EventListener {
 public:
  enum class Type { TouchOneByOne, Keyboard, Custom };

  virtual ~EventListener() = default;
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  Type getType() const { return type_; }
  // A disabled listener stays registered but receives nothing.
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  bool isRegistered() const { return registered_; }
  Node* getAssociatedNode() const { return node_; }  // nullptr for fixed priority
  int getFixedPriority() const { return fixedPriority_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  std::uint64_t order_ = 0;  // registration order, for ties
};

}  // namespace engine
