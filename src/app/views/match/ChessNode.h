#pragma once
// The match folder's piece view: a piece in the coding of the 256-square board (8 to 14 red,
// 16 to 22 black, kinds king, advisor, bishop, knight, rook, cannon, pawn), covered or face up,
// with the red-packet mark. Its data can be replaced; no screen of the game creates it.
#include <string>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/public/PieceLookNode.h"

namespace app::views::match {

class ChessNode : public PieceLookNode {
 public:
  // {"data": {"id", "st", "cv", "realId"}}.
  explicit ChessNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "ChessNode"; }

  // The three pictures' stem for the data: "qipan_cover", "qipan_hei_<kind>" or
  // "qipan_hong_<kind>"; empty for a code that is no piece.
  static std::string pictureStem(const Value& data);

  const Value& getData() const { return data_; }
  void resetData(const Value& data);
  void resetStatus() { showRestingLook(); }

 private:
  Value data_;
};

}  // namespace app::views::match
