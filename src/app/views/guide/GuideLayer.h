#pragma once
// The two guide overlays. GuideLayer marks a small step's widget with a glow frame and, when
// given a hand position, the pointing hand; it neither dims the screen nor takes touches.
// MainGuideLayer serves the home guide: it dims the screen around one widget (or two), glows
// around the holes, points at them and, a second later, shows the step's dialog; a touch inside
// the hole reaches the widget below, every other touch stops at the overlay.
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace app::views {

class MainGuideNode;

// Which touches an overlay claims: with the block flag all of them, otherwise those outside
// every hole (world coordinates).
struct GuideHoles {
  std::vector<engine::Rect> holes;
  bool block = false;
  bool claims(engine::Vec2 point) const;
};

// The box of a widget on screen: its size, with the world position of its lower-left corner.
engine::Rect screenBox(const engine::Node& node);

class GuideLayer : public mvc::LayerBase {
 public:
  static constexpr const char* kGlowFrame = "#btn_glow_04.png";
  static constexpr const char* kHandAnim = "ccs/app/anims/node_guide_hand.csb";

  // {pos, rect: [w, h] or [x, y, w, h], growType (1), handPos, notNeedHideSprite}
  explicit GuideLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "GuideLayer"; }

  void setIsBlock(bool on) { holes_.block = on; }
  bool getIsBlock() const { return holes_.block; }
  const GuideHoles& getHoles() const { return holes_; }
  engine::Node* getGlow() const { return glow_.get(); }
  engine::Node* getHand() const { return hand_.get(); }
  static float glowMargin(int growType) { return growType == 1 ? 16 : 10; }

 private:
  GuideHoles holes_;
  std::shared_ptr<engine::Node> glow_;
  std::shared_ptr<engine::Node> hand_;
};

class MainGuideLayer : public mvc::LayerBase {
 public:
  static constexpr const char* kSheet = "texture/guide.plist";
  static constexpr const char* kGlowFrame = "#btn_glow_04.png";
  static constexpr float kShowDelay = 1;
  static constexpr float kDialogDrop = 414;
  static constexpr uint8_t kDimOpacity = 179;  // 178.5 of 255

  // `node` is the widget to highlight, `fromNode` an optional second one.
  MainGuideLayer(int guideId, std::optional<engine::Rect> node, std::optional<engine::Rect> fromNode = {});
  // The view form: {guideId, inData: {node: [x, y, w, h], fromNode: [x, y, w, h]}} in screen space.
  explicit MainGuideLayer(const nlohmann::ordered_json& args);
  static std::shared_ptr<MainGuideLayer> forWidgets(int guideId, engine::Node& node, engine::Node* fromNode = nullptr);
  const char* getClassName() const override { return "MainGuideLayer"; }

  void setIsBlock(bool on) { holes_.block = on; }
  const GuideHoles& getHoles() const { return holes_; }
  // The highlighted rectangles (one, or two at step 15 with a second widget).
  const std::vector<engine::Rect>& getHighlights() const { return highlights_; }
  MainGuideNode* getDialog() const { return dialog_.get(); }
  engine::Node* getDimmer() const { return dimmer_.get(); }
  engine::Node* getPointer() const { return pointer_.get(); }
  bool isShown() const { return shown_; }

 protected:
  bool onTouchBegan(const engine::Touch& touch) override;

 private:
  void build(int guideId, std::optional<engine::Rect> node, std::optional<engine::Rect> fromNode);

  GuideHoles holes_;
  std::vector<engine::Rect> highlights_;
  std::vector<std::shared_ptr<engine::Node>> glows_;
  std::shared_ptr<engine::Node> dimmer_;
  std::shared_ptr<engine::Node> pointer_;
  std::shared_ptr<MainGuideNode> dialog_;
  bool shown_ = false;
};

void registerGuideViews();

}  // namespace app::views
