#pragma once
// The scene controller: one per scene, a child of the scene and the application's current
// controller from the moment it is made. It owns the scene's root layers (scene, debug, guide,
// alert, loading, toast), loads the sprite sheets the scene needs and lets go of those the next
// scene does not, carries the four components (event actions, alert routing, scene history,
// reconnection) and exposes their operations as its own, listens on the bus while it is on screen
// and routes the back key. Subclasses are the login, lobby and match controllers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "engine/scene/WeakRef.h"
#include "src/app/GameController.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"
#include "src/app/views/public/AlertDelegates.h"
#include "src/app/views/root/SceneController.h"

namespace engine {
class EventListenerKeyboard;
enum class KeyCode;
}  // namespace engine

namespace app {

namespace views {
class AlertLayerBase;
class AlertRootLayer;
class GuideRootLayer;
class LoadingRootLayer;
class SceneRootLayer;
class ToastRootLayer;
}  // namespace views

class ActionProtocal;
class AlertLayerProtocal;
class ConnectProtocal;
class SceneProtocal;

// One shake of the controller node. Points without an x or a y stop the shake with an error.
struct ShakeParams {
  float time = 0.1f;
  float strength = 10;
  // Absent: one of the three built-in paths at random. Each point is a record {x, y}.
  std::optional<nlohmann::ordered_json> offPosList;
};

class ControllerBase : public mvc::NodeBase,
                       public GameController,
                       public views::SceneController,
                       public views::AlertLeftClickHandler,
                       public views::AlertRightClickHandler,
                       public views::AlertCloseHandler {
 public:
  using json = nlohmann::ordered_json;

  static constexpr int kSceneRootZOrder = 0;
  static constexpr int kTestRootZOrder = 99;
  static constexpr int kGuideRootZOrder = 100;
  static constexpr int kAlertRootZOrder = 200;
  static constexpr int kLoadingRootZOrder = 300;
  static constexpr int kToastRootZOrder = 400;
  // Nothing makes a version root layer; one that is set goes above every other root layer.
  static constexpr int kVersionRootZOrder = 500;
  // gBackAfterTime: whole seconds after entry during which the back key is ignored.
  static constexpr std::int64_t kBackAfterTime = 1;
  static constexpr float kTexturePurgeDelay = 0.1f;
  static constexpr std::string_view kDebugAlertTitle = "程序错误";
  static constexpr std::string_view kDebugAlertButton = "确认";
  // The sheets every scene starts with.
  static const std::vector<std::string>& defaultPlists();

  // Constructs and then runs the creation steps (virtual hooks can't run in a constructor).
  template <class T = ControllerBase>
  static std::shared_ptr<T> create(mvc::ViewArgs params = nullptr) {
    std::shared_ptr<T> controller;
    if constexpr (std::is_constructible_v<T, const mvc::ViewArgs&>) {
      controller = std::make_shared<T>(params);
    } else {
      controller = std::make_shared<T>();
    }
    // Through the base, so a subclass may keep its init override protected.
    static_cast<ControllerBase&>(*controller).init(std::move(params));
    return controller;
  }

  explicit ControllerBase(const mvc::ViewArgs& params = nullptr);
  ~ControllerBase() override;
  const char* getClassName() const override { return "ControllerBase"; }
  std::string msgTargetName() const override { return getClassName(); }

  // ---- root layers (null when absent) ----
  views::SceneRootLayer* getSceneRootLayer() const override;
  views::AlertRootLayer* getAlertRootLayer() const override;
  views::GuideRootLayer* getGuideRootLayer() const override;
  views::LoadingRootLayer* getLoadingRootLayer() const override;
  views::ToastRootLayer* getToastRootLayer() const override;
  engine::Node* getTestRootLayer() const { return testRootLayer_.get(); }
  engine::Node* getVersionRootLayer() const { return versionRootLayer_.get(); }
  // The layer as it was made (also when the factory gave a view of another class).
  engine::Node* getRootLayerNode(std::string_view viewName) const;

  // Each setter puts `layer` in its slot: it becomes a child of the controller at the slot's z
  // (taken from another parent if it has one) and is told its controller. The layer it replaces
  // is told it has no controller any more and, when it is the controller's child, removed.
  // Null empties the slot. Release builds keep no debug root layer.
  ControllerBase* setSceneRootLayer(const std::shared_ptr<engine::Node>& layer);
  ControllerBase* setAlertRootLayer(const std::shared_ptr<engine::Node>& layer);
  ControllerBase* setGuideRootLayer(const std::shared_ptr<engine::Node>& layer);
  ControllerBase* setLoadingRootLayer(const std::shared_ptr<engine::Node>& layer);
  ControllerBase* setToastRootLayer(const std::shared_ptr<engine::Node>& layer);
  ControllerBase* setTestRootLayer(const std::shared_ptr<engine::Node>& layer);
  ControllerBase* setVersionRootLayer(const std::shared_ptr<engine::Node>& layer);

  // ---- fields ----
  ControllerBase* setTarget(engine::Node* target);
  bool getEnableAutoLogin() const override { return enableAutoLogin_; }
  ControllerBase* setEnableAutoLogin(bool on);
  bool getNeedShowNetworkError() const override { return needShowNetworkError_; }
  ControllerBase* setNeedShowNetworkError(bool on);
  bool getDidShowWebView() const override { return didShowWebView_; }
  // True closes the open alerts (those drawn on top stay) and hides the loading cover.
  ControllerBase* setDidShowWebView(bool on);
  bool getMinEnabled() const { return minEnabled_; }
  // Shows or hides the scene root layer's update-progress node.
  void setMinEnabled(bool on);
  std::int64_t getEnterTime() const { return enterTime_; }
  void setEnterTime(std::int64_t seconds) { enterTime_ = seconds; }
  bool getEnableBack() const { return enableBack_; }
  ControllerBase* getWillEnterController() const;
  void setWillEnterController(const std::shared_ptr<GameController>& next) override;
  const std::vector<std::string>& getPlistArr() const { return plistArr_; }
  // The scene's parameter record (an empty record when it gave none), handed to every root
  // layer. A record cannot carry the controller itself: each layer is told with setController.
  const mvc::ViewArgs& getParams() const { return params_; }

  // Loads a sheet once per controller, by its full path; a missing sheet is skipped quietly.
  void addPlist(std::string_view sheet) override;
  // Unloads the sheets of `old` (last loaded first) that `next` does not list.
  static void removeOldSpriteFrames(const ControllerBase* old, const ControllerBase* next);
  // What the texture purge runs 0.1 s after a cleanup (the renderer installs it; tests count).
  static void setTexturePurger(std::function<void()> purge);
  // The application object's current controller when it is a scene controller, else null.
  static ControllerBase* current();

  // ---- back key ----
  void didClickedBackKey();
  virtual void backOnClicked() {}
  void sceneMenuDidClickedBack() { backOnClicked(); }
  int getAlertCount() const;
  // The alert root layer's network-error alert; its root layers reach one another through this.
  void showNetworkError(const std::string& reason) override;

  // ---- scene root layer ----
  void reloadProfile(const json& data = nullptr);
  void reloadView(const json& data = nullptr);

  // ---- exported from the components ----
  void doEventAction(int id, const json& data = nullptr) override;
  bool isExistActionById(int id) const;
  void alertDidClickedClose(views::AlertLayerBase& alert) override;
  void alertDidClickedLeft(views::AlertLayerBase& alert, engine::Node* button) override;
  void alertDidClickedRight(views::AlertLayerBase& alert, engine::Node* button) override;
  void didShowScene(std::string_view sceneName) override;
  bool isDidShowScene(std::string_view sceneName) const;
  void popScene();
  void clearAllScene();
  bool getIsLogin() const;
  bool checkConnectStatus();
  void connectAgain();
  void autoConnectAgain();
  void socketClosed(const json& event);
  void socketConnectFailed(const json& event);
  void socketReconnectFailed();
  void httpRequestFailed(const json& event);
  void reconnectTimeout();
  void networkStatusChanged(int status);
  bool checkNetword() override { return checkConnectStatus(); }
  bool checkServerConnection() override;
  void loginAgain() { connectAgain(); }

  ActionProtocal& getActionProtocal() const { return *actionProtocal_; }
  AlertLayerProtocal& getAlertLayerProtocal() const { return *alertLayerProtocal_; }
  ConnectProtocal& getConnectProtocal() const { return *connectProtocal_; }

  // ---- other operations ----
  void addToast(std::string_view text) override;
  void didCancelPay(const json& data);
  void didPaySuccussfulAndDone(const json& data);
  void gainAwardAlertDidClickedConfirm(views::AlertLayerBase& alert);
  void gainAwardAlertDidClickedClose(views::AlertLayerBase& alert);
  void updateLevelAlertDidClickedClose(views::AlertLayerBase& alert);
  // False (nothing moves) when a point lacks x or y or the list is empty.
  bool shakeAction(ShakeParams params = {});
  // The built-in shake paths (unscaled).
  static const std::vector<std::vector<engine::Vec2>>& shakePaths();

  // ---- hooks for subclasses ----
  virtual void enterTable(const json& data = nullptr) {}
  virtual void quickEnterRoom(const json& data = nullptr) {}
  virtual void enterRoom(const json& data = nullptr) {}
  virtual void quickEnterOnlineRoomByLevels(const json& data = nullptr) {}
  virtual void buyGoods(const json& data = nullptr) {}
  virtual void signupRankmatch(const json& data = nullptr) {}
  virtual void showNewAchievement(float delay = 0) {}
  virtual void showNewTitle(float delay = 0) {}
  virtual void titleCompleteAlertDidClickedClose(views::AlertLayerBase& alert) {}
  virtual void shareScreenToWX(const json& data = nullptr) {}
  virtual void shareScreenToWXWeb(const json& data = nullptr) {}
  virtual bool checkGameTutorial(const json& data = nullptr) { return false; }
  virtual bool isExistGame() { return false; }
  virtual bool showLevelUp(const json& data = nullptr) { return false; }

  // ---- bus handlers (subclasses may override) ----
  virtual void handleEnterForeground(const json& event);
  virtual void handleDebug(const json& event);
  virtual void handleSocketConnectError(const json& event);
  virtual void handleSocketConnectFail(const json& event);
  virtual void handleHttpRequestFail(const json& event);
  virtual void handleReconnectTimeout(const json& event);
  virtual void handleLoginSuccess(const json& event);
  virtual void handleNetworkChange(const json& event);
  virtual void handleResponseReconnect(const json& event);
  virtual void handleGetAdAward(const json& event);
  virtual void handleAddTrial(const json& event) {}
  virtual void handleResponseChangeDiamond(const json& event);
  virtual void handleMarqueeInfo(const json& event);

  // The text of the debug alert: angle brackets become 《 and 》.
  static std::string debugAlertText(std::string_view version, std::string_view message);

  // ---- node life ----
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;

 protected:
  // Creation steps after the constructor: sheets, current controller, components' target,
  // root layers, the network-error flag and the profile.
  virtual void init(mvc::ViewArgs params);
  // Each makes its root layer through the view factory; subclasses replace the scene's.
  virtual void initSceneRootLayer();
  virtual void initAlertRootLayer();
  virtual void initGuideRootLayer();
  virtual void initLoadingRootLayer();
  virtual void initToastRootLayer();
  virtual void initTestRootLayer();
  virtual void initVersionRootLayer();
  // The base's bus listeners; subclasses add theirs after calling it.
  virtual void initEventListener();
  // Registers `handler` for `name` on the game bus, the payload as a record.
  void listen(std::string_view name, void (ControllerBase::*handler)(const json&));

  // Makes `viewName` through the view factory, adds it at `z` and tells it its controller.
  std::shared_ptr<engine::Node> addRootLayer(std::string_view viewName, int z);

 private:
  void registerMessages() final { initEventListener(); }
  void addKeyboardListener();
  void dropKeyboardListener();
  void onKeyReleased(engine::KeyCode key);
  std::int64_t serverNow() const;
  ControllerBase* replaceRootLayer(engine::WeakRef<engine::Node>& slot,
                                   const std::shared_ptr<engine::Node>& layer, int z);

  mvc::ViewArgs params_;
  std::unique_ptr<ActionProtocal> actionProtocal_;
  std::unique_ptr<AlertLayerProtocal> alertLayerProtocal_;
  std::unique_ptr<SceneProtocal> sceneProtocal_;
  std::unique_ptr<ConnectProtocal> connectProtocal_;

  engine::WeakRef<engine::Node> sceneRootLayer_;
  engine::WeakRef<engine::Node> testRootLayer_;
  engine::WeakRef<engine::Node> guideRootLayer_;
  engine::WeakRef<engine::Node> alertRootLayer_;
  engine::WeakRef<engine::Node> loadingRootLayer_;
  engine::WeakRef<engine::Node> toastRootLayer_;
  engine::WeakRef<engine::Node> versionRootLayer_;

  bool enableAutoLogin_ = false;
  bool needShowNetworkError_ = true;
  bool didShowWebView_ = false;
  bool minEnabled_ = true;
  bool enableBack_ = false;
  std::int64_t enterTime_ = 0;
  std::vector<std::string> plistArr_;
  std::weak_ptr<GameController> willEnterController_;
  std::shared_ptr<engine::EventListenerKeyboard> keyboardListener_;
};

}  // namespace app
