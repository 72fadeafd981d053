// The layouts the table loads hold every name it looks up, and every picture it names is a
// frame of the packaged sheets.
#include <gtest/gtest.h>

#include "engine/art/SpriteFrameCache.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/match/ChessNode.h"
#include "src/app/views/match/CountDownNode.h"
#include "src/app/views/match/UserNode.h"
#include "src/app/views/table/ChessNode.h"
#include "src/app/views/table/CountDownNode.h"
#include "src/app/views/table/TableMainLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

class TableLayoutsTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Frames can be found by name only once their sheet is in the cache. A sheet that fails to
    // load ends SetUp with a fatal failure, so the test body does not run and report every picture
    // as absent.
    for (const char* sheet : {"texture/qipan.plist", "texture/lobby.plist"})
      ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
  }
};

TEST_F(TableLayoutsTest, EveryLayoutHoldsTheNamesTheTableFinds) {
  struct Layout {
    const char* path;
    std::vector<const char*> names;
  };
  // One seat class uses either of the two seat layouts, so both rows list the same names and a
  // name added to one is needed in the other.
  const Layout layouts[] = {
      {TableMainLayer::kLayout,
       {"btn_drop", "btn_return", "btn_revote", "btn_level", "lab_level", "img_from", "img_to", "node_tips",
        "img_tips_bg", "lab_tips", "img_hei_seling", "img_red_seling", "pnl_game", "node_center", "node_xq_table",
        "img_xq_board", "lab_room", "pnl_top"}},
      {table::ChessNode::kLayout, {"img_normal", "img_luoxia", "img_shadow", "img_taiqi", "img_hint", "img_red"}},
      {match::UserNode::kLeftLayout,
       {"lab_name", "lab_time2", "lab_time1", "node_countdown", "img_head", "lab_lv", "img_lv", "img_lv_bg", "img_cur"}},
      {match::UserNode::kRightLayout,
       {"lab_name", "lab_time2", "lab_time1", "node_countdown", "img_head", "lab_lv", "img_lv", "img_lv_bg", "img_cur"}},
  };
  for (const Layout& l : layouts) {
    auto built = ex::getCcsViewByName(l.path);
    // Fatal, because the root is dereferenced on the next line. The names use EXPECT instead, so
    // one run lists all that are absent.
    ASSERT_NE(built.root, nullptr) << l.path;
    for (const char* name : l.names) EXPECT_NE(ex::findViewByName(*built.root, name), nullptr) << l.path << " > " << name;
  }
  // The board markers and the hint holder share the pieces' space.
  auto table = ex::getCcsViewByName(TableMainLayer::kLayout).root;
  // Positions are relative to the parent, so the markers, the hint holder and the board picture
  // must be direct children of the panel. An extra node in between could shift them against the
  // pieces even though every name were still found.
  auto* board = ex::findViewByName(*table, "pnl_game");
  for (const char* name : {"img_from", "img_to", "node_center", "img_xq_board"})
    EXPECT_EQ(ex::findViewByName(*table, name)->getParent(), board) << name;
  // The hint holder sits at the first cell, so a dot at centre - (48, 284) lands on its cell.
  EXPECT_FLOAT_EQ(ex::findViewByName(*board, "node_center")->getPosition().x, 48);
  // For a cell centred at (116, 284) the dot is placed at (68, 0) inside the holder, and 48 + 68
  // brings it back to 116. Moving the holder in the layout would shift all the dots.
  EXPECT_FLOAT_EQ(ex::findViewByName(*board, "node_center")->getPosition().y, 284);
}

TEST_F(TableLayoutsTest, EveryPictureTheTableNamesIsAFrame) {
  std::vector<std::string> frames = {"qipan_dian.png", "qipan_cover.png", "qipan_cover_luoxia.png",
                                     "qipan_cover_taiqi.png", table::CountDownNode::kFrame,
                                     match::CountDownNode::kFrame, "xq_qipan.png", "icon_head_1.png",
                                     "icon_dw_1.png", "icon_dwbg_1.png"};
  // Seven kinds, two sides and three suffixes add 42 names to the ten above, built the way the
  // piece view builds them, for example "qipan_hei_ma_taiqi.png".
  for (const char* kind : {"shuai", "shi", "xiang", "ma", "che", "pao", "bing"})
    for (const char* side : {"qipan_hei_", "qipan_hong_"})
      for (const char* suffix : {".png", "_luoxia.png", "_taiqi.png"}) frames.push_back(side + std::string(kind) + suffix);
  for (const auto& name : frames) EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)) << name;
}

}  // namespace
}  // namespace app::views::testing
