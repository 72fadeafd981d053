// Every layout the side dialogs load exists under its name and holds every widget name their
// code looks up, where the code looks for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/alert/side/FinalPhaseAlertLayer.h"
#include "src/app/views/alert/side/GotRoundRdAlert.h"
#include "src/app/views/alert/side/HongzuanWumkAlert.h"
#include "src/app/views/alert/side/RegisterHongzuanAlertLayer.h"
#include "src/app/views/alert/side/RevoteBoxAlertLayer.h"
#include "src/app/views/alert/side/SettleFPAlertLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

// A widget name with the name of the ancestor it must stand under; an empty parent means anywhere
// in the layout. The constructor is not explicit, so a list can mix bare strings with {name,
// parent} pairs, and both strings are copied.
struct Want {
  Want(const char* n, const char* p = "") : name(n), parent(p) {}
  std::string name;
  std::string parent;
};

// Loads one layout and looks up each wanted name in its scope. The ASSERT lines leave only this
// helper, so after a layout that fails to load the test still goes on to its next one. A null
// rootName skips the check of the root's name.
void expectWidgets(const std::string& layout, const std::vector<Want>& wants, const char* rootName = nullptr) {
  SCOPED_TRACE(layout);
  auto loaded = engine::LayoutLoader::getInstance().load(layout);
  ASSERT_TRUE(loaded.root) << "no layout " << layout;
  if (rootName) {
    EXPECT_EQ(loaded.root->getName(), rootName);
  }
  for (const Want& want : wants) {
    engine::Node* scope = loaded.root.get();
    // The search for the widget starts at the parent, so a widget of the same name elsewhere in
    // the layout cannot satisfy the want.
    if (!want.parent.empty()) scope = ex::findViewByName(*scope, want.parent);
    ASSERT_NE(scope, nullptr) << want.parent;
    EXPECT_NE(ex::findViewByName(*scope, want.name), nullptr) << want.name;
  }
}

class SideLayoutsTest : public ViewsTest {};

TEST_F(SideLayoutsTest, RewardPackets) {
  expectWidgets(kRoundForceLayout, {"btnVideo", "btnGiveUp", "btnClose", "nodeCover", "imgTitle", "labAmount"});
  expectWidgets(kRegisterHongzuanLayout,
                {"nodeUnopen", "nodeOpened", "btnOpen", "btnOK", "btnClose", "imgTopRmb", "labRmb", "labInfo3"});
  expectWidgets(kRevoteLayout, {"btn_video", "btn_calc", "btnClose"});
}

TEST_F(SideLayoutsTest, NoThresholdActivity) {
  // Text_value is wanted under both Panel_vix and Panel_day, so a search of the whole layout would
  // pass with just one of them; the parents keep the two apart.
  expectWidgets(kWumkLayout, {"ListView_day", "ListView_task", "Panel_day", "Panel_item", "btnClose", "Button_1",
                              "Button_2", "btnTXHis", {"lab_remtime", "node_newinfo"}, {"Text_value", "Panel_vix"},
                              {"LoadingBar_ce", "Panel_vix"}, {"Text_value", "Panel_day"}, {"Button_day", "Panel_day"},
                              {"Button_alert", "Panel_day"}, {"Image_rp", "Panel_day"},
                              {"Image_cur_select", "Panel_day"}, {"Text_1", "Panel_item"}, {"Text_3", "Panel_item"},
                              {"Text_cond", "Panel_item"}, {"LoadingBar_ce_0", "Panel_item"},
                              {"Button_Get", "Panel_item"}, {"labProgress_0", "Button_Get"},
                              {"Image_already_get", "Panel_item"}});
}

TEST_F(SideLayoutsTest, EndgameLevels) {
  std::vector<Want> map = {"node_bg", {"img_bg", "node_bg"}, "btn_cur", "btn_return"};
  // The slots are node_gq1 to node_gq12. The c_str() of the temporary string is good until the
  // push_back ends, and Want has copied it by then.
  for (int slot = 1; slot <= 12; ++slot) map.push_back({("node_gq" + std::to_string(slot)).c_str(), "img_bg"});
  expectWidgets(kFinalPhaseLayout, map);
  expectWidgets(kFinalSlotLayout, {"img_pic1", "img_pic2", "img_red"});
  expectWidgets(kFinalSlotInfoLayout, {"img_name_bg", "lab_name", "lab_idx", "img_cur"});
  // The won and the lost layout are held to one list, so a widget renamed in one of them fails
  // here.
  for (const char* layout : {kSettleWinFPLayout, kSettleLoseFPLayout})
    expectWidgets(layout, {"btn_close", "btn_exit", "btn_restart", "btn_next", "btn_video", "lab_amount", "lab_notice",
                           "img_got", "img_red", "img_hblight", "img_amount", "Panel_hbani"});
}

TEST_F(SideLayoutsTest, AdPanels) {
  expectWidgets("ccs/app/advertisement/layer_adui01",
                {"node_close", "panel_ad", "sprite_title", "sprite_icon", "nodeTxt"}, "ad_bg");
  std::vector<Want> two = {"Node_Close", "panel_ad"};
  // Four parts under each of two panels make eight wants, ten with the two names above. The part
  // names repeat on both sides, so each needs its panel as parent.
  for (const char* side : {"Panel_Left", "Panel_Right"})
    for (const char* part : {"imgTitle", "imgIcon", "nodeTxt", "imgGuide"}) two.push_back({part, side});
  expectWidgets("ccs/app/advertisement/layer_adui02", two, "ad_bg");
  expectWidgets("ccs/app/advertisement/layer_adui04", {"panel_ad"}, "ad_bg");
}

}  // namespace
}  // namespace app::views::testing
