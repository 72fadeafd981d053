#pragma once
// A titled dialog frame: a stretched body, a title band with its title (or a thin band without
// one) and an optional close button that tells the frame's target.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Label;
}

namespace app::views {

class AlertFrameNode;
struct FrameCloseHandler {
  virtual ~FrameCloseHandler() = default;
  virtual void frameNodeDidClickedClose(AlertFrameNode& frame) = 0;
};

class AlertFrameNode : public mvc::NodeBase {
 public:
  static constexpr const char* kBody = "#alert_bg_block_scale_2.png";
  // The band over the body that holds the title.
  static constexpr float kTitleBandHeight = 150;

  // {title, close or showCloseNode, frameSize: [w, h], bgFile}
  explicit AlertFrameNode(const nlohmann::ordered_json& params = nullptr);
  const char* getClassName() const override { return "AlertFrameNode"; }

  void setShowCloseNode(bool on);
  void showTopbg(bool on);
  void setTitle(const std::string& title);
  // Moves the close button onto `parent` (which holds the frame at its origin) at z order `z`,
  // so that a page drawn over the frame does not cover it.
  void raiseCloseNode(engine::Node& parent, int z);
  engine::Node* getCloseNode() const { return close_.get(); }
  engine::Label* getTitleLabel() const { return title_.get(); }

 protected:
  // The frame keeps touches from what lies under it.
  bool onTouchBegan(const engine::Touch& touch) override;

 private:
  std::shared_ptr<engine::Node> close_;
  std::shared_ptr<engine::Label> title_;
  std::shared_ptr<engine::Node> smallBand_;
};

}  // namespace app::views
