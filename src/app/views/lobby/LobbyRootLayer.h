#pragma once
// The 大厅 screen until its real main layer exists: a title and a line saying it is coming.
#include <string_view>

#include "src/app/views/root/SceneRootLayer.h"

namespace app::views {

class LobbyRootLayer : public SceneRootLayer {
 public:
  static constexpr std::string_view kTitle = "大厅";
  static constexpr std::string_view kComingText = "即将开放，敬请期待";

  explicit LobbyRootLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "LobbyRootLayer"; }

  // The room list is not part of this screen.
  void didShowedRoomList() {}
  void didClosedRoomList() {}
};

}  // namespace app::views
