#pragma once
// The match folder's piece view: a piece in the coding of the 256-square board (8 to 14 red,
// 16 to 22 black, kinds king, advisor, bishop, knight, rook, cannon, pawn), covered or face up,
// with the red-packet mark. Its data can be replaced; no screen of the game creates it.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ImageView;
}

namespace app::views::match {

class ChessNode : public mvc::NodeBase {
 public:
  using Value = nlohmann::ordered_json;
  using MoveCallback = std::function<void(const Value& step)>;
  static constexpr const char* kLayout = "ccs/app/table/node_qizi";
  static constexpr float kShadowDelay = 0.08f;
  static constexpr float kMoveTime = 0.3f;

  // {"data": {"id", "st", "cv", "realId"}}.
  explicit ChessNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "ChessNode"; }

  // The three pictures' stem for the data: "qipan_cover", "qipan_hei_<kind>" or
  // "qipan_hong_<kind>"; empty for a code that is no piece.
  static std::string pictureStem(const Value& data);

  const Value& getData() const { return data_; }
  void resetData(const Value& data);
  void resetStatus();
  void onSelected();
  void onCancelSelected();
  void onMoveTo(engine::Vec2 to, Value step, MoveCallback callback);

  engine::ui::ImageView* part(const char* name) const;

 private:
  Value data_;
};

}  // namespace app::views::match
