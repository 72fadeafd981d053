#pragma once
// The 对局 screen until its real main layer exists: a title and a line saying it is coming.
#include <string_view>

#include "src/app/views/root/SceneRootLayer.h"

namespace app::views {

class MatchRootLayer : public SceneRootLayer {
 public:
  static constexpr std::string_view kTitle = "对局";
  static constexpr std::string_view kComingText = "即将开放，敬请期待";

  explicit MatchRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "MatchRootLayer"; }

  // The room list is not part of this screen.
  void didShowedRoomList() {}
  void didClosedRoomList() {}
};

}  // namespace app::views
