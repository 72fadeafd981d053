/*
 * Runs the guide's steps by laying an overlay over the screen with a cut-out rectangle, a hand and
 * a speech bubble. A step passes from executeGuideStep through runGuideStep, which has the target
 * node measured, to placeGuide, which builds the views. Home guides and tutorials build their
 * overlays directly. All three paths share guideLayer_, a weak reference to the newest overlay,
 * which the scene tree owns.
 */
#include "src/app/views/root/GuideRootLayer.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/root/GuideProgress.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

namespace {

const mvc::AppBase& viewFactory() {
  static const mvc::AppBase factory;
  return factory;
}

engine::Size screenSize() { return engine::Director::getInstance().getVisibleSize(); }

// The node's position in world coordinates, converted through its parent.
engine::Vec2 worldPosition(const engine::Node& node) {
  // A node's position is in its parent's space, so the parent converts it; a node without one is
  // taken as it stands.
  const engine::Node* parent = node.getParent();
  return parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

engine::Vec2 half(engine::Size s) { return {s.width / 2, s.height / 2}; }

nlohmann::ordered_json pair(engine::Vec2 v) { return {v.x, v.y}; }

// The bubble of steps 3 to 6 stands at the same fraction of the screen.
constexpr engine::Vec2 kBubbleFraction{0.22f, 0.46f};

}  // namespace

GuideRootLayer::GuideRootLayer(const mvc::ViewArgs&) { addPlistTo(currentController(), kGuideSheet); }

SceneController* GuideRootLayer::getController() const { return controllerOf(controller_); }
void GuideRootLayer::setController(SceneController* controller) { controller_ = controllerRef(controller); }

// Stopping the actions also cancels a home guide's pending reveal. The overlay may already be
// gone, hence the null check.
void GuideRootLayer::removeGuideLayer() {
  stopAllActions();
  if (auto* overlay = guideLayer_.get()) overlay->removeFromParent();
  guideLayer_.reset();
}

// Only answers whether the step may run and starts nothing. Login is tested first, so the progress
// object is not asked while logged out.
bool GuideRootLayer::checkGuideProgress(int guideLine, int stepId) const {
  if (!getLoginManager().getIsLogin()) return false;
  GuideProgress& progress = guideProgress();
  if (!progress.isValidCurGuideStep(guideLine, stepId)) return false;
  if (!progress.isGuideOpen()) return false;
  if (progress.isMainlineGuideFinish()) return false;
  return hasGuideStep(stepId);
}

void GuideRootLayer::setGuideStepIsDone(int guideLine, int stepId, bool done) {
  guideProgress().saveGuideStepState(guideLine, stepId, done);
}

// Refuses the id that ran last. The id is stored before the table check, so an unknown step still
// clears the old overlay and is remembered. True means the step was handled, not that an overlay
// is showing.
bool GuideRootLayer::executeGuideStep(int stepId, const GuideStepData& data) {
  if (stepId == executeingGuideId_) return false;
  executeingGuideId_ = stepId;
  removeGuideLayer();
  if (!hasGuideStep(stepId)) return false;
  return runGuideStep(stepId, data);
}

// Gives none without a node or for a step outside 2 to 6. The origin is the rectangle's lower left
// corner, and the hand is offset from it.
std::optional<GuideStepGeometry> GuideRootLayer::guideStepGeometry(int stepId, const GuideStepData& data) {
  if (!data.node) return std::nullopt;
  const engine::Node& node = *data.node;
  const engine::Size size = node.getContentSize();
  const engine::Vec2 anchor = node.getAnchorPoint();
  const engine::Vec2 bubble{screenSize().width * kBubbleFraction.x, screenSize().height * kBubbleFraction.y};
  GuideStepGeometry g;
  switch (stepId) {
    case 2:
      g.rect = {250, 82};
      // The node's position is the rectangle's upper right corner: at (600, 400) the origin is
      // (350, 318) and the hand (550, 359).
      g.origin = node.getPosition() - engine::Vec2(250, 82);
      g.handPos = g.origin + engine::Vec2(200, 41);
      g.bubblePos = g.origin + engine::Vec2(150, 320);
      return g;
    case 3:
      g.rect = {88, 88};
      g.origin = node.convertToWorldSpace(node.getPosition()) - half(size);
      g.handPos = g.origin + engine::Vec2(88, 0);
      g.bubblePos = bubble;
      return g;
    case 4: {
      const engine::Vec2 p = worldPosition(node);
      g.rect = {150, 58};
      // From anchor 0.5 up, the rectangle is centred on the node's middle: x 1000, width 200 and
      // anchor 1 put the middle at 900 and the origin at 825.
      g.origin.x = anchor.x >= 0.5f ? p.x - size.width * (anchor.x - 0.5f) - 75 : p.x + 19;
      g.origin.y = p.y - size.height * (anchor.y - 0.5f) - 36;
      g.handPos = g.origin + engine::Vec2(120, 11.6f);
      g.bubblePos = bubble;
      return g;
    }
    case 5:
      g.rect = {88, 88};
      g.origin = worldPosition(node) - half(size) + engine::Vec2(7, 5);
      g.handPos = g.origin + engine::Vec2(88, 0);
      g.bubblePos = bubble;
      return g;
    case 6: {
      // The panel is first brought in from the right, so the node is measured where it ends.
      const bool panelRight = data.layer && data.layer->getAnchorPoint().x >= 0.5f;
      // This really moves the panel, and must come before worldPosition reads the node. A 1280
      // wide screen puts it at 1040.
      if (panelRight) data.layer->setPositionX(screenSize().width / 2 + 400);
      const engine::Vec2 p = worldPosition(node);
      g.rect = {150, 58};
      g.origin.x = panelRight ? p.x - 150 * (data.layer->getAnchorPoint().x - 0.5f) : p.x - 75;
      g.origin.y = p.y + 9;
      g.handPos = g.origin + engine::Vec2(120, 11.6f);
      g.bubblePos = bubble;
      return g;
    }
    default:
      return std::nullopt;
  }
}

bool GuideRootLayer::runGuideStep(int stepId, const GuideStepData& data) {
  // Step 1 only measures the node; the others show the overlay.
  if (stepId == 1) return true;
  const auto geometry = guideStepGeometry(stepId, data);
  // A step that cannot be measured still counts as handled, with nothing shown.
  if (!geometry) return true;
  Value options = Value::object();
  Value bubble = {{"guideId", stepId}};
  std::function<void()> callBack;
  switch (stepId) {
    case 2:
      options["rotation"] = -20;
      bubble["growType"] = 1;
      // Any other kind of node fails the cast and simply gets no glow.
      if (auto* button = dynamic_cast<uikit::KVButton*>(data.node))
        if (auto* background = button->getNormalBackground()) showGrowAnim(background);
      break;
    case 3:
      options["growType"] = 2;
      callBack = data.callBack;
      break;
    case 5:
      options["growType"] = 2;
      options["notNeedHideSprite"] = true;
      break;
    default:
      options["growType"] = 2;
      break;
  }
  placeGuide(stepId, *geometry, options, std::move(bubble), callBack);
  return true;
}

void GuideRootLayer::placeGuide(int, const GuideStepGeometry& g, const Value& overlayOptions, Value bubbleArgs,
                                const std::function<void()>& callBack) {
  Value args = {{"rect", {g.rect.width, g.rect.height}}, {"pos", pair(g.origin)}, {"handPos", pair(g.handPos)}};
  // Copied last, so an option replaces a basic argument of the same name.
  for (const auto& [key, value] : overlayOptions.items()) args[key] = value;
  auto overlay = viewFactory().createView("guide.GuideLayer", args);
  if (!overlay) return;
  addChild(overlay, kOverlayZ);
  guideLayer_ = engine::WeakRef<engine::Node>(overlay);
  auto bubble = viewFactory().createView("guide.GuideNode", bubbleArgs);
  if (!bubble) return;
  // bubblePos is converted into the overlay's space once the overlay has its parent, because the
  // conversion depends on the parent chain.
  bubble->setPosition(overlay->convertToNodeSpace(g.bubblePos));
  if (callBack)
    if (auto* receiver = dynamic_cast<GuideCallbackReceiver*>(bubble.get())) receiver->setGuideCallBack(callBack);
  overlay->addChild(bubble);
}

bool GuideRootLayer::executeHomeGuide(int guideId, const Value& data) {
  executeingGuideId_ = guideId;
  // An overlay shown before stays; the new one takes its place as the layer's overlay.
  auto overlay = viewFactory().createView("guide.MainGuideLayer", {{"guideId", guideId}, {"inData", data}});
  stopAllActions();
  if (!overlay) return true;
  overlay->setVisible(false);
  addChild(overlay, kOverlayZ);
  guideLayer_ = engine::WeakRef<engine::Node>(overlay);
  // The delayed call holds a weak reference, so an overlay removed during the wait is neither kept
  // alive nor touched.
  engine::WeakRef<engine::Node> shown(overlay);
  runAction(engine::Sequence::create(engine::DelayTime::create(kHomeGuideDelay), engine::CallFunc::create([shown] {
                                       if (auto* node = shown.get()) node->setVisible(true);
                                     })));
  return true;
}

bool GuideRootLayer::executeGameTutorialGuide(Value record) {
  // Counts from 1 when no tutorial has run. The record's own id wins over the count: if record 4
  // carries id 7, the next call asks for 8.
  const int next = currentTutorialGuideId_.value_or(0) + 1;
  const std::optional<Value> config = guideProgress().getGameTutorialGuideInfoById(next);
  // Leaving here keeps the current overlay and tutorial id unchanged.
  if (!config || config->is_null()) {
    engine::log(engine::LogLevel::Info, "APP", "config == nil");
    return false;
  }
  const auto id = config->find("id");
  currentTutorialGuideId_ = id != config->end() && id->is_number_integer() ? id->get<int>() : next;
  removeGuideLayer();
  if (!record.is_object()) record = Value::object();
  record["config"] = *config;
  if (auto overlay = viewFactory().createView("guide.GameTutorialGuideLayer", record)) {
    addChild(overlay, kTutorialZ);
    guideLayer_ = engine::WeakRef<engine::Node>(overlay);
  }
  return true;
}

engine::ui::Scale9Sprite* GuideRootLayer::showGrowAnim(engine::Node* node) {
  if (!node) return nullptr;
  // The one-unit centre of the frame is what stretches, so the glow's border keeps its shape at
  // any node size.
  auto glow = engine::ui::Scale9Sprite::create(kGlowFrame, engine::Rect(141, 58, 1, 1));
  const engine::Size size = node->getContentSize();
  glow->setPreferredSize(size);
  glow->setAnchorPoint({0.5f, 0.5f});
  glow->setPosition(size.width / 2, size.height / 2);
  node->addChild(glow, kOverlayZ);
  // Swells to 1.03 and back once a second until the glow is removed. The node owns the glow, so
  // the returned pointer lasts no longer than that.
  glow->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.03f), engine::ScaleTo::create(0.5f, 1.0f))));
  return glow.get();
}

}  // namespace app::views
