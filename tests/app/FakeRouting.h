#pragma once
// Fakes of the routing and of the game the player sits at, for tests: put in front with
// testing::InFront (tests/app/FakeServices.h), they keep what was asked and enter nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/GameController.h"
#include "src/app/Routing.h"
#include "src/app/controllers/CurrentGame.h"
#include "tests/app/FakeServices.h"

namespace app::testing {

struct EnteredScene {
  std::string scene;
  RoutingPayload args;
  std::optional<std::string> transition;
};

class RecordedRouting : public Routing {
 public:
  using Routing::enterScene;
  std::shared_ptr<GameController> currentController() override { return current; }
  void enterScene(std::string_view scene, const RoutingPayload& args,
                  std::optional<std::string> transition) override {
    entered.push_back({std::string(scene), args, std::move(transition)});
    if (onEnter) onEnter(entered.back());
  }
  void popScene() override { ++pops; }

  std::shared_ptr<GameController> current;
  std::vector<EnteredScene> entered;
  int pops = 0;
  // Told of each entry as it happens, for a test that logs it beside other events.
  std::function<void(const EnteredScene&)> onEnter;
};

class RecordedCurrentGame : public CurrentGame {
 public:
  void didUserLeaveTable() override { record("leave"); }
  void didUserDrop() override { record("drop"); }

  std::vector<std::string> calls;
  // Also written here when set, for a test that logs the calls beside other events.
  std::vector<std::string>* log = nullptr;

 private:
  void record(const char* call) {
    calls.emplace_back(call);
    if (log) log->emplace_back(call);
  }
};

using FakeRouting = InFront<Routing, RecordedRouting>;
using FakeCurrentGame = InFront<CurrentGame, RecordedCurrentGame>;

}  // namespace app::testing
