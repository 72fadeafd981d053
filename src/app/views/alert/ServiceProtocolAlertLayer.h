#pragma once
// The terms of use and privacy policy, read from the packaged text and placed five lines a frame
// so a long text never stalls the screen.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertFrameNode.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class ScrollView;
}

namespace app::views {

class ServiceProtocolAlertLayer : public AlertLayerBase, public FrameCloseHandler {
 public:
  static constexpr int kServiceProtocolId = 91;
  static constexpr const char* kTextFile = "txt/SeviceProtocal.txt";
  static constexpr int kLinesPerFrame = 5;
  static constexpr float kEmptyLine = 46;
  static constexpr float kTextWidth = 742;

  explicit ServiceProtocolAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "ServiceProtocolAlertLayer"; }

  void frameNodeDidClickedClose(AlertFrameNode&) override { hide(true); }
  engine::ui::ScrollView* getScrollView() const { return scroll_.get(); }
  engine::Node* getColumn() const { return column_.get(); }
  std::size_t placedLines() const { return placed_; }
  bool isLoaded() const { return rest_.find('\n') == std::string::npos; }

  void update(float dt) override;
  // The frame reports to this dialog, which a weak handle reaches only once it is owned.
  void onEnter() override;
  AlertFrameNode* getFrame() const { return frame_.get(); }

 private:
  std::shared_ptr<AlertFrameNode> frame_;
  void placeLines(int count);

  std::string rest_;
  std::size_t placed_ = 0;
  std::shared_ptr<engine::ui::ScrollView> scroll_;
  std::shared_ptr<engine::Node> column_;
};


}  // namespace app::views
