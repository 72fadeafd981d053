/*
 * Builds the four backgrounds an ad can sit in and works out the screen rectangle the ad is to
 * fill. Panels 1 and 2 go through buildFramed, which fetches the ad record, loads a layout and
 * turns its "panel_ad" node into either the rectangle or a video button. Panel 3 computes the
 * rectangle from the position alone, and panel 4 takes it from a layout without needing a record.
 * The owner reads the result through getAdPanelInfo, and button clicks go back to it through
 * AdPanelTarget.
 */
#include "src/app/views/advertisement/side/ADUiBgLayer.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/uikit/richlabel/LabelParser.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/views/alert/DialogStatistics.h"
#include "src/app/views/alert/side/SideAds.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {
namespace {

using json = ADUiBgLayer::json;

constexpr int kNewYellowButton = 3;
constexpr float kVideoButtonWidth = 200;
// Distance of panel 4's close button, by its centre, from the right and top edges.
constexpr float kCloseCorner = 43;

// Answers null for a missing record, a missing "posConfig" or one that is not an object, so
// callers have one case to test.
json posConfigOf(const std::optional<json>& info) {
  if (!info || !info->is_object()) return json();
  const json config = info->value("posConfig", json());
  return config.is_object() ? config : json();
}

// An amount as plain text: whole numbers without a fraction.
std::string amountText(const json& value) {
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) {
    char text[40];
    // "%.14g" drops trailing zeros: 200.0 becomes "200" and 12.5 stays "12.5". From 1e14 upwards a
    // floating value turns to exponent form, while integers took the branch above.
    std::snprintf(text, sizeof text, "%.14g", value.get<double>());
    return text;
  }
  return value.is_string() ? value.get<std::string>() : std::string();
}

// The text is escaped because it comes from configuration, where a "<" would otherwise be read as
// markup. The colours are inserted as they are, so pass literals.
std::string run(const std::string& text, const char* colour, int outline, const char* outlineColour) {
  return "<div1 fontcolor=" + std::string(colour) + " outline=" + std::to_string(outline) + "," + outlineColour + ">" +
         uikit::escapeRichText(text) + "</div1>";
}

void setFrame(engine::Node* node, const std::string& frame) {
  // A missing node, a node that is not an image view or an empty frame name leaves the layout's
  // own picture in place.
  if (auto* image = dynamic_cast<engine::ui::ImageView*>(node); image && !frame.empty())
    image->loadTexture(frame, engine::ui::TextureResType::Plist);
}

}  // namespace

ADUiBgLayer::ADUiBgLayer(const json& params) {
  positionId_ = static_cast<int>(red::intOf(params, "positionId"));
  adType_ = static_cast<int>(red::intOf(params, "adType"));
  setContentSize(engine::Director::getInstance().getVisibleSize());
}

// "adPos" and "adSize" appear together or not at all. They are absent when no area was set, as on
// a framed panel for a rewarded video.
json ADUiBgLayer::getAdPanelInfo() const {
  json info{{"adStyle", style_}};
  if (adPos_) {
    info["adPos"] = json::array({adPos_->x, adPos_->y});
    info["adSize"] = json::array({adSize_.width, adSize_.height});
  }
  return info;
}

// Takes screen coordinates. Setting adPos_ is also what marks the panel as having an area.
void ADUiBgLayer::setAdArea(engine::Vec2 lowerLeft, engine::Size size) {
  adPos_ = lowerLeft;
  adSize_ = size;
}

