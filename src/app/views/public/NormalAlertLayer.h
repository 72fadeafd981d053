#pragma once
// The configurable message alert: a title, a message of any length (plain or markup), up to two
// buttons and a close button, built from one row of the alert table. It grows with its message
// from 400 to 700 high and scrolls beyond that.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ScrollView;
class Widget;
}  // namespace engine::ui

namespace app::views {

struct NormalAlertGeometry {
  static constexpr float kTopBand = 90;
  static constexpr float kBottomBandButtons = 100;
  static constexpr float kBottomBandPlain = 50;
  static constexpr float kInsetButtons = 190;
  static constexpr float kInsetPlain = 140;
  static constexpr float kMinHeight = 400;
  static constexpr float kMaxHeight = 700;
  static constexpr float kButtonTextPadding = 30;
  // With buttons the text box starts above them (centred at 46, 63 high) with a gap, not on them.
  static constexpr float kBoxBottomButtons = 95;
};

inline constexpr const char* kNormalAlertLayout = "ccs/app/alert/layer_normal_alert";
inline constexpr const char* kDefaultAlertMessage = "您有一条消息";

class NormalAlertLayer : public AlertLayerBase {
 public:
  explicit NormalAlertLayer(const nlohmann::ordered_json& record);
  const char* getClassName() const override { return "NormalAlertLayer"; }

  void setShowCloseBtn(bool on);
  engine::ui::Button* getLeftButton() const { return leftButton_; }
  engine::ui::Button* getRightButton() const { return rightButton_; }
  engine::ui::Button* getSingleButton() const { return singleButton_; }
  engine::ui::Button* getCloseButton() const { return closeBtn_; }
  const nlohmann::ordered_json& getAddInfo() const { return addInfo_; }
  const std::string& getMessage() const { return message_; }
  // The loaded layout (null when it is missing) and the message's scroll view.
  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::ScrollView* getScrollView() const { return scroll_; }
  engine::Node* getMessageNode() const { return messageNode_; }

  // Asks the target first; without alertDidClickedClose the alert hides.
  void close() override;
  void blockLayerDidClicked(BlockLayer& layer) override;

 private:
  void build(const nlohmann::ordered_json& record);
  void onLeft();
  void onRight();

  nlohmann::ordered_json addInfo_;
  std::string message_;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* leftButton_ = nullptr;
  engine::ui::Button* rightButton_ = nullptr;
  engine::ui::Button* singleButton_ = nullptr;
  engine::ui::Button* closeBtn_ = nullptr;
  engine::ui::ScrollView* scroll_ = nullptr;
  engine::Node* messageNode_ = nullptr;
};

}  // namespace app::views
