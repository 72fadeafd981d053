#pragma once
// The table's piece view: a piece of the table-game manager's piece table (its side and the
// picture name of its kind), drawn from the layout "ccs/app/table/node_qizi" with pictures of
// the board sheet, with a resting look, a picked-up look and a slide to a cell.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ImageView;
}

namespace app::views::table {

class ChessNode : public mvc::NodeBase {
 public:
  using Value = nlohmann::ordered_json;
  using MoveCallback = std::function<void(const Value& step)>;
  static constexpr const char* kLayout = "ccs/app/table/node_qizi";
  static constexpr float kShadowDelay = 0.08f;
  static constexpr float kMoveTime = 0.3f;

  // {"data": {"id", "owner", "enname"}}.
  explicit ChessNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "ChessNode"; }

  // "qipan_hei_" for the black side's code (QI_HEIZI), else "qipan_hong_".
  static std::string picturePrefix(int owner);

  void reset();
  void onSelected();
  void onCancelSelected();
  // Slides to `to` in 0.3 s, takes the resting look and calls back with the step record.
  void onMoveTo(engine::Vec2 to, Value step, MoveCallback callback);

  const Value& getData() const { return data_; }
  engine::ui::ImageView* part(const char* name) const;

 private:
  Value data_;
};

}  // namespace app::views::table
