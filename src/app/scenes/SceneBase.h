#pragma once
// Base of the game's four scenes. Creating a scene checks for a day change, picks its music and
// makes the scene's one controller (which becomes the current one) as a child. While on screen
// it listens to the two authorisation results and, when it leaves, reports how long it was shown.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Scene.h"
#include "engine/scene/WeakRef.h"
#include "src/app/utils/MsgManager.h"

namespace app {

class ControllerBase;

class SceneBase : public engine::Scene, public MsgTarget {
 public:
  using json = nlohmann::ordered_json;

  static constexpr std::string_view kLobbyMusicPrefix = "back_music/lobby_bg.";
  static constexpr std::string_view kNotLoggedInToast = "当前未登录账号";

  // Constructs, then runs the creation steps (init), which call the virtual hooks.
  template <class T = SceneBase>
  static std::shared_ptr<T> create(const json& params = nullptr) {
    auto scene = std::make_shared<T>(params);
    static_cast<SceneBase&>(*scene).init(params);
    return scene;
  }

  explicit SceneBase(const json& params = nullptr);
  ~SceneBase() override;
  const char* getClassName() const override { return "SceneBase"; }
  std::string msgTargetName() const override { return getClassName(); }

  ControllerBase* getController() const { return controller_.get(); }
  const std::shared_ptr<ControllerBase>& getControllerPtr() const { return controller_; }
  SceneBase* setController(std::shared_ptr<ControllerBase> controller);
  engine::Node* getTarget() const { return target_.get(); }
  SceneBase* setTarget(engine::Node* target);
  // Empty: silence.
  const std::string& getMusicName() const { return musicName_; }
  SceneBase* setMusicName(std::string name);
  // Device clock in whole seconds when the scene entered; none before.
  std::optional<std::int64_t> getEnterTime() const { return stTime_; }

  // The lobby music with the platform's audio suffix.
  static std::string lobbyMusic();

  // Forwarded to the controller's loading and toast root layers.
  void showLoading(const json& params = nullptr);
  void hideLoading();
  void addToast(std::string_view text);
  void addToast(std::string_view text, float time);

  // "e_auth_finished" / "e_auth_switch_account_finished": 200 → the login scene at once, else
  // the lobby with the not-logged-in toast.
  virtual void handleAuthorizeFinished(const json& event);
  virtual void handleAuthorizeSwitchAccountFinished(const json& event);

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;

  // Device clock, whole seconds.
  static std::int64_t deviceNow();

 protected:
  // Creation steps: the day check, the default music, the controller, the root layer.
  virtual void init(const json& params);
  // Makes the scene's controller; subclasses make their own class.
  virtual void initController(const json& params);
  virtual void initRootLayer(const json& params) {}
  // Bus listeners; called when the enter transition finishes.
  virtual void registerMessages();
  // Called on exit with the seconds the scene was on screen.
  virtual void stSceneDuration(std::int64_t seconds) {}

  // Adds `controller` as a child and keeps it.
  void adoptController(std::shared_ptr<ControllerBase> controller);

 private:
  engine::WeakRef<engine::Node> target_;
  std::shared_ptr<ControllerBase> controller_;
  std::string musicName_;
  std::optional<std::int64_t> stTime_;
};

}  // namespace app
