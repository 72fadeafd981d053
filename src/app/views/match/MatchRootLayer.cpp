#include "src/app/views/match/MatchRootLayer.h"

#include "src/app/views/lobby/PlaceholderScreen.h"

namespace app::views {

MatchRootLayer::MatchRootLayer(const mvc::ViewArgs& args) : SceneRootLayer(args) {
  auto main = makePlaceholderScreen(kTitle, kComingText);
  setMainLayer(main.get());
  addChild(std::move(main));
}

}  // namespace app::views
