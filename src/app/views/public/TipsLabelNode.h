#pragma once
// One tip at a time from a list, drawn again every 5 s; a new tip grows up from the box's bottom
// edge while the old one shrinks away towards its top.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/NodeBase.h"

namespace app::views {

class TipsLabelNode : public mvc::NodeBase {
 public:
  static constexpr float kPeriod = 5;
  static constexpr float kChangeSeconds = 0.5f;

  // {textArr}
  explicit TipsLabelNode(const nlohmann::ordered_json& params = nullptr);
  const char* getClassName() const override { return "TipsLabelNode"; }

  void showRandomTip();
  void showTip(const std::string& text);
  const std::string& getTipString() const { return tipString_; }
  engine::Node* getLabelNode() const { return labelNode_.get(); }
  // The tip box: white text of size 24 on a black box of alpha 150, 8 wider and 4 higher.
  static std::shared_ptr<engine::Node> newTipLabel(const std::string& text);

 private:
  void showLabelNode(std::shared_ptr<engine::Node> box);

  std::vector<std::string> textArr_;
  std::string tipString_;
  std::shared_ptr<engine::Node> labelNode_;
};

}  // namespace app::views