// Answers false when the record, a required "posConfig" or the layout is missing. Subclass
// constructors must then return at once, since they go on to dereference layout_ and adInfo_. True
// means the layout stands, though not that an ad area was found.
bool ADUiBgLayer::buildFramed(const char* layoutName, const char* closeHolder, bool needsPosConfig) {
  addPlistTo(currentController(), kSheet);
  adInfo_ = side::videoAds().getAdInfoByPositionId(positionId_);
  if (!adInfo_ || (needsPosConfig && posConfigOf(adInfo_).is_null())) {
    adInfo_.reset();
    return false;
  }
  auto loaded = ex::getCcsViewByName(layoutName);
  if (!loaded) return false;
  layout_ = loaded.root;
  addChild(layout_);
  engine::Node& root = *layout_;
  if (engine::Node* holder = ex::findViewByName(root, closeHolder)) addCloseButtonAt(*holder, {0, 0});
  engine::Node* area = ex::findViewByName(root, "panel_ad");
  if (!area) return true;
  const engine::Size size = area->getContentSize();
  // Two opposite corners are converted, rather than the size reused, so that scaling inside the
  // layout counts: a 500 x 400 area scaled by 0.5 yields 250 x 200. This runs during construction,
  // before the panel has a parent, so the result fits the screen as long as the panel is later
  // placed unscaled at the origin.
  const engine::Vec2 corner = area->convertToWorldSpace({0, 0});
  const engine::Vec2 far = area->convertToWorldSpace({size.width, size.height});
  if (adType_ == kVideoType) {
    // A rewarded video needs no area: its button takes the area's place.
    area->setVisible(false);
    // The button goes into the area's parent, because a child of the hidden area would be hidden
    // too. The centre is therefore converted back from screen coordinates into the parent's space.
    if (engine::Node* parent = area->getParent())
      addVideoButtonAt(*parent, parent->convertToNodeSpace({(corner.x + far.x) / 2, (corner.y + far.y) / 2}));
    return true;
  }
  setAdArea(corner, {far.x - corner.x, far.y - corner.y});
  return true;
}

// The parent holds the button; closeBtn_ merely points at it and must not outlive it.
void ADUiBgLayer::addCloseButtonAt(engine::Node& parent, engine::Vec2 position) {
  auto button = uikit::createScaleButton(engine::Sprite::create("#btn_close_1.png"), 1.06f);
  button->setName("btnAdClose");
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(position);
  button->setClickedListener([this](uikit::KVButton&, bool) { closeOnClicked(); });
  parent.addChild(button, 10);
  closeBtn_ = button.get();
}

void ADUiBgLayer::addVideoButtonAt(engine::Node& parent, engine::Vec2 position) {
  auto button = uikit::createButtonWithType(kNewYellowButton, "观看视频", kVideoButtonWidth);
  button->setName("btnAdVideo");
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(position);
  auto icon = engine::Sprite::create("#btn_icon_videoad.png");
  icon->setScale(0.3f);
  icon->setPosition({24, button->getContentSize().height / 2});
  button->addChild(icon, 5);
  button->setClickedListener([this](uikit::KVButton&, bool) { videoOnClicked(); });
  parent.addChild(button, 10);
  videoBtn_ = button.get();
  // Counted when the button is built, not when the panel turns visible.
  dialogStatistics().recordStat("stLEAdVideoBtnShowed", adInfo_.value_or(json()), nullptr);
}

std::shared_ptr<uikit::RichLabel> ADUiBgLayer::addTip(engine::Node& holder, const std::string& markup, float size) {
  uikit::RichLabelOptions options;
  options.fontSize = size;
  options.align = engine::TextHAlign::Center;
  auto label = uikit::RichLabel::create(options);
  label->setDefaultLabelType(uikit::RichLabel::DEFAULT_TYPE_DIV1);
  label->setString(markup);
  // Centres the label on the holder's origin, so a longer text grows equally to both sides.
  label->setAnchorPoint({0.5f, 0.5f});
  holder.addChild(label);
  return label;
}

void ADUiBgLayer::closeOnClicked() {
  // With a target the decision is the owner's, which may ask first or close the whole dialog. A
  // panel used without one just removes itself.
  if (auto* target = dynamic_cast<AdPanelTarget*>(getTarget())) {
    target->closeOnClicked(*this);
    return;
  }
  removeFromParent();
}

