/*
 * Runs a scene controller from creation to cleanup: init loads the sheets, makes this the current
 * controller and builds the root layers, and the node callbacks then switch input and bus messages
 * on and off. Layers sit in weak slots while the node tree owns them, so code here fetches a layer
 * through its getter and tests it for null before use. Bus messages enter through the handle
 * functions, which act on a root layer or pass to the reconnection component. The back key goes
 * through loading cover, alerts and scene in that order. Cleanup compares this controller's sheet
 * list with that of the next one, which must have been set by then.
 */
#include "src/app/controllers/ControllerBase.h"

#include <algorithm>
#include <utility>

#include "engine/art/AtlasFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListenerKeyboard.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/PathActions.h"
#include "src/app/AppToLaunch.h"
#include "src/app/GameApp.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/controllers/protocals/ActionProtocal.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/controllers/protocals/ConnectProtocal.h"
#include "src/app/controllers/protocals/SceneProtocal.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/AppGlobals.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/root/ToastRootLayer.h"

namespace app {
namespace {

// These texts serve twice: as view names for the factory and as the lookup keys of
// getRootLayerNode, so a renamed view must change here too.
constexpr std::string_view kSceneRootLayer = "SceneRootLayer";
constexpr std::string_view kAlertRootLayer = "AlertRootLayer";
constexpr std::string_view kGuideRootLayer = "GuideRootLayer";
constexpr std::string_view kLoadingRootLayer = "LoadingRootLayer";
constexpr std::string_view kToastRootLayer = "ToastRootLayer";
constexpr std::string_view kTestRootLayer = "TestRootLayer";

const mvc::AppBase& viewFactory() {
  static const mvc::AppBase factory;
  return factory;
}

// Shared by the whole process and empty until setTexturePurger fills it. A function-local static,
// so it exists by the first use whatever the start-up order of other statics.
std::function<void()>& texturePurger() {
  static std::function<void()> purge;
  return purge;
}

// Returns whether the node is a Layer, not whether a controller was given, so a null controller
// still ends the chain in tellController. A null node matches nothing.
template <class Layer>
bool tellAs(engine::Node* node, ControllerBase* controller) {
  auto* layer = dynamic_cast<Layer*>(node);
  if (layer) layer->setController(controller);
  return layer != nullptr;
}

// Tells a root layer of one of the known classes who its controller is (null: none).
void tellController(engine::Node* node, ControllerBase* controller) {
  // The || chain stops at the first class that matches, so a layer is told once. A node of none of
  // these classes is left alone, and a new root layer class has to be added here or derive from
  // one listed.
  tellAs<views::SceneRootLayer>(node, controller) || tellAs<views::AlertRootLayer>(node, controller) ||
      tellAs<views::GuideRootLayer>(node, controller) || tellAs<views::LoadingRootLayer>(node, controller) ||
      tellAs<views::ToastRootLayer>(node, controller) || tellAs<views::ControllerLinkedLayer>(node, controller);
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty text is found at each position and the loop
// would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

const std::vector<std::string>& ControllerBase::defaultPlists() {
  static const std::vector<std::string> sheets{"texture/lobby.plist", "texture/public.plist", "texture/qipan.plist",
                                               "texture/settle.plist"};
  return sheets;
}

// Every path starts and ends at {0, 0}, so scaling leaves the end point at the origin and a
// finished shake puts the controller node back there.
const std::vector<std::vector<engine::Vec2>>& ControllerBase::shakePaths() {
  static const std::vector<std::vector<engine::Vec2>> paths{
      {{0, 0}, {-1, 1}, {0, 1}, {0, 0}},
      {{0, 0}, {1, 1}, {-1, 0}, {0, 0}},
      {{0, 0}, {1, -1}, {-1, 1}, {0, 0}},
  };
  return paths;
}

void ControllerBase::setTexturePurger(std::function<void()> purge) { texturePurger() = std::move(purge); }

// Null in three cases: no application, no controller set, or a controller that is a GameController
// of another kind.
ControllerBase* ControllerBase::current() {
  GameApp* app = currentApp();
  // The controller lives in its scene; the shared handle here only reads it.
  return app ? dynamic_cast<ControllerBase*>(app->getController().get()) : nullptr;
}

// Parameters that are not a record, null included, become an empty record, so params_ can be
// handed to views as an object from the start. The components keep company with this controller by
// reference and are owned by it.
ControllerBase::ControllerBase(const mvc::ViewArgs& params)
    : params_(params.is_object() ? params : mvc::ViewArgs::object()),
      actionProtocal_(std::make_unique<ActionProtocal>(*this)),
      alertLayerProtocal_(std::make_unique<AlertLayerProtocal>(*this)),
      sceneProtocal_(std::make_unique<SceneProtocal>(*this)),
      connectProtocal_(std::make_unique<ConnectProtocal>(*this)) {}

// The key listener's callback holds a plain pointer to this controller, so it must leave the
// dispatcher before the object goes, also when the scene never went through its exit steps.
ControllerBase::~ControllerBase() { dropKeyboardListener(); }

// Must run after a shared pointer owns the controller, because shared_from_this is used below;
// create() sees to that. The sheets come first so that their frames are loaded before any root
// layer is built. A subclass that replaces an init hook is reached here, as the object is complete
// by now.
void ControllerBase::init(mvc::ViewArgs params) {
  printInfo("***** {}:ctor *****", std::string(getClassName()));
  // Anything but a record leaves what the constructor stored. For a class whose constructor takes
  // no parameters this is the only place where they arrive.
  if (params.is_object()) params_ = std::move(params);
  for (const auto& sheet : defaultPlists()) addPlist(sheet);
  if (auto* game = currentApp()) {
    // The aliasing constructor: the handle points at the GameController base but shares the
    // reference count of the whole controller, so no second owner is created.
    game->setController(std::shared_ptr<GameController>(shared_from_this(), static_cast<GameController*>(this)));
  }
  // No scene root layer has been made at this point in the base sequence, so normally this only
  // sets the flag.
  setMinEnabled(true);
  initSceneRootLayer();
  initAlertRootLayer();
  initGuideRootLayer();
  initLoadingRootLayer();
  initToastRootLayer();
  if constexpr (!kIsRelease) initTestRootLayer();
  initVersionRootLayer();
  setNeedShowNetworkError(true);
  reloadProfile();
}

// ---- root layers ----

std::shared_ptr<engine::Node> ControllerBase::addRootLayer(std::string_view viewName, int z) {
  if (!mvc::hasView(viewName)) {
    printInfo("ControllerBase: no view {}", std::string(viewName));
    return nullptr;
  }
  auto layer = viewFactory().createView(viewName, params_);
  if (!layer) return nullptr;
  addChild(layer, z);
  tellController(layer.get(), this);
  return layer;
}

// Shared by all setters. The slot is weak, so the layer lives on only as a child of the
// controller. A layer that comes from addRootLayer is already a child at the right z, so for it
// this just tells the controller again and fills the slot.
ControllerBase* ControllerBase::replaceRootLayer(engine::WeakRef<engine::Node>& slot,
                                                 const std::shared_ptr<engine::Node>& layer, int z) {
  engine::Node* old = slot.get();
  // Setting the same layer again skips this block; otherwise the layer would be removed and added
  // anew.
  if (old && old != layer.get()) {
    // A replaced layer must not keep reaching this controller's other layers.
    tellController(old, nullptr);
    // A layer that has since been moved under another parent is no longer this controller's to
    // remove.
    if (old->getParent() == this) old->removeFromParent();
  }
  if (layer) {
    if (layer->getParent() != this) {
      // Moved, not ended: its actions and timers go on under the controller.
      if (layer->getParent()) layer->removeFromParentAndCleanup(false);
      addChild(layer, z);
    } else if (layer->getLocalZOrder() != z) {
      layer->setLocalZOrder(z);
    }
    tellController(layer.get(), this);
  }
  slot = layer;
  return this;
}

ControllerBase* ControllerBase::setSceneRootLayer(const std::shared_ptr<engine::Node>& layer) {
  return replaceRootLayer(sceneRootLayer_, layer, kSceneRootZOrder);
}
ControllerBase* ControllerBase::setAlertRootLayer(const std::shared_ptr<engine::Node>& layer) {
  return replaceRootLayer(alertRootLayer_, layer, kAlertRootZOrder);
}
ControllerBase* ControllerBase::setGuideRootLayer(const std::shared_ptr<engine::Node>& layer) {
  return replaceRootLayer(guideRootLayer_, layer, kGuideRootZOrder);
}
ControllerBase* ControllerBase::setLoadingRootLayer(const std::shared_ptr<engine::Node>& layer) {
  return replaceRootLayer(loadingRootLayer_, layer, kLoadingRootZOrder);
}
ControllerBase* ControllerBase::setToastRootLayer(const std::shared_ptr<engine::Node>& layer) {
  return replaceRootLayer(toastRootLayer_, layer, kToastRootZOrder);
}
ControllerBase* ControllerBase::setTestRootLayer(const std::shared_ptr<engine::Node>& layer) {
  // Does nothing in a release build, not even for a layer passed in by hand, so the slot stays
  // empty there.
  if constexpr (kIsRelease) return this;
  return replaceRootLayer(testRootLayer_, layer, kTestRootZOrder);
}
ControllerBase* ControllerBase::setVersionRootLayer(const std::shared_ptr<engine::Node>& layer) {
  return replaceRootLayer(versionRootLayer_, layer, kVersionRootZOrder);
}

void ControllerBase::initSceneRootLayer() { setSceneRootLayer(addRootLayer(kSceneRootLayer, kSceneRootZOrder)); }
void ControllerBase::initAlertRootLayer() { setAlertRootLayer(addRootLayer(kAlertRootLayer, kAlertRootZOrder)); }
void ControllerBase::initGuideRootLayer() { setGuideRootLayer(addRootLayer(kGuideRootLayer, kGuideRootZOrder)); }
void ControllerBase::initLoadingRootLayer() {
  setLoadingRootLayer(addRootLayer(kLoadingRootLayer, kLoadingRootZOrder));
}
void ControllerBase::initToastRootLayer() { setToastRootLayer(addRootLayer(kToastRootLayer, kToastRootZOrder)); }
void ControllerBase::initTestRootLayer() { setTestRootLayer(addRootLayer(kTestRootLayer, kTestRootZOrder)); }
void ControllerBase::initVersionRootLayer() { printInfo("ControllerBase:initVersionRootLayer"); }

// The typed getters give null both for an empty slot and for a view of another class. Callers in
// this class therefore treat a missing layer as nothing to do.
views::SceneRootLayer* ControllerBase::getSceneRootLayer() const {
  return dynamic_cast<views::SceneRootLayer*>(sceneRootLayer_.get());
}
views::AlertRootLayer* ControllerBase::getAlertRootLayer() const {
  return dynamic_cast<views::AlertRootLayer*>(alertRootLayer_.get());
}
views::GuideRootLayer* ControllerBase::getGuideRootLayer() const {
  return dynamic_cast<views::GuideRootLayer*>(guideRootLayer_.get());
}
views::LoadingRootLayer* ControllerBase::getLoadingRootLayer() const {
  return dynamic_cast<views::LoadingRootLayer*>(loadingRootLayer_.get());
}
views::ToastRootLayer* ControllerBase::getToastRootLayer() const {
  return dynamic_cast<views::ToastRootLayer*>(toastRootLayer_.get());
}

// Knows the six names above; the version layer has no name here, so it is reached only through
// getVersionRootLayer. An unknown name gives null.
engine::Node* ControllerBase::getRootLayerNode(std::string_view viewName) const {
  if (viewName == kSceneRootLayer) return sceneRootLayer_.get();
  if (viewName == kAlertRootLayer) return alertRootLayer_.get();
  if (viewName == kGuideRootLayer) return guideRootLayer_.get();
  if (viewName == kLoadingRootLayer) return loadingRootLayer_.get();
  if (viewName == kToastRootLayer) return toastRootLayer_.get();
  if (viewName == kTestRootLayer) return testRootLayer_.get();
  return nullptr;
}

// ---- fields ----

ControllerBase* ControllerBase::setTarget(engine::Node* target) {
  mvc::NodeBase::setTarget(target);
  return this;
}

ControllerBase* ControllerBase::setEnableAutoLogin(bool on) {
  enableAutoLogin_ = on;
  return this;
}

ControllerBase* ControllerBase::setNeedShowNetworkError(bool on) {
  needShowNetworkError_ = on;
  return this;
}

// Turning the flag off changes nothing on screen: alerts closed by the earlier call are not
// reopened.
ControllerBase* ControllerBase::setDidShowWebView(bool on) {
  printInfo("ControllerBase:setDidShowWebView {}", on);
  didShowWebView_ = on;
  if (on) {
    if (auto* alerts = getAlertRootLayer()) alerts->popAllAlertLayer();
    if (auto* loading = getLoadingRootLayer()) loading->hideLoading();
  }
  return this;
}

void ControllerBase::setMinEnabled(bool on) {
  minEnabled_ = on;
  if (auto* scene = getSceneRootLayer()) {
    if (auto* progress = scene->getUpdateProgressNode()) progress->setVisible(on);
  }
}

// Null when none was announced, when the announced controller is already gone, or when it is not a
// scene controller. The link is weak, so announcing the next controller does not keep it alive.
ControllerBase* ControllerBase::getWillEnterController() const {
  return dynamic_cast<ControllerBase*>(willEnterController_.lock().get());
}

void ControllerBase::setWillEnterController(const std::shared_ptr<GameController>& next) {
  willEnterController_ = next;
}

// ---- sprite sheets ----

void ControllerBase::addPlist(std::string_view sheet) {
  const std::string fullPath = engine::FileUtils::getInstance().fullPathForFilename(engine::atlasFileForSheet(sheet));
  if (fullPath.empty()) return;
  if (std::find(plistArr_.begin(), plistArr_.end(), fullPath) != plistArr_.end()) return;
  plistArr_.push_back(fullPath);
  ex::addPlist(fullPath);
}

// Without a next controller nothing is unloaded, since it is unknown what is still needed.
// Example: with A, B, C loaded by `old` and A, D listed by `next`, C goes first, then B, while A
// stays. The comparison works because both lists hold full paths.
void ControllerBase::removeOldSpriteFrames(const ControllerBase* old, const ControllerBase* next) {
  if (!old || !next) return;
  const auto& keep = next->getPlistArr();
  const auto& sheets = old->getPlistArr();
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
    if (std::find(keep.begin(), keep.end(), *it) != keep.end()) continue;
    printInfo("remove plist {}", *it);
    ex::removePlist(*it);
  }
}

// ---- back key ----

std::int64_t ControllerBase::serverNow() const { return KVTime::shared().GetCurrentTime(); }

// The first taker ends the call. The loading cover and the alerts are asked before enableBack_ and
// the waiting time are looked at, so those two limits hold back only the scene's own reaction in
// backOnClicked.
void ControllerBase::didClickedBackKey() {
  printInfo("ControllerBase:didClickedBackKey");
  if (auto* loading = getLoadingRootLayer(); loading && loading->didClickedBackKey()) return;
  if (auto* alerts = getAlertRootLayer(); alerts && alerts->didClickedBackKey()) return;
  if (!enableBack_) return;
  // Whole seconds: the key reaches the scene once the clock reads entry + 2.
  if (enterTime_ + kBackAfterTime >= serverNow()) return;
  backOnClicked();
}

int ControllerBase::getAlertCount() const {
  auto* alerts = getAlertRootLayer();
  return alerts ? alerts->getAlertCount() : 0;
}

void ControllerBase::showNetworkError(const std::string& reason) {
  if (auto* alerts = getAlertRootLayer()) alerts->showNetworkError(reason);
}

void ControllerBase::onKeyReleased(engine::KeyCode key) {
  // The desktop reports Escape as Back; on Android the backspace key counts too.
  const bool back = key == engine::KeyCode::Back ||
                    (key == engine::KeyCode::Backspace && targetPlatformName() == "android");
  if (back) didClickedBackKey();
}

// Safe to repeat: a second call while a listener is held does nothing, so one key press is not
// handled twice. The handle is kept only when the dispatcher took the listener, which lets a later
// call try again after a refusal.
void ControllerBase::addKeyboardListener() {
  if (keyboardListener_ || !engine::Director::isAlive()) return;
  auto listener = engine::EventListenerKeyboard::create();
  listener->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
  if (engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this)) {
    keyboardListener_ = std::move(listener);
  }
}

void ControllerBase::dropKeyboardListener() {
  if (!keyboardListener_) return;
  // During shutdown the director can be gone before the controller; then there is no dispatcher to
  // leave and only the handle is released.
  if (engine::Director::isAlive()) {
    engine::Director::getInstance().getEventDispatcher().removeEventListener(keyboardListener_.get());
  }
  keyboardListener_.reset();
}

// ---- scene root layer ----

void ControllerBase::reloadProfile(const json& data) {
  if (auto* scene = getSceneRootLayer()) scene->reloadProfile(data);
}

void ControllerBase::reloadView(const json& data) {
  if (auto* scene = getSceneRootLayer()) scene->reloadView(data);
}

// ---- components ----

void ControllerBase::doEventAction(int id, const json& data) { actionProtocal_->doEventAction(id, data); }
bool ControllerBase::isExistActionById(int id) const { return ActionProtocal::isExistActionById(id); }
void ControllerBase::alertDidClickedClose(views::AlertLayerBase& alert) {
  alertLayerProtocal_->alertDidClickedClose(alert);
}
void ControllerBase::alertDidClickedLeft(views::AlertLayerBase& alert, engine::Node* button) {
  alertLayerProtocal_->alertDidClickedLeft(alert, button);
}
void ControllerBase::alertDidClickedRight(views::AlertLayerBase& alert, engine::Node* button) {
  alertLayerProtocal_->alertDidClickedRight(alert, button);
}
void ControllerBase::didShowScene(std::string_view sceneName) { sceneProtocal_->didShowScene(sceneName); }
bool ControllerBase::isDidShowScene(std::string_view sceneName) const { return sceneProtocal_->isDidShowScene(sceneName); }
void ControllerBase::popScene() { sceneProtocal_->popScene(); }
void ControllerBase::clearAllScene() { sceneProtocal_->clearAllScene(); }
bool ControllerBase::getIsLogin() const { return connectProtocal_->getIsLogin(); }
bool ControllerBase::checkConnectStatus() { return connectProtocal_->checkConnectStatus(); }
void ControllerBase::connectAgain() { connectProtocal_->connectAgain(); }
void ControllerBase::autoConnectAgain() { connectProtocal_->autoConnectAgain(); }
bool ControllerBase::checkServerConnection() { return connectProtocal_->checkServerConnection(); }
void ControllerBase::socketClosed(const json& event) { connectProtocal_->socketClosed(event); }
void ControllerBase::socketConnectFailed(const json& event) { connectProtocal_->socketConnectFailed(event); }
void ControllerBase::socketReconnectFailed() { connectProtocal_->socketReconnectFailed(); }
void ControllerBase::httpRequestFailed(const json& event) { connectProtocal_->httpRequestFailed(event); }
void ControllerBase::reconnectTimeout() { connectProtocal_->reconnectTimeout(); }
void ControllerBase::networkStatusChanged(int status) { connectProtocal_->networkStatusChanged(status); }

// ---- other operations ----

void ControllerBase::addToast(std::string_view text) {
  if (auto* toasts = getToastRootLayer()) toasts->addToast(text);
}

// The record is wrapped under "data", so listeners read the payload from that field and not from
// the message itself.
void ControllerBase::didCancelPay(const json& data) { sendMsg("didCancelPay", json{{"data", data}}); }

void ControllerBase::didPaySuccussfulAndDone(const json& data) {
  sendMsg("didPaySuccussfulAndDone", json{{"data", data}});
}

void ControllerBase::gainAwardAlertDidClickedConfirm(views::AlertLayerBase& alert) { alert.hide(true); }
void ControllerBase::gainAwardAlertDidClickedClose(views::AlertLayerBase& alert) { alert.hide(true); }

// The alert is hidden first; the two hooks then run with a delay of 0.5. Both are empty here and
// act only in a subclass that overrides them.
void ControllerBase::updateLevelAlertDidClickedClose(views::AlertLayerBase& alert) {
  alert.hide(true);
  showNewAchievement(0.5f);
  showNewTitle(0.5f);
}

// All points are checked and scaled before the running actions are touched, so a refused list
// leaves the node's current movement as it was.
bool ControllerBase::shakeAction(ShakeParams params) {
  json list;
  if (params.offPosList) {
    list = std::move(*params.offPosList);
  } else {
    // The index runs from 0 to the last path, so a path added to shakePaths takes part without a
    // change here.
    const auto& path = shakePaths()[ex::randomInt(0, static_cast<int>(shakePaths().size()) - 1)];
    list = json::array();
    for (const auto& p : path) list.push_back(json{{"x", p.x}, {"y", p.y}});
  }
  if (!list.is_array() || list.empty()) return false;
  std::vector<engine::Vec2> points;
  points.reserve(list.size());
  for (auto& pos : list) {
    // contains() comes before the [] access on purpose: on a record that can be changed, [] would
    // insert a missing field as null.
    if (!pos.is_object() || !pos.contains("x") || !pos.contains("y") || !pos["x"].is_number() ||
        !pos["y"].is_number()) {
      bridge::console("......error: offPos.x or offPos.y is nill!......");
      return false;
    }
    const float x = pos["x"].get<float>();
    const float y = pos["y"].get<float>();
    // The offset is added to itself `strength` times: at the default strength 10 the point {-1, 1}
    // becomes {-11, 11}. Strength 0 keeps the points as given, and {0, 0} stays where it is at any
    // strength.
    points.emplace_back(x + x * params.strength, y + y * params.strength);
  }
  // The path uses absolute positions, so an unfinished shake has to end before a new one starts or
  // both would set the position. This stops every other action on the controller node as well.
  stopAllActions();
  runAction(engine::CatmullRomTo::create(params.time, std::move(points)));
  return true;
}

// ---- bus ----

void ControllerBase::listen(std::string_view name, void (ControllerBase::*handler)(const json&)) {
  regMsg(*this, [this, handler](const MsgEvent& event) { (this->*handler)(event.msg()); }, name);
}

// Reached through registerMessages when the entry transition finishes, not at creation, so
// messages sent before that moment are not seen by this controller.
void ControllerBase::initEventListener() {
  listen(engine::kAppEnterForegroundEvent, &ControllerBase::handleEnterForeground);
  if constexpr (!kIsRelease) listen("on.debug", &ControllerBase::handleDebug);
  listen("didSocketClose", &ControllerBase::handleSocketConnectError);
  listen("didSocketConnectError", &ControllerBase::handleSocketConnectFail);
  listen("didHttpRequestFail", &ControllerBase::handleHttpRequestFail);
  listen("reconnectTimeout", &ControllerBase::handleReconnectTimeout);
  listen("responseSocketEntry", &ControllerBase::handleLoginSuccess);
  listen("didChangeNetworkStatus", &ControllerBase::handleNetworkChange);
  listen("responseReconnect", &ControllerBase::handleResponseReconnect);
  listen("handle_get_ad_award", &ControllerBase::handleGetAdAward);
  listen("event_add_trial", &ControllerBase::handleAddTrial);
  listen("responseChangeDiamond", &ControllerBase::handleResponseChangeDiamond);
  listen("responseMarqueeInfo", &ControllerBase::handleMarqueeInfo);
}

namespace {

// A missing or non-integer code reads as 0, which is not 200 and so counts as a failure. find() on
// something other than an object also ends here, so a code other than 0 proves that the event is a
// record.
int codeOf(const nlohmann::ordered_json& event) {
  const auto it = event.find("code");
  return it != event.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

// Starts the waiting time of the back key again, so a key press right after the return from the
// background does not leave the scene.
void ControllerBase::handleEnterForeground(const json&) { enterTime_ = serverNow(); }

std::string ControllerBase::debugAlertText(std::string_view version, std::string_view message) {
  std::string text = "verion:" + std::string(version) + "\n" + std::string(message);
  replaceAll(text, "<", "《");
  replaceAll(text, ">", "》");
  return text;
}

void ControllerBase::handleDebug(const json& event) {
  if constexpr (!kIsRelease) {
    const auto it = event.find("msg");
    // A missing, non-text or empty message shows no alert.
    if (it == event.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return;
    auto* alerts = getAlertRootLayer();
    if (!alerts) return;
    alerts->addAlertLayer(json{{"name", kDebugAlertTitle},
                               {"title", kDebugAlertTitle},
                               {"msg", debugAlertText(gAppMiddleMgr().getVersion(), it->get<std::string>())},
                               {"rightBtnIcon", kDebugAlertButton}});
  }
}

// The bus name and the component's name differ: a closed socket goes to socketClosed, while a
// failed connection attempt goes to socketConnectFailed below.
void ControllerBase::handleSocketConnectError(const json& event) { socketClosed(event); }

void ControllerBase::handleSocketConnectFail(const json& event) {
  socketConnectFailed(event);
  // Besides the reconnection handling, a failed connection also asks the login manager for the
  // update notice.
  getLoginManager().requestUpdNotice();
}

void ControllerBase::handleHttpRequestFail(const json& event) { httpRequestFailed(event); }
void ControllerBase::handleReconnectTimeout(const json&) { reconnectTimeout(); }

// Runs for refused logins too, so the code decides. The loading cover goes in both cases, because
// the answer has arrived. Code 200 removes an open network-error alert; another code shows it, and
// a reply without a code shows "code=0".
void ControllerBase::handleLoginSuccess(const json& event) {
  if (auto* loading = getLoadingRootLayer()) loading->hideLoading();
  auto* alerts = getAlertRootLayer();
  if (!alerts) return;
  const int code = codeOf(event);
  if (code == 200) {
    alerts->removeAlertLayerWithId(AlertId::kNetworkError);
  } else {
    alerts->showNetworkError("code=" + std::to_string(code));
  }
}

// A missing or non-integer status is passed on as 0.
void ControllerBase::handleNetworkChange(const json& event) {
  const auto it = event.find("status");
  networkStatusChanged(it != event.end() && it->is_number_integer() ? it->get<int>() : 0);
}

void ControllerBase::handleResponseReconnect(const json& event) {
  if (codeOf(event) == 200) {
    // Success goes straight to the component, as this controller has no function of its own for
    // it; the failure path uses the exported one.
    connectProtocal_->socketReconnectSucceeded();
  } else {
    socketReconnectFailed();
  }
}

void ControllerBase::handleGetAdAward(const json& event) {
  if (codeOf(event) != 200) return;
  // A code of 200 proves that the event is a record, which value() requires. Without a "data"
  // field the alert gets an empty record.
  if (auto* alerts = getAlertRootLayer()) alerts->showGainAwardAlert(event.value("data", json::object()));
}

void ControllerBase::handleResponseChangeDiamond(const json& event) {
  printInfo("ControllerBase:handleResponseChangeDiamond {}", event.dump());
}

void ControllerBase::handleMarqueeInfo(const json&) {
  if (auto* scene = getSceneRootLayer()) scene->scrollShowMarquee();
}

// ---- node life ----

void ControllerBase::onEnter() {
  printInfo("***** {}:onEnter *****", std::string(getClassName()));
  mvc::NodeBase::onEnter();
}

// Keys and bus messages start only when the transition is over, so a half-shown scene reacts to
// neither. The entry time is taken last, so the waiting time of the back key counts from the end
// of these steps.
void ControllerBase::onEnterTransitionDidFinish() {
  printInfo("***** {}:onEnterTransitionDidFinish *****", std::string(getClassName()));
  addKeyboardListener();
  mvc::NodeBase::onEnterTransitionDidFinish();  // registers the bus listeners
  reloadProfile();
  enableBack_ = true;
  appToLaunch().autoShowUpdateAlert();
  enterTime_ = serverNow();
}

void ControllerBase::onExitTransitionDidStart() {
  printInfo("***** {}:onExitTransitionDidStart *****", std::string(getClassName()));
  // The base leaves the bus and stops the actions; a leaving scene takes no back key either.
  mvc::NodeBase::onExitTransitionDidStart();
  dropKeyboardListener();
  enableBack_ = false;
}

void ControllerBase::onExit() {
  printInfo("***** {}:onExit *****", std::string(getClassName()));
  mvc::NodeBase::onExit();
}

// The sheets are released within this call and the purge follows 0.1 s later, when their frames no
// longer hold the textures. setWillEnterController must have been called before, or the sheets of
// this controller stay loaded.
void ControllerBase::cleanup() {
  printInfo("***** {}:onCleanup *****", std::string(getClassName()));
  mvc::NodeBase::cleanup();
  if (engine::Director::isAlive()) {
    // A global timer: it runs after the old scene (and this controller) is gone.
    engine::Director::getInstance().getScheduler().scheduleOnce(
        [](float) {
          if (const auto& purge = texturePurger()) purge();
        },
        kTexturePurgeDelay);
  }
  removeOldSpriteFrames(this, getWillEnterController());
}

}  // namespace app
