// The dialogs' widgets lie inside the dialog with a margin to its edge: no line starting left of
// the frame, no glow sticking out of its row, no title plate on the edge, no tally marker
// outside its panel. Checked on the layouts as loaded and, where the code resizes the dialog,
// at the size it gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/art/SpriteFrameCache.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutPass.h"
#include "engine/scene/Node.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameOperator.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

// The node's content rectangle in `space`'s coordinates.
engine::Rect boxIn(const engine::Node& node, const engine::Node& space) {
  const engine::Size s = node.getContentSize();
  float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
  for (engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{s.width, 0}, engine::Vec2{0, s.height},
                              engine::Vec2{s.width, s.height}}) {
    const engine::Vec2 p = space.convertToNodeSpace(node.convertToWorldSpace(corner));
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  return {left, bottom, right - left, top - bottom};
}

struct BoundsCase {
  const char* layout;
  const char* dialog;  // the widget whose box the others keep inside
  std::vector<std::string> widgets;
  float margin;
  std::optional<float> resizedHeight;  // the height the code gives the dialog, if it does
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
  *os << c.layout << " " << c.dialog << (c.resizedHeight ? " resized" : "");
}

// Loads a layout sized to the screen, as the dialogs do, and finds a widget in it.
class LayoutGeometryTest : public ViewsTest {
 protected:
  engine::Node* load(const char* layout, const char* widget) {
    for (const char* sheet : {"texture/lobby.plist", "texture/settle.plist", "texture/reward.plist", "texture/qipan.plist"})
      engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    loaded_ = engine::LayoutLoader::getInstance().load(layout);
    if (!loaded_.root) return nullptr;
    engine::fitToSize(*loaded_.root, {640, 1138});
    return ex::findViewByName(*loaded_.root, widget);
  }

 private:
  engine::LayoutResult loaded_;
};

class DialogBoundsTest : public LayoutGeometryTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(DialogBoundsTest, WidgetsKeepInsideTheDialog) {
  const BoundsCase& c = GetParam();
  engine::Node* dialog = load(c.layout, c.dialog);
  ASSERT_NE(dialog, nullptr) << c.layout << " " << c.dialog;
  if (c.resizedHeight) {
    dialog->setContentSize({dialog->getContentSize().width, *c.resizedHeight});
    engine::doLayout(*dialog, dialog->getParent()->getContentSize());
  }
  const engine::Size size = dialog->getContentSize();
  for (const std::string& name : c.widgets) {
    SCOPED_TRACE(name);
    engine::Node* widget = ex::findViewByName(*dialog, name);
    ASSERT_NE(widget, nullptr);
    const engine::Rect box = boxIn(*widget, *dialog);
    EXPECT_GT(box.size.width, 0);
    EXPECT_GE(box.origin.x, c.margin);
    EXPECT_GE(box.origin.y, c.margin);
    EXPECT_LE(box.origin.x + box.size.width, size.width - c.margin);
    EXPECT_LE(box.origin.y + box.size.height, size.height - c.margin);
  }
}

std::vector<std::string> tallyMarkers(int seat) {
  std::vector<std::string> names;
  for (const auto& kc : game::GameConst::CHESS_COUNT_LIST) {
    for (int n = 1; n <= kc.count; ++n) names.push_back(game::GameOperator::get_chess_small_widget(kc.kind, seat, n));
  }
  return names;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogBoundsTest,
    ::testing::Values(
        BoundsCase{"ccs/app/alert/layer_task_alert", "pnlMain",
                   {"lab_newinfo", "lab_remtime", "img_notice", "img_title", "pnlScroll"}, 8, std::nullopt},
        BoundsCase{"ccs/app/alert/layer_match_task", "pnlMain", {"img_title", "pnlScroll"}, 8, std::nullopt},
        // The claim button's glow turns behind it: a circle inside the row.
        BoundsCase{"ccs/app/alert/node_task_cell", "pnlCell", {"imgLight", "btnGet", "labProgress", "img_bar_bg"}, 0, std::nullopt},
        // The real-name dialog is 466 high, 398 on its input page.
        BoundsCase{"ccs/app/alert/layer_attest_alert", "pnlMain", {"title_bg", "lab_title"}, 20, std::nullopt},
        BoundsCase{"ccs/app/alert/layer_attest_alert", "pnlMain", {"title_bg", "lab_title"}, 20, 398.0f},
        BoundsCase{"ccs/app/table/layer_table", "fight_small_bg1", tallyMarkers(1), 2, std::nullopt},
        BoundsCase{"ccs/app/table/layer_table", "fight_small_bg2", tallyMarkers(2), 2, std::nullopt}));

// Two widgets of a dialog that must not overlap: a title and the close button beside it, a mark
// and the line it stands by.
struct ClearCase {
  const char* layout;
  const char* scope;  // where both are looked up
  const char* first;
  const char* second;
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.layout << " " << c.first << "/" << c.second; }

class DialogClearanceTest : public LayoutGeometryTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(DialogClearanceTest, WidgetsDoNotOverlap) {
  const ClearCase& c = GetParam();
  engine::Node* scope = load(c.layout, c.scope);
  ASSERT_NE(scope, nullptr) << c.layout << " " << c.scope;
  engine::Node* first = ex::findViewByName(*scope, c.first);
  engine::Node* second = ex::findViewByName(*scope, c.second);
  ASSERT_TRUE(first && second);
  const engine::Rect a = boxIn(*first, *scope), b = boxIn(*second, *scope);
  const bool overlap = a.getMaxX() > b.getMinX() && b.getMaxX() > a.getMinX() && a.getMaxY() > b.getMinY() &&
                       b.getMaxY() > a.getMinY();
  EXPECT_FALSE(overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogClearanceTest,
    ::testing::Values(ClearCase{"ccs/app/alert/layer_task_alert", "pnlMain", "img_title", "btnClose"},
                      ClearCase{"ccs/app/alert/layer_match_task", "pnlMain", "img_title", "btnClose"},
                      ClearCase{"ccs/app/alert/layer_sign_alert", "node_c1", "imgReach", "labInfo"},
                      ClearCase{"ccs/app/alert/layer_sign_alert", "node_c1", "imgReach", "labAmount"}));

class TallyMarkersTest : public LayoutGeometryTest {};

// A tally marker is drawn at its full size, so the character on it can be read.
TEST_F(TallyMarkersTest, AreDrawnAtFullSize) {
  engine::Node* panel = load("ccs/app/table/layer_table", "fight_small_bg2");
  ASSERT_NE(panel, nullptr);
  for (const std::string& name : tallyMarkers(2)) {
    engine::Node* marker = ex::findViewByName(*panel, name);
    ASSERT_NE(marker, nullptr) << name;
    EXPECT_GE(boxIn(*marker, *panel).size.height, 24) << name;
  }
}

}  // namespace
}  // namespace app::views::testing
