#pragma once
// Full-screen background layers: the scene's picture scaled to the screen width, and the lobby's
// picture unscaled, which can fade out and back in.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/LayerBase.h"

namespace engine {
class Sprite;
}

namespace app::views {

class SceneBackgroundLayer : public mvc::LayerBase {
 public:
  static constexpr const char* kDefaultPicture = "image/scene_bg/scene_bg_03.jpg";

  // {bgImage}
  explicit SceneBackgroundLayer(const nlohmann::ordered_json& params = nullptr);
  const char* getClassName() const override { return "SceneBackgroundLayer"; }
  engine::Sprite* getBackground() const { return background_.get(); }

 protected:
  struct Subclass {};
  SceneBackgroundLayer(const nlohmann::ordered_json& params, Subclass);
  std::string picture(const char* fallback) const;
  std::shared_ptr<engine::Sprite> background_;

 private:
  nlohmann::ordered_json params_;
};

class HomeBackgroundLayer : public SceneBackgroundLayer {
 public:
  static constexpr const char* kDefaultPicture = "image/scene_bg/scene_bg_04.jpg";
  static constexpr float kFadeSeconds = 0.3f;

  explicit HomeBackgroundLayer(const nlohmann::ordered_json& params = nullptr);
  const char* getClassName() const override { return "HomeBackgroundLayer"; }
  void hideGuoduBg();
  void showGuoduBg();
  engine::Sprite* getGuoduBg() const { return background_.get(); }
};
// The lobby's module name for it.
using LobbyBackgroundLayer = HomeBackgroundLayer;

}  // namespace app::views
