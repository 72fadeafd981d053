// The match screen's layout: every widget the screen, the board view and the controls find is
// there (under its own parent where a name repeats), and the board picture lies where the board
// view puts the cells.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameOperator.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views {
namespace {

using namespace game::GameConst;

class TableLayoutTest : public testing::ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // The sheets are loaded before the layout is built, so its pictures can find their frames. A
    // fatal failure in SetUp keeps the test body from running, so the tests can rely on
    // built.root.
    for (const char* sheet : {"texture/qipan.plist", "texture/lobby.plist"})
      ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    built = ex::getCcsViewByName("ccs/app/table/layer_table");
    ASSERT_TRUE(built.root);
  }
  engine::LayoutResult built;
};

TEST_F(TableLayoutTest, HoldsEveryWidgetTheScreenFinds) {
  std::vector<std::string> names = {
      "pnl_top", "pnl_game", "img_qipan", "lab_step", "lab_room", "game_member_head1", "game_member_head2",
      "game_member_name1", "game_member_name2", "game_member_title1", "game_member_title2", "fight_small_bg1",
      "fight_small_bg2", "game_member_line1", "game_member_line2", "game_tips", "btn_start", "btn_revote",
      "btn_import", "btn_setFlag", "btn_more", "pnl_more", "btn_drop", "btn_draw", "btn_return", "btn_setting",
      "img_rmb", "btn_cashout", "lab_rmb", "btn_match_task", "btn_daily_task", "btn_rdround", "node_tips",
      "img_tips_bg", "lab_tips"};
  // One marker for every piece of each seat.
  for (int seat : {1, 2})
    for (const auto& kc : CHESS_COUNT_LIST)
      for (int n = 1; n <= kc.count; ++n) names.push_back(game::GameOperator::get_chess_small_widget(kc.kind, seat, n));
  // 35 names are written out above, and 2 seats with 25 pieces each add 50 markers. The sum
  // catches a changed piece list, which would otherwise quietly check fewer widgets.
  EXPECT_EQ(names.size(), 35u + 50u);
  for (const auto& name : names) EXPECT_NE(ex::findViewByName(*built.root, name), nullptr) << name;

  // Names repeat in this layout, so a search from the root could be satisfied by the wrong widget.
  // These pairs are looked up below their parent instead.
  struct Nested {
    const char* parent;
    std::vector<const char*> children;
  };
  const Nested nested[] = {
      {"btn_match_task", {"icon_djhb_light"}},
      {"btn_daily_task", {"icon_redpoint"}},
      {"btn_rdround", {"Text_value", "LoadingBar_ce", "Image_tips", "Text_desc", "Image_tvb", "icon_djhb_light"}},
      {"Image_tips", {"Text_desc"}},
      {"node_tips", {"img_tips_bg", "lab_tips"}},
      {"pnl_game", {"img_qipan"}},
      {"pnl_more", {"btn_drop", "btn_draw", "btn_return", "btn_setting"}},
  };
  for (const auto& n : nested) {
    engine::Node* parent = ex::findViewByName(*built.root, n.parent);
    // Fatal, because the parent is dereferenced on the next line.
    ASSERT_NE(parent, nullptr) << n.parent;
    for (const char* child : n.children) EXPECT_NE(ex::findViewByName(*parent, child), nullptr) << n.parent << " > " << child;
  }
  // The repeated light is two widgets, one per button.
  auto* light1 = ex::findViewByName(*ex::findViewByName(*built.root, "btn_match_task"), "icon_djhb_light");
  // Both parents can be dereferenced here because the loop above has already asserted that they
  // exist.
  auto* light2 = ex::findViewByName(*ex::findViewByName(*built.root, "btn_rdround"), "icon_djhb_light");
  EXPECT_NE(light1, light2);
}

