#pragma once
// One short tip on a dark strip; a new tip rolls the old one out (it shrinks to nothing in
// 0.5 s) while the new one grows in its place.
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/WeakRef.h"

namespace launch {

class TipsLabelNode : public engine::Node {
 public:
  static constexpr float kRollSeconds = 0.5f;
  static std::shared_ptr<TipsLabelNode> create();
  const char* getClassName() const override { return "TipsLabelNode"; }

  void showTip(const std::string& text);
  void showLabelNode(std::shared_ptr<engine::Node> label);
  static std::shared_ptr<engine::Node> newTipLabel(const std::string& text);

  const std::string& getTipString() const { return tipString_; }
  void setTipString(std::string text) { tipString_ = std::move(text); }
  engine::Node* getLabelNode() const { return labelNode_.get(); }
  void setLabelNode(engine::Node* node) { labelNode_ = engine::WeakRef<engine::Node>(node); }

 protected:
  TipsLabelNode();

 private:
  std::string tipString_;
  engine::WeakRef<engine::Node> labelNode_;
};

}  // namespace launch
