#pragma once
// The rank ladder: every row of the level table (title and points) in a bouncing scroll table
// under a bold header, and the player's own title and points above it.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class ScrollView;
}

namespace app::views {

inline constexpr const char* kLevelLayout = "ccs/app/alert/layer_level_alert";

class LevelInfoAlertLayer : public AlertLayerBase {
 public:
  static constexpr float kRowHeight = 46;
  static constexpr float kLine = 2;
  static constexpr float kTextSize = 22;
  static constexpr engine::Color4B kTextColor{0x8b, 0x5b, 0x11, 255};
  // 22 % of 255 is 56.1; drawn as 56.
  static constexpr engine::Color4B kLineColor{139, 91, 17, 56};

  explicit LevelInfoAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "LevelInfoAlertLayer"; }

  // The table: every level row in a container 46 n + 2 high, the first row at the top.
  std::shared_ptr<engine::Node> createInfoNode(float width, float rowHeight);
  // One row: the two texts at a quarter and three quarters of the width, 5 below the middle,
  // with 2 px lines along its top and bottom and down its left, middle and right.
  static std::shared_ptr<engine::Node> newCellNode(float width, float height, const std::string& left,
                                                   const std::string& right, bool bold = false);
  engine::ui::ScrollView* getScrollView() const { return scroll_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }

 private:
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<engine::ui::ScrollView> scroll_;
};

}  // namespace app::views
