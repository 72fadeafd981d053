#pragma once
// The ad background panels: the frame that the ad dialog puts under a host ad (title, icon,
// tip, close button, and the video button of a rewarded video) and the screen rectangle the
// host is to draw the ad into. Four panels, one family: 1 and 2 draw a frame from the
// position's ad record, 3 is only a rectangle placed by position, 4 fills the screen.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/LayerBase.h"

namespace app::uikit {
class KVButton;
class RichLabel;
}  // namespace app::uikit

namespace app::views {

class ADUiBgLayer;

// The ad dialog, told of the panel's buttons.
struct AdPanelTarget {
  virtual ~AdPanelTarget() = default;
  virtual void closeOnClicked(ADUiBgLayer& panel) = 0;
  virtual void videoOnClicked(ADUiBgLayer& panel) = 0;
};

class ADUiBgLayer : public mvc::LayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr const char* kSheet = "texture/package_public.plist";
  static constexpr int kVideoType = 5;

  // {positionId, adType}.
  explicit ADUiBgLayer(const json& params);
  const char* getClassName() const override { return "ADUiBgLayer"; }

  // {adStyle, needClose (panel 1), adPos, adSize}; without an ad area only the style.
  virtual json getAdPanelInfo() const;
  int getPositionId() const { return positionId_; }
  int getAdType() const { return adType_; }
  const std::optional<json>& getAdInfo() const { return adInfo_; }
  bool hasAdArea() const { return adPos_.has_value(); }
  uikit::KVButton* getCloseButton() const { return closeBtn_; }
  uikit::KVButton* getVideoButton() const { return videoBtn_; }

  void closeOnClicked();
  void videoOnClicked();

 protected:
  // Loads the layout, adds the close button into `closeHolder` and takes the ad area; false
  // when there is nothing to draw (no ad record).
  bool buildFramed(const char* layoutName, const char* closeHolder, bool needsPosConfig);
  void setAdArea(engine::Vec2 lowerLeft, engine::Size size);
  void addCloseButtonAt(engine::Node& parent, engine::Vec2 position);
  void addVideoButtonAt(engine::Node& parent, engine::Vec2 position);
  std::shared_ptr<uikit::RichLabel> addTip(engine::Node& holder, const std::string& markup, float size);

  int positionId_ = 0;
  int adType_ = 0;
  int style_ = 1;
  std::optional<json> adInfo_;
  std::shared_ptr<engine::Node> layout_;
  std::optional<engine::Vec2> adPos_;
  engine::Size adSize_;
  uikit::KVButton* closeBtn_ = nullptr;
  uikit::KVButton* videoBtn_ = nullptr;
};

// Title, icon and a three-part tip.
class ADUiBg1Layer : public ADUiBgLayer {
 public:
  explicit ADUiBg1Layer(const json& params);
  const char* getClassName() const override { return "ADUiBg1Layer"; }
  json getAdPanelInfo() const override;
  // The tip's markup: preTip, midTip (or awardGold in yellow), lastTip; missing parts left out.
  static std::string tipMarkup(const json& adInfo);
};

// Two sides with title, icon, the award tip and a nudging hint.
class ADUiBg2Layer : public ADUiBgLayer {
 public:
  explicit ADUiBg2Layer(const json& params);
  const char* getClassName() const override { return "ADUiBg2Layer"; }
  // The award tip, or empty: shown when awardGold is above 0, the position is not 4 and there
  // is a tip text; its one "%d" (or "%s") is replaced by the amount as plain text.
  static std::string awardTip(const json& adInfo, int positionId);
};

// No layout: an ad area placed by position.
class ADUiBg3Layer : public ADUiBgLayer {
 public:
  explicit ADUiBg3Layer(const json& params);
  const char* getClassName() const override { return "ADUiBg3Layer"; }
  // The lower-left corner and size of position's ad area on a screen.
  static std::pair<engine::Vec2, engine::Size> areaFor(int positionId, engine::Size screen);
};

// A full-screen layout whose "panel_ad" is the ad area; the close button sits 43 points from
// the top right corner.
class ADUiBg4Layer : public ADUiBgLayer {
 public:
  explicit ADUiBg4Layer(const json& params);
  const char* getClassName() const override { return "ADUiBg4Layer"; }
};

}  // namespace app::views
