#pragma once
// A board piece drawn from the layout "ccs/app/table/node_qizi": the resting look, the picked-up
// look (the lifted picture at once, its shadow a moment later) and the slide to a cell. The
// match folder's and the table's piece views share it and differ only in what they show.
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ImageView;
}

namespace app::views {

class PieceLookNode : public mvc::NodeBase {
 public:
  using Value = nlohmann::ordered_json;
  using MoveCallback = std::function<void(const Value& step)>;
  static constexpr const char* kLayout = "ccs/app/table/node_qizi";
  static constexpr float kShadowDelay = 0.08f;
  static constexpr float kMoveTime = 0.3f;

  void onSelected();
  void onCancelSelected();
  // Slides to `to` in 0.3 s, takes the resting look and calls back with the step record.
  void onMoveTo(engine::Vec2 to, Value step, MoveCallback callback);

  engine::ui::ImageView* part(const char* name) const;

 protected:
  // Adds the layout's nodes.
  PieceLookNode();
  void showRestingLook();
};

}  // namespace app::views
