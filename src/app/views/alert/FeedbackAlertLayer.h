#pragma once
// Customer-service contacts with copy buttons and a box for the player's question or suggestion.
// There is no feedback service: a submitted text is not sent, and the dialog says so.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertFrameNode.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class EditBox;
}

namespace app::views {

inline constexpr const char* kFeedbackLayout = "ccs/app/alert/layer_feedback";

class FeedbackAlertLayer;

// What the dialog's target may take over: its close, and a call to customer service.
struct FeedbackCloseHandler {
  virtual ~FeedbackCloseHandler() = default;
  virtual void feedbackAlertDidClickedClose(FeedbackAlertLayer& dialog) = 0;
};
struct FeedbackCallServiceHandler {
  virtual ~FeedbackCallServiceHandler() = default;
  virtual void feedbackAlertDidClickedCallService(FeedbackAlertLayer& dialog) = 0;
};

class FeedbackAlertLayer : public AlertLayerBase, public FrameCloseHandler {
 public:
  static constexpr const char* kNotSent = "反馈服务暂未开通，您的内容未发送";
  // The contacts the player may copy: the first and the second number.
  static constexpr const char* kQQ = "800012345";
  static constexpr const char* kWechat = "junqikefu";

  explicit FeedbackAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "FeedbackAlertLayer"; }

  void close() override;
  // No widget of the dialog calls it.
  void callServiceOnClicked();
  void frameNodeDidClickedClose(AlertFrameNode&) override { close(); }
  void copyOnClicked(int index);
  void submitOnClicked();
  engine::ui::EditBox* getEditBox() const { return edit_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }

 private:
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<engine::ui::EditBox> edit_;
};

}  // namespace app::views
