#pragma once
// The red badge on buttons: a plain dot, or a count that shows "99+" above 99. It starts hidden.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Label;
}

namespace app::views {

enum class RedPointAlign { Center, LeftCenter, RightCenter };

class RedPointNode : public mvc::NodeBase {
 public:
  static constexpr const char* kDotFrame = "#icon_redpoint.png";
  static constexpr const char* kCountFrame = "#icon_redpoint_2.png";

  // {"align": "center" | "left" | "right" (or 0, 1, 2), "content": number or text}; without a
  // content the badge is a plain dot.
  explicit RedPointNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "RedPointNode"; }

  // A plain dot ignores it.
  void setContent(const nlohmann::ordered_json& content);
  void show();
  void hide();
  static std::string getTextByContent(const nlohmann::ordered_json& content);

  bool isCountBadge() const { return contentLabel_ != nullptr; }
  RedPointAlign getDisplayAlign() const { return displayAlign_; }
  engine::Label* getContentLabel() const { return contentLabel_.get(); }
  engine::Node* getContentBg() const { return contentBg_.get(); }

 private:
  void layoutCount();

  RedPointAlign displayAlign_ = RedPointAlign::Center;
  std::shared_ptr<engine::Label> contentLabel_;
  std::shared_ptr<engine::Node> contentBg_;
};

}  // namespace app::views
