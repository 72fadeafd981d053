#pragma once
// The ad information panels: the configured ad slots, and the day's award counts with a table
// of ad positions and a sliding table of the player's daily statements. Without ad information a
// panel shows its title (and the day table); the day table fills from
// "handle_user_day_statement_get_info" whenever that arrives.
#include <memory>

#include <nlohmann/json.hpp>

#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/test/TestLayerBase.h"

namespace app::uikit {
class KVButton;
}

namespace app::views {

class TestAdIdLayer : public TestLayerBase {
 public:
  // `adIdConfigs` (a map of slot records) stands in for the ad manager's slot list.
  explicit TestAdIdLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestAdIdLayer"; }
};

class TestAdLayer : public TestLayerBase, public uikit::GridViewDelegate {
 public:
  static constexpr float kDayTableWidth = 646;
  static constexpr float kDayTableHeight = 380;
  // `adsInfo` stands in for the ad manager's information.
  explicit TestAdLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestAdLayer"; }
  void onEnter() override;

  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  // Slides the day table in or out.
  void toggleDayTable();
  bool isDayTableIn() const { return dayIn_; }
  const nlohmann::ordered_json& getDayStatements() const { return days_; }
  uikit::GridViewLayer* getDayGrid() const { return dayGrid_.get(); }
  uikit::GridViewLayer* getPositionGrid() const { return posGrid_.get(); }
  uikit::KVButton* getSlideButton() const { return slide_.get(); }

 protected:
  void registerMessages() override;

 private:
  void showPositionAd(const nlohmann::ordered_json& position);

  nlohmann::ordered_json adsInfo_;
  nlohmann::ordered_json positions_ = nlohmann::ordered_json::array();
  nlohmann::ordered_json days_ = nlohmann::ordered_json::array();
  std::shared_ptr<engine::Node> dayTable_;
  std::shared_ptr<uikit::GridViewLayer> dayGrid_, posGrid_;
  std::shared_ptr<uikit::KVButton> slide_;
  float dayOutX_ = 0, dayInX_ = 0;
  bool dayIn_ = false;
  bool loaded_ = false;
};

}  // namespace app::views
