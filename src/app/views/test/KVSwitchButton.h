#pragma once
// The debug panels' sliding on/off switch. Its size is the mark node's; the off and on nodes
// are the backgrounds of the two positions, the thumb slides from the left end (off) to the
// right end (on), and the frame is drawn over them. A position without its own thumb or frame
// uses the off one, so one thumb and one frame can serve both.
#include <functional>
#include <memory>

#include "src/app/packages/mvc/NodeBase.h"

namespace app::views {

class KVSwitchButton : public mvc::NodeBase {
 public:
  using Listener = std::function<void(KVSwitchButton&, bool on)>;

  KVSwitchButton() = default;
  // Null, with a "Warning: " info line, when the mark, off or on node is missing.
  static std::shared_ptr<KVSwitchButton> create(std::shared_ptr<engine::Node> mark, std::shared_ptr<engine::Node> off,
                                                std::shared_ptr<engine::Node> on,
                                                std::shared_ptr<engine::Node> offThumb = nullptr,
                                                std::shared_ptr<engine::Node> onThumb = nullptr,
                                                std::shared_ptr<engine::Node> offFrame = nullptr,
                                                std::shared_ptr<engine::Node> onFrame = nullptr);
  const char* getClassName() const override { return "KVSwitchButton"; }

  bool isOn() const { return on_; }
  // Moves the switch without calling the listener.
  void setOn(bool on);
  // A tap flips the switch and then calls the listener.
  void setSwitchListener(Listener fn) { listener_ = std::move(fn); }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  // The thumb shown now and where its centre sits (switch coordinates).
  engine::Node* currentThumb() const;
  engine::Node* currentFrame() const;

  // Touch steps, public so that other input paths (and tests) can drive them.
  bool touchBegan(engine::Vec2 world);
  void touchEnded(engine::Vec2 world);

 private:
  void listen();
  void place(engine::Node* node, int z);

  std::shared_ptr<engine::Node> mark_, off_, onNode_, offThumb_, onThumb_, offFrame_, onFrame_;
  bool on_ = false;
  bool enabled_ = true;
  bool pressed_ = false;
  Listener listener_;
};

}  // namespace app::views
