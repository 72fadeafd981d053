/*
 * Forwards every access to the scene host through one slot, whose fallback shows nothing, so
 * callers get a reference and need not test for a host.
 */
#include "src/app/scenes/SceneHost.h"

#include "src/app/GameController.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

// Its null and nullopt answers mean that no scene is there, so callers have to handle them as
// ordinary results.
class NoScenes final : public SceneHost {
 public:
  std::shared_ptr<GameController> showScene(const SceneRequest&) override { return nullptr; }
  std::shared_ptr<GameController> runningSceneController() override { return nullptr; }
  std::optional<std::string> runningSceneMusic() override { return std::nullopt; }
};

ServiceSlot<SceneHost, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<SceneHost, WhenMissing::FirstUse> s("scene host", []() -> std::unique_ptr<SceneHost> {
    return std::make_unique<NoScenes>();
  });
  return s;
}

}  // namespace

SceneHost& sceneHost() { return slot().get(); }
void installService(SceneHost* host) { slot().install(host); }
void replaceService(std::unique_ptr<SceneHost> host) { slot().replace(std::move(host)); }

}  // namespace app
