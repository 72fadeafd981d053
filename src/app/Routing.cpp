/*
 * Sends scene changes through one service slot whose fallback, NoRouting, logs each request to
 * enter or leave a scene and does nothing else. Callers can therefore use the reference from
 * routing() before anything is installed.
 */
#include "src/app/Routing.h"

#include "src/app/GameController.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

class NoRouting final : public Routing {
 public:
  using Routing::enterScene;
  std::shared_ptr<GameController> currentController() override { return nullptr; }
  void enterScene(std::string_view scene, const RoutingPayload&, std::optional<std::string>) override {
    print_app("enterScene {}: no routing", std::string(scene));
  }
  void popScene() override { print_app("popScene: no routing"); }
};

// The slot is built on the first call, so a caller that runs during static initialisation still
// finds it constructed.
ServiceSlot<Routing, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<Routing, WhenMissing::FirstUse> s("routing", []() -> std::unique_ptr<Routing> {
    return std::make_unique<NoRouting>();
  });
  return s;
}

}  // namespace

Routing& routing() { return slot().get(); }
void installService(Routing* routing) { slot().install(routing); }
void replaceService(std::unique_ptr<Routing> routing) { slot().replace(std::move(routing)); }

}  // namespace app
