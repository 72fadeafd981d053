/*
 * Sets up the login scene around its LoginController, clearing the music after SceneBase::init
 * because that call stores the lobby track.
 */
#include "src/app/scenes/LoginScene.h"

#include "src/app/controllers/LoginController.h"

namespace app {

LoginScene::LoginScene(const json& params) : SceneBase(params) {}

void LoginScene::init(const json& params) {
  SceneBase::init(params);
  setMusicName({});
}

void LoginScene::initController(const json& params) {
  adoptController(ControllerBase::create<LoginController>(params));
}

}  // namespace app
