#pragma once
// Callbacks an alert sends to its receivers. Each is its own small interface: an alert calls
// one only when the receiver implements it, and falls back to its default otherwise.
namespace engine {
class Node;
}

namespace app::views {

class AlertLayerBase;

struct AlertLeftClickHandler {
  virtual ~AlertLeftClickHandler() = default;
  virtual void alertDidClickedLeft(AlertLayerBase& alert, engine::Node* button) = 0;
};
struct AlertRightClickHandler {
  virtual ~AlertRightClickHandler() = default;
  virtual void alertDidClickedRight(AlertLayerBase& alert, engine::Node* button) = 0;
};
// Decides whether the alert closes: the alert does nothing further itself.
struct AlertCloseHandler {
  virtual ~AlertCloseHandler() = default;
  virtual void alertDidClickedClose(AlertLayerBase& alert) = 0;
};
// Told first when an alert starts to hide (the stack owner takes it off).
struct AlertCloseObserver {
  virtual ~AlertCloseObserver() = default;
  virtual void didCloseAlertLayer(AlertLayerBase& alert) = 0;
};

}  // namespace app::views