void ADUiBgLayer::videoOnClicked() {
  if (auto* target = dynamic_cast<AdPanelTarget*>(getTarget())) target->videoOnClicked(*this);
  dialogStatistics().recordStat("stLEAdVideoBtnClicked", adInfo_.value_or(json()), "观看视频");
}

// ---- panel 1 ----

ADUiBg1Layer::ADUiBg1Layer(const json& params) : ADUiBgLayer(params) {
  style_ = 1;
  // This panel insists on a "posConfig", as its title, icon and most of its tip come from there.
  if (!buildFramed("ccs/app/advertisement/layer_adui01", "node_close", true)) return;
  const json config = posConfigOf(adInfo_);
  engine::Node& root = *layout_;
  setFrame(ex::findViewByName(root, "sprite_title"), red::textOf(config, "nativeTitle"));
  setFrame(ex::findViewByName(root, "sprite_icon"), red::textOf(config, "icon"));
  if (engine::Node* holder = ex::findViewByName(root, "nodeTxt")) addTip(*holder, tipMarkup(*adInfo_), 29);
}

json ADUiBg1Layer::getAdPanelInfo() const {
  json info = ADUiBgLayer::getAdPanelInfo();
  info["needClose"] = false;
  return info;
}

// Joins up to three runs: "preTip", then "midTip" or else the award, then "lastTip". With "Get "
// before, an awardGold of 200 and " coins" after, the result reads "Get 200 coins" with the amount
// in yellow. A "midTip" takes the amount's place, and empty parts add no run.
std::string ADUiBg1Layer::tipMarkup(const json& adInfo) {
  const json config = adInfo.is_object() ? adInfo.value("posConfig", json()) : json();
  std::string markup;
  if (const std::string pre = red::textOf(config, "preTip"); !pre.empty()) markup += run(pre, "#ffffff", 3, "#6E1D16");
  if (const std::string mid = red::textOf(config, "midTip"); !mid.empty()) {
    markup += run(mid, "#ffffff", 3, "#6E1D16");
  } else if (adInfo.is_object() && adInfo.contains("awardGold")) {
    if (const std::string gold = amountText(adInfo["awardGold"]); !gold.empty()) markup += run(gold, "#fff000", 3, "#6E1D16");
  }
  if (const std::string last = red::textOf(config, "lastTip"); !last.empty()) markup += run(last, "#ffffff", 3, "#6E1D16");
  return markup;
}

// ---- panel 2 ----

ADUiBg2Layer::ADUiBg2Layer(const json& params) : ADUiBgLayer(params) {
  style_ = 2;
  // No "posConfig" is required here: config may be null, and the images then keep the layout's
  // look.
  if (!buildFramed("ccs/app/advertisement/layer_adui02", "Node_Close", false)) return;
  const json config = posConfigOf(adInfo_);
  const std::string tip = awardTip(*adInfo_, positionId_);
  engine::Node& root = *layout_;
  for (int side = 0; side < 2; ++side) {
    engine::Node* panel = ex::findViewByName(root, side == 0 ? "Panel_Left" : "Panel_Right");
    if (!panel) continue;
    setFrame(ex::findViewByName(*panel, "imgTitle"), red::textOf(config, "interstitialTitle"));
    if (engine::Node* icon = ex::findViewByName(*panel, "imgIcon")) {
      icon->setScale(0.6f);
      setFrame(icon, red::textOf(config, "icon"));
    }
    if (engine::Node* holder = ex::findViewByName(*panel, "nodeTxt"); holder && !tip.empty())
      addTip(*holder, "<div1 fontcolor=#fcff00 outline=2,#840304>" + uikit::escapeRichText(tip) + "</div1>", 28);
    if (engine::Node* hint = ex::findViewByName(*panel, "imgGuide")) {
      const float d = side == 0 ? 10.0f : -10.0f;
      using namespace engine;
      // Two quick nudges of 10 units towards the middle, then a pause, in a cycle of 1.6 s. The
      // moves are relative and must add up to zero, or the hint would drift a little further with
      // each round.
      hint->runAction(RepeatForever::create(Sequence::create(
          {DelayTime::create(1), MoveBy::create(0.1f, {d, 0}), DelayTime::create(0.05f), MoveBy::create(0.1f, {-d, 0}),
           DelayTime::create(0.1f), MoveBy::create(0.1f, {d, 0}), DelayTime::create(0.05f),
           MoveBy::create(0.1f, {-d, 0})})));
    }
  }
}

