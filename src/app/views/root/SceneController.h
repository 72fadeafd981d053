#pragma once
// A scene's controller as its root layers, its views and its components reach it: the root
// layers, the flags they read, the sprite sheets it keeps, its event actions and its network
// check. The scene controllers implement it; views find the current one through the routing
// (currentController in RootLayerControllerLink.h) and never see a controller class.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::views {

class AlertRootLayer;
class GuideRootLayer;
class LoadingRootLayer;
class SceneRootLayer;
class ToastRootLayer;

class SceneController {
 public:
  virtual ~SceneController() = default;

  // Null when absent.
  virtual SceneRootLayer* getSceneRootLayer() const = 0;
  virtual AlertRootLayer* getAlertRootLayer() const = 0;
  virtual GuideRootLayer* getGuideRootLayer() const = 0;
  virtual LoadingRootLayer* getLoadingRootLayer() const = 0;
  virtual ToastRootLayer* getToastRootLayer() const = 0;

  // Whether the alert root layer may show the network-error alert.
  virtual bool getNeedShowNetworkError() const = 0;
  // A web view covers the scene.
  virtual bool getDidShowWebView() const = 0;
  // Whether the scene may reconnect on its own.
  virtual bool getEnableAutoLogin() const = 0;

  // The network-error alert on the alert root layer with the reason (a loading cover that timed
  // out shows it so); nothing without one.
  virtual void showNetworkError(const std::string& reason) = 0;
  // Loads a sheet once for the scene; it is unloaded with the scene's sheets.
  virtual void addPlist(std::string_view sheet) = 0;
  // False, with the failure alert, when there is no network.
  virtual bool checkNetword() = 0;
  // For a tap that needs the game server: true when the player is logged in; otherwise a toast
  // says the connection is lost, one reconnect attempt starts, and false.
  virtual bool checkServerConnection() { return true; }
  virtual void doEventAction(int id, const nlohmann::ordered_json& data = nullptr) = 0;
};

}  // namespace app::views
