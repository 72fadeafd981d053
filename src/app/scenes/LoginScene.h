#pragma once
// The login to the game server; the screen is its controller's root layer. Silent.
#include "src/app/scenes/SceneBase.h"

namespace app {

class LoginScene : public SceneBase {
 public:
  explicit LoginScene(const json& params = nullptr);
  const char* getClassName() const override { return "LoginScene"; }

 protected:
  void init(const json& params) override;
  void initController(const json& params) override;
};

}  // namespace app