TEST_F(TableLayoutTest, BoardPictureFramesTheCellsAndShowsNoMissingArt) {
  auto* board = ex::findViewByName<engine::ui::ImageView>(*built.root, "img_qipan");
  ASSERT_NE(board, nullptr);
  // The anchor decides which point of the picture the position names, so the edges are computed
  // from position, anchor and size together instead of assuming a centred picture.
  const engine::Vec2 p = board->getPosition();
  const engine::Size s = board->getContentSize();
  const engine::Vec2 a = board->getAnchorPoint();
  // The outermost cells' pieces (82 x 49) lie inside the picture.
  const float left = p.x - a.x * s.width, bottom = p.y - a.y * s.height;
  // Cell centres relative to the picture's position: the columns run from -204 - 1 = -205 to -204
  // + 4 * 104 - 1 = 211, and the rows from 314 - 6 = 308 down to 314 - 11 * 51 - 33 = -280. These
  // numbers repeat the board view's cell placement and must change together with it.
  const float cellLeft = p.x - 204 - 1, cellRight = p.x - 204 + 104 * 4 - 1;
  const float cellTop = p.y + 314 - 6, cellBottom = p.y + 314 - 51 * 11 - 33;
  // 41 and 24.5 are half a piece's width and height. The picture must therefore reach from at
  // least -246 to 252 across and from -304.5 to 332.5 upwards, which makes it no smaller than 498
  // x 637.
  EXPECT_LE(left, cellLeft - 41);
  EXPECT_GE(left + s.width, cellRight + 41);
  EXPECT_LE(bottom, cellBottom - 24.5f);
  EXPECT_GE(bottom + s.height, cellTop + 24.5f);
  // The picture sits inside its panel.
  auto* panel = ex::findViewByName(*built.root, "pnl_game");
  // The left edge is compared with 0 and the right edge with the panel's width, so the picture's
  // position is taken as measured from the panel's own left edge. Only the horizontal fit is
  // checked.
  EXPECT_GE(left, 0);
  EXPECT_LE(left + s.width, panel->getContentSize().width);

  // Every picture the board view names is a frame of the board's sheet.
  std::vector<std::string> frames = {std::string(EMPTY_IMAGE), std::string(UNKNOWN_IMAGE),
                                     std::string(RED_TITLE_PATH), std::string(BLUE_TITLE_PATH),
                                     std::string(RED_UP_LINE_PATH), std::string(BLUE_UP_LINE_PATH),
                                     std::string(RED_DOWN_LINE_PATH), std::string(BLUE_DOWN_LINE_PATH),
                                     std::string(SMALL_SHOW_IMAGE), std::string(SMALL_HIDE_IMAGE),
                                     std::string(SMALL_DIE_IMAGE), std::string(FANFAN_SELF_OPEN_IMAGE_PATH),
                                     std::string(FANFAN_ENEMY_OPEN_IMAGE_PATH), std::string(FANFAN_START_GAME_PATH),
                                     std::string(FIGHT_CUR_CHOOSE_IMAGE), std::string(FIGHT_CHOOSE_RECT_IMAGE),
                                     std::string(FIGHT_CHOOSE_ROUND_IMAGE), std::string(HONG_BAO_SMALL_ICON),
                                     std::string(MOVE_SIGN_RED_ICON), std::string(MOVE_SIGN_BLUE_ARROW_ICON),
                                     "table_head_bg.png"};
  // Each side adds its sign, its arrow and one large picture for each of its piece ids.
  for (int color : {RED_COLOR, BLUE_COLOR}) {
    frames.push_back(std::string(COLOR_SIGN_PATH_DICT(color).sign));
    frames.push_back(std::string(COLOR_SIGN_PATH_DICT(color).arrow));
    for (int id : CHESS_ID_LIST(color)) frames.push_back(game::GameOperator::get_chess_big_image(id));
  }
  // Not fatal, so a single run names all the frames that are absent.
  for (const auto& name : frames) EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)) << name;
  // The deployment editor's pieces are on the dialogs' sheet.
  ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("texture/settle.plist"));
  // The dialogs' sheet is added only after the board's frames were checked, so this test does not
  // let it stand in for a frame absent from the board's sheets.
  for (const auto& [kind, picture] : COMPLACE_IMAGE_DICT())
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame(picture)) << picture;
}

// Without artwork a piece reads by its placeholder: its name in its side's colour; a face-down
// piece is a plain back without a name.
TEST_F(TableLayoutTest, EachPieceShowsItsNameInItsSidesColourAndTheBackShowsNone) {
  const std::string text = engine::FileUtils::getInstance().getStringFromFile("texture/qipan.atlas.json");
  // With exceptions switched off, unreadable or empty text gives a discarded value instead of
  // throwing. That value is no object, so the assertion below reports it.
  const auto atlas = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(atlas.is_object() && atlas.contains("frames"));
  std::map<std::string, nlohmann::json> placeholders;
  // Frames without a placeholder are left out, which lets contains() below tell a piece that has
  // none.
  for (const auto& frame : atlas["frames"])
    if (frame.contains("placeholder")) placeholders[frame.value("name", "")] = frame["placeholder"];
  const std::pair<int, const char*> names[] = {
      {SILING, "司令"},   {JUNZHANG, "军长"}, {SHIZHANG, "师长"}, {LVZHANG, "旅长"},
      {TUANZHANG, "团长"}, {YINGZHANG, "营长"}, {LIANZHANG, "连长"}, {PAIZHANG, "排长"},
      {GONGBING, "工兵"}, {JUNQI, "军旗"},   {DILEI, "地雷"},   {ZHADAN, "炸弹"}};
  // Collects the distinct text colours for each side; a set of size one then means that all twelve
  // kinds share one colour.
  std::map<int, std::set<std::string>> colours;
  for (int colour : {RED_COLOR, BLUE_COLOR}) {
    for (const auto& [kind, name] : names) {
      // A piece id is built from colour, kind and number: colour 2, kind 3 and number 1 would give
      // 2031. Number 1 stands for its kind here, so further pieces of the same kind are not looked
      // up.
      const std::string frame = game::GameOperator::get_chess_big_image(colour * 1000 + kind * 10 + 1);
      SCOPED_TRACE(frame);
      // Fatal and ahead of the lookup: operator[] would insert a null entry for an absent name,
      // and value() throws on null.
      ASSERT_TRUE(placeholders.contains(frame));
      const auto& p = placeholders[frame];
      EXPECT_EQ(p.value("text", ""), name);
      colours[colour].insert(p.value("textColor", ""));
    }
  }
  EXPECT_EQ(colours[RED_COLOR].size(), 1u) << "one colour a side";
  EXPECT_EQ(colours[BLUE_COLOR].size(), 1u);
  // Also fails if no placeholder names a text colour, since both sides would then hold the same
  // empty string.
  EXPECT_NE(*colours[RED_COLOR].begin(), *colours[BLUE_COLOR].begin());
  ASSERT_TRUE(placeholders.contains(std::string(UNKNOWN_IMAGE)));
  EXPECT_EQ(placeholders[std::string(UNKNOWN_IMAGE)].value("text", ""), "");
  // The back must also differ from a face in its fill. One red or blue face is enough to compare
  // with, here SILING1_1.
  EXPECT_NE(placeholders[std::string(UNKNOWN_IMAGE)].value("fill", ""),
            placeholders[game::GameOperator::get_chess_big_image(SILING1_1)].value("fill", ""));
}

}  // namespace
}  // namespace app::views