std::string ADUiBg2Layer::awardTip(const json& adInfo, int positionId) {
  // Position 4 gets no tip, nor does an award that is missing, not a number, zero or negative. The
  // number check has to come before the get<double> below.
  if (!adInfo.is_object() || positionId == 4 || !red::hasNumber(adInfo, "awardGold")) return {};
  if (!(adInfo["awardGold"].get<double>() > 0)) return {};
  const json config = adInfo.value("posConfig", json());
  std::string tip = red::textOf(config, "interstitialTip");
  if (tip.empty()) return {};
  // The tip comes from configuration: its placeholder is replaced as text, never used as a format.
  for (const char* placeholder : {"%d", "%s"}) {
    if (const auto at = tip.find(placeholder); at != std::string::npos) {
      tip.replace(at, 2, amountText(adInfo["awardGold"]));
      break;
    }
  }
  return tip;
}

// ---- panel 3 ----

ADUiBg3Layer::ADUiBg3Layer(const json& params) : ADUiBgLayer(params) {
  style_ = 1;
  // This panel has no layout, buttons or record, just a rectangle for the ad.
  const auto [corner, size] = areaFor(positionId_, engine::Director::getInstance().getVisibleSize());
  setAdArea(corner, size);
}

// Gives the lower left corner and the size, with y counted upwards. On a 720 x 1280 screen,
// position 5 gets (90, 1190), a strip touching the top edge, position 14 gets (90, 0) at the
// bottom, and an unlisted position gets (90, 595), centred on the screen.
std::pair<engine::Vec2, engine::Size> ADUiBg3Layer::areaFor(int positionId, engine::Size screen) {
  const float cx = screen.width / 2, cy = screen.height / 2, H = screen.height;
  const engine::Size wide{540, 90};
  switch (positionId) {
    case 5:
    case 6: return {{cx - 270, H - 90}, wide};
    case 9: return {{0, H - 86}, {520, 86}};
    case 10: return {{cx - 270, cy - 252}, wide};
    case 12: return {{cx - 270, cy - 236}, wide};
    case 14: return {{cx - 270, 0}, wide};
    default: return {{cx - 270, cy - 45}, wide};
  }
}

// ---- panel 4 ----

ADUiBg4Layer::ADUiBg4Layer(const json& params) : ADUiBgLayer(params) {
  style_ = 2;
  auto loaded = ex::getCcsViewByName("ccs/app/advertisement/layer_adui04");
  if (!loaded) return;
  layout_ = loaded.root;
  addChild(layout_);
  const engine::Size screen = getContentSize();
  // Placed on the panel itself, whose size is the visible screen, and not on a layout node: a 720
  // x 1280 screen puts it at (677, 1237).
  addCloseButtonAt(*this, {screen.width - kCloseCorner, screen.height - kCloseCorner});
  if (engine::Node* area = ex::findViewByName(*layout_, "panel_ad")) {
    const engine::Size size = area->getContentSize();
    const engine::Vec2 corner = area->convertToWorldSpace({0, 0});
    const engine::Vec2 far = area->convertToWorldSpace({size.width, size.height});
    // Set for a rewarded video too, as this panel does not swap the area for a video button.
    setAdArea(corner, {far.x - corner.x, far.y - corner.y});
  }
}

}  // namespace app::views
