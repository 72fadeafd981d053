#pragma once
// The match scene's root layer: the match screen at z 1 (its main layer) and the matching
// overlay at z 3, hidden until a match opens.
#include <string_view>

#include "src/app/views/root/SceneRootLayer.h"

namespace app::views {

class MatchMainLayer;
class MatchingLayer;

class MatchRootLayer : public SceneRootLayer {
 public:
  static constexpr int kMainZOrder = 1;
  static constexpr int kMatchingZOrder = 3;

  explicit MatchRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "MatchRootLayer"; }

  // Shows the overlay and starts its search; the game manager calls it on a successful opening.
  void startMatching();

  MatchMainLayer* getMatchMainLayer() const { return main_; }
  MatchingLayer* getMatchingLayer() const { return matching_; }

  // The room list is not part of this screen.
  void didShowedRoomList() {}
  void didClosedRoomList() {}

  void onEnter() override;
  void onExitTransitionDidStart() override;

 private:
  MatchMainLayer* main_ = nullptr;
  MatchingLayer* matching_ = nullptr;
};

}  // namespace app::views
