// Every layout the match dialogs load exists under its name and holds every widget name their
// code looks up, of the kind the code takes it as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/views/alert/ChangeComplaceNameAlertLayer.h"
#include "src/app/views/alert/GameSetFlagAlert.h"
#include "src/app/views/alert/HelpAlertLayer.h"
#include "src/app/views/alert/ModeSelectAlertLayer.h"
#include "src/app/views/alert/PlacementMapLayer.h"
#include "src/app/views/alert/SettleAlertLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

// Any asks only that the widget exists, for names whose type the dialogs do not depend on.
enum class Kind { Any, Button, Text, Image, Bar };

// The constructor is not explicit and has defaults, so a list can hold a bare {"pnl_top"} beside
// entries that give a kind and a parent.
struct Want {
  Want(std::string n, Kind k = Kind::Any, std::string p = {}) : name(std::move(n)), kind(k), parent(std::move(p)) {}
  std::string name;
  Kind kind;
  std::string parent;  // looked up under this widget; empty: the whole layout
};

// A null node gives false for every kind, as a dynamic_cast of null is null. A missing widget and
// one of the wrong type therefore fail the same expectation, and the caller's message tells them
// apart.
bool isKind(engine::Node* node, Kind kind) {
  switch (kind) {
    case Kind::Button: return dynamic_cast<engine::ui::Button*>(node) != nullptr;
    case Kind::Text: return dynamic_cast<engine::ui::Text*>(node) != nullptr;
    case Kind::Image: return dynamic_cast<engine::ui::ImageView*>(node) != nullptr;
    case Kind::Bar: return dynamic_cast<engine::ui::LoadingBar*>(node) != nullptr;
    case Kind::Any: return node != nullptr;
  }
  return false;
}

// The ASSERTs end this helper, not the test that called it: after a missing layout or parent the
// remaining names of that list go unchecked, while the next layout is still examined. The loaded
// root stays alive for the whole loop because the nodes found in it are plain pointers.
void expectWidgets(const std::string& layout, const std::vector<Want>& wants) {
  SCOPED_TRACE(layout);
  auto loaded = engine::LayoutLoader::getInstance().load(layout);
  ASSERT_TRUE(loaded.root) << "no layout " << layout;
  for (const Want& want : wants) {
    engine::Node* scope = loaded.root.get();
    // Both tabs have a mark of the same name. Searching the whole layout could find the same mark
    // for both, so the search starts at the tab itself.
    if (!want.parent.empty()) scope = ex::findViewByName(*scope, want.parent);
    ASSERT_NE(scope, nullptr) << want.parent;
    engine::Node* node = ex::findViewByName(*scope, want.name);
    EXPECT_TRUE(isKind(node, want.kind)) << want.name << (node ? " is of another kind" : " is missing");
  }
}

class MatchDialogLayoutsTest : public ViewsTest {};

TEST_F(MatchDialogLayoutsTest, SettlementLayouts) {
  std::vector<Want> common = {{"btn_close", Kind::Button},  {"btn_exit", Kind::Button},    {"btn_start", Kind::Button},
                              {"btn_video", Kind::Button},  {"lab_amount", Kind::Text},    {"lab_value", Kind::Text},
                              {"img_updown", Kind::Image},  {"lab_tips", Kind::Text},      {"lab_info", Kind::Text},
                              {"lab_jifen", Kind::Text},    {"bar_progress", Kind::Bar},   {"lab_lv", Kind::Text},
                              {"img_lv", Kind::Image},      {"img_lv_bg", Kind::Image},    {"img_got", Kind::Image}};
  expectWidgets(SettleAlertLayer::layoutName(0), common);
  // The second picture is demanded of the layouts for 1 and -1 only. It is added after layout 0
  // has been checked, so the order of these calls matters.
  common.push_back({"img_got_2", Kind::Image});
  expectWidgets(SettleAlertLayer::layoutName(1), common);
  expectWidgets(SettleAlertLayer::layoutName(-1), common);
}

TEST_F(MatchDialogLayoutsTest, DeploymentLayouts) {
  std::vector<Want> editor = {{"map_title", Kind::Text},  {"seleted_light"},          {"btn_last", Kind::Button},
                              {"btn_next", Kind::Button}, {"btn_rename", Kind::Button}, {"btn_close", Kind::Button}};
  // Six lines of five positions give 30 pictures, from complace_1_1 to complace_6_5. The numbers
  // start at 1, and the code builds the names in the same way.
  for (int line = 1; line <= 6; ++line)
    for (int position = 1; position <= 5; ++position)
      editor.push_back({"complace_" + std::to_string(line) + "_" + std::to_string(position), Kind::Image});
  expectWidgets(kPlacementMapLayout, editor);
  // The import layout needs everything the editor has plus a confirm button, so the same list is
  // extended instead of being written twice.
  editor.push_back({"btn_confirm", Kind::Button});
  expectWidgets(kImportMapLayout, editor);
  expectWidgets(kChangeComplaceNameLayout, {{"pnlMain"},
                                            {"imgInputBg"},
                                            {"btnCommit", Kind::Button},
                                            {"btnCancel", Kind::Button},
                                            {"btnClose", Kind::Button}});
}

TEST_F(MatchDialogLayoutsTest, ModeHelpAndGuessMarkLayouts) {
  expectWidgets(kModeSelectLayout, {{"pnl_top"},
                                    {"btn_return", Kind::Button},
                                    {"btn_info", Kind::Button},
                                    {"btn_complace", Kind::Button},
                                    {"btn_high", Kind::Button},
                                    {"btn_mid", Kind::Button},
                                    {"btn_low", Kind::Button},
                                    {"btnTab2", Kind::Button},
                                    {"btnTab3", Kind::Button},
                                    {"imgOn", Kind::Any, "btnTab2"},
                                    {"imgOn", Kind::Any, "btnTab3"}});
  auto model = engine::LayoutLoader::getInstance().load(kModeSelectLayout);
  ASSERT_TRUE(model.root);
  bool direct = false;  // the wide-screen shift moves a direct child
  // expectWidgets checks a widget's name and kind but not its depth. A panel moved into a
  // container would still pass there, so its place directly under the root is tested here.
  for (const auto& child : model.root->getChildren()) direct = direct || child->getName() == "pnl_top";
  EXPECT_TRUE(direct);

  expectWidgets(kHelpAlertLayout, {{"btn_close", Kind::Button},
                                   {"btn_tab2", Kind::Button},
                                   {"btn_tab3", Kind::Button},
                                   {"img_on", Kind::Any, "btn_tab2"},
                                   {"img_on", Kind::Any, "btn_tab3"},
                                   {"labview2"},
                                   {"labview3"}});

  std::vector<Want> flags = {{"btn_clear", Kind::Button}, {"btn_close", Kind::Button}};
  // The button names come from the table of piece kinds, so a kind added there demands its button
  // in the layout without a change to this test. How many pieces of a kind there are does not
  // matter.
  for (const auto& [kind, count] : game::GameConst::CHESS_COUNT_LIST) {
    (void)count;
    flags.push_back({std::string(game::GameConst::IMAGE_PATH_MAPPING(1, kind)), Kind::Button});
  }
  expectWidgets(kSetFlagAlertLayout, flags);
}

}  // namespace
}  // namespace app::views::testing
