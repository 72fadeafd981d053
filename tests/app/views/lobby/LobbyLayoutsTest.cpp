// Every layout the lobby and its plain dialogs load exists under its name and holds every widget
// name their code looks up, of the kind the code takes it as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/alert/ChangeNameAlertLayer.h"
#include "src/app/views/alert/LevelInfoAlertLayer.h"
#include "src/app/views/alert/ProfileAlertLayer.h"
#include "src/app/views/alert/SettingAlertLayer.h"
#include "src/app/views/lobby/LobbyMainLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

// Loads layouts by name and checks that the widgets the code looks up are there and can be cast to
// the class it uses. Each test builds a list of wanted names, some limited to a parent widget, and
// hands it with a layout name to expectWidgets, which loads the layout once and passes each node
// it finds to isKind. A renamed or retyped widget is thus reported here by name, before a dialog
// fails on a null pointer.
enum class Kind { Any, Button, Widget, Text, Image, Bar };

struct Want {
  // Not explicit and with defaults, so that a list can hold bare names as {"pnl_top"} beside full
  // entries. A name without a kind only has to exist.
  Want(std::string n, Kind k = Kind::Any, std::string p = {}) : name(std::move(n)), kind(k), parent(std::move(p)) {}
  std::string name;
  Kind kind;
  std::string parent;  // looked up under this widget; empty: the whole layout
};

// A null node fails each case, Any included, so a missing widget never passes. The casts also
// accept classes derived from the one named, just as the code's own casts do.
bool isKind(engine::Node* node, Kind kind) {
  switch (kind) {
    case Kind::Button: return dynamic_cast<engine::ui::Button*>(node) != nullptr;
    case Kind::Widget: return dynamic_cast<engine::ui::Widget*>(node) != nullptr;
    case Kind::Text: return dynamic_cast<engine::ui::Text*>(node) != nullptr;
    case Kind::Image: return dynamic_cast<engine::ui::ImageView*>(node) != nullptr;
    case Kind::Bar: return dynamic_cast<engine::ui::LoadingBar*>(node) != nullptr;
    case Kind::Any: return node != nullptr;
  }
  // Reached only by a value outside the enum. The switch has no default, which lets the compiler
  // warn when a new kind is not handled.
  return false;
}

void expectWidgets(std::string_view layout, const std::vector<Want>& wants) {
  SCOPED_TRACE(std::string(layout));
  // The result is kept in a local for the whole loop because it owns the tree; the raw node
  // pointers below are valid only as long as it lives.
  auto loaded = engine::LayoutLoader::getInstance().load(layout);
  ASSERT_TRUE(loaded.root) << "no layout " << layout;
  for (const Want& want : wants) {
    // The scope starts again at the root for each entry, so a parent named by one entry does not
    // narrow the next.
    engine::Node* scope = loaded.root.get();
    if (!want.parent.empty()) scope = ex::findViewByName(*scope, want.parent);
    // A missing parent ends this call, as nothing can be searched under it. A missing or wrong
    // widget below is an EXPECT, so a single run lists all of those up to that point.
    ASSERT_NE(scope, nullptr) << want.parent;
    engine::Node* node = ex::findViewByName(*scope, want.name);
    EXPECT_TRUE(isKind(node, want.kind)) << want.name << (node ? " is of another kind" : " is missing");
  }
}

class LobbyLayoutsTest : public ViewsTest {};

TEST_F(LobbyLayoutsTest, LobbyScreen) {
  // Names used more than once need their parent: img_act exists under both btn_draw and btn_rdbox,
  // and a search of the whole layout would check one of them and miss the other.
  std::vector<Want> wants = {
      {"pnl_top"},  {"node_head"}, {"img_head", Kind::Image, "node_head"}, {"lab_name", Kind::Text, "node_head"},
      {"lab_level", Kind::Text, "node_head"}, {"img_lv", Kind::Image, "node_head"}, {"img_lv_bg", Kind::Image, "node_head"},
      {"node_rmb"}, {"img_rmb", Kind::Image, "node_rmb"}, {"lab_rmb", Kind::Text}, {"img_bg", Kind::Image},
      {"btn_start", Kind::Button}, {"icon_start_1", Kind::Widget}, {"icon_start_2", Kind::Widget},
      {"btn_start_1", Kind::Button}, {"btn_more", Kind::Button}, {"pnl_more"}, {"btn_activity", Kind::Button},
      {"img_act", Kind::Any, "btn_draw"}, {"img_act", Kind::Any, "btn_rdbox"},
      {"Image_tips", Kind::Image, "btn_rdround"}, {"Text_desc", Kind::Text, "Image_tips"},
      {"Text_value", Kind::Text, "btn_rdround"}, {"LoadingBar_ce", Kind::Bar, "btn_rdround"},
      {"Image_tvb", Kind::Any, "btn_rdround"}};
  for (const char* b : {"btn_profile", "btn_sign", "btn_invite", "btn_shiming", "btn_mail", "btn_setting", "btn_cashout",
                        "btn_task", "btn_call", "btn_draw", "btn_rdbox", "btn_rdround"})
    wants.emplace_back(b, Kind::Button);
  // Each of these buttons carries a badge of the same name, so each is searched under its own
  // button.
  for (const char* b : {"btn_sign", "btn_task", "btn_invite", "btn_more", "btn_mail", "btn_activity"})
    wants.emplace_back("icon_redpoint", Kind::Any, b);
  expectWidgets(LobbyMainLayer::kLayout, wants);
}

TEST_F(LobbyLayoutsTest, SettingsProfileRenameAndRankDialogs) {
  // The switches are wanted as plain widgets because the code changes the on and off pictures
  // inside them. Each switch needs its own pair, hence the parents.
  expectWidgets(kSettingLayout, {{"btnClose", Kind::Button}, {"btnMusic", Kind::Widget}, {"btnEffect", Kind::Widget},
                                 {"btn_switch_on", Kind::Any, "btnMusic"}, {"btn_switch_off", Kind::Any, "btnMusic"},
                                 {"btn_switch_on", Kind::Any, "btnEffect"}, {"btn_switch_off", Kind::Any, "btnEffect"},
                                 {"labMusic", Kind::Text}, {"labEffect", Kind::Text}, {"labVerInfo", Kind::Text},
                                 {"btnServer", Kind::Button}, {"btnSecret", Kind::Button}, {"btnExitGame", Kind::Button}});
  std::vector<Want> profile = {{"btnClose", Kind::Button}, {"btnChange", Kind::Button}, {"btnInfo", Kind::Button},
                               {"imgHead", Kind::Image}};
  for (const char* t : {"labUid", "labName", "labLevel", "labJifen", "labWin", "labLose", "labPiece", "labTotal", "labWinRate"})
    profile.emplace_back(t, Kind::Text);
  // A failed load returns from expectWidgets alone, so the dialogs after it are still checked.
  expectWidgets(kProfileLayout, profile);
  expectWidgets(kChangeNameLayout, {{"btnClose", Kind::Button}, {"btnCancel", Kind::Button}, {"btnCommit", Kind::Button},
                                    {"labNotice", Kind::Text}, {"labLimit", Kind::Text}, {"pnlMain"},
                                    {"imgInputBg", Kind::Any, "pnlMain"}, {"labName", Kind::Text}});
  expectWidgets(kLevelLayout, {{"pnlTitle"}, {"pnlScroll"}, {"lab_dw", Kind::Text}, {"lab_exp", Kind::Text},
                               {"btnClose", Kind::Button}});
}

}  // namespace
}  // namespace app::views::testing
