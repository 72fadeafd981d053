#pragma once
// The table's piece view: a piece of the table-game manager's piece table (its side and the
// picture name of its kind), drawn from the layout "ccs/app/table/node_qizi" with pictures of
// the board sheet, with a resting look, a picked-up look and a slide to a cell.
#include <string>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/public/PieceLookNode.h"

namespace app::views::table {

class ChessNode : public PieceLookNode {
 public:
  // {"data": {"id", "owner", "enname"}}.
  explicit ChessNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "ChessNode"; }

  // "qipan_hei_" for the black side's code (QI_HEIZI), else "qipan_hong_".
  static std::string picturePrefix(int owner);

  void reset() { showRestingLook(); }

  const Value& getData() const { return data_; }

 private:
  Value data_;
};

}  // namespace app::views::table
