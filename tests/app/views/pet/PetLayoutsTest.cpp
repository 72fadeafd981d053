// Every layout the pet dialogs and widgets load exists under its name and holds every widget
// name their code looks up, where the code looks for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/pet/GoldNotEnoughAlertLayer.h"
#include "src/app/views/pet/GotItemAlertLayer.h"
#include "src/app/views/pet/PetHongzuanDialogs.h"
#include "src/app/views/pet/RewardItemWidgets.h"
#include "src/app/views/pet/ShopAlertLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::pet::testing {
namespace {

// The constructor is not explicit, so the lists below can write a widget as {"name"} or {"name",
// "parent"}.
struct Want {
  Want(std::string n, std::string p = {}) : name(std::move(n)), parent(std::move(p)) {}
  std::string name;
  std::string parent;  // looked up under this widget; empty: the whole layout
};

// A fatal check here returns from this helper only, so the calls after it still test their own
// layouts. The trace adds the layout's name to each failure.
void expectWidgets(const std::string& layout, const std::vector<Want>& wants) {
  SCOPED_TRACE(layout);
  auto loaded = engine::LayoutLoader::getInstance().load(layout);
  ASSERT_TRUE(loaded.root) << "no layout " << layout;
  for (const Want& want : wants) {
    // The search starts from the root again for each entry, so a parent named by one entry does
    // not narrow the next. The raw pointer stays valid because loaded owns the tree until the
    // function returns.
    engine::Node* scope = loaded.root.get();
    if (!want.parent.empty()) scope = ex::findViewByName(*scope, want.parent);
    ASSERT_NE(scope, nullptr) << want.parent;
    EXPECT_NE(ex::findViewByName(*scope, want.name), nullptr) << want.name;
  }
}

class PetLayoutsTest : public app::views::testing::ViewsTest {};

TEST_F(PetLayoutsTest, RewardWidgetsAndButtons) {
  expectWidgets(kGotItemLayout, {{"imgItem"}, {"nodeAnim"}, {"labValue"}, {"labRate"}});
  for (const char* effect : {kGoldEffectLayout, kDiamondEffectLayout}) {
    auto loaded = engine::LayoutLoader::getInstance().load(effect);
    ASSERT_TRUE(loaded.root) << effect;
    // The effects are animations, so a layout without a timeline would load and still be of no
    // use.
    EXPECT_TRUE(loaded.timeline) << effect;
  }
  // The result of layoutOf is dereferenced, so this list may hold only ids that have a layout.
  // Every one of them needs a widget named button; the ids with more content are checked again
  // below.
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 97, 98, 99}) expectWidgets(*AlertButtonsNode::layoutOf(id), {{"button"}});
  expectWidgets(*AlertButtonsNode::layoutOf(2), {{"nodeRich"}, {"image", "nodeRich"}, {"label", "nodeRich"}, {"spriteRate"}});
  expectWidgets(*AlertButtonsNode::layoutOf(3), {{"spriteRate"}});
  expectWidgets(*AlertButtonsNode::layoutOf(7), {{"labRemain"}});
  expectWidgets(*AlertButtonsNode::layoutOf(8), {{"labProg"}});
}

TEST_F(PetLayoutsTest, Dialogs) {
  // The title is checked as a chain, nodeTitle, then nodeTitleAnim, then the sprite, since each is
  // looked up inside the one before.
  expectWidgets(kGotItemsLayout, {{"pnlMain"}, {"btnClose"}, {"btnItem"}, {"nodeMore"}, {"nodeTitle"},
                                  {"nodeTitleAnim", "nodeTitle"}, {"sprite_alert_title", "nodeTitleAnim"}});
  expectWidgets(kShopAlertLayout, {{"pnlScrollView"}, {"btnClose"}, {"imgInfoBg"}});
  // nodeRich occurs under both btnGold and btnDiamond, so each entry names its button; a search of
  // the whole cell could find the same one twice.
  expectWidgets(kShopCellLayout, {{"labLevel"}, {"labTime"}, {"imgSprite"}, {"labHatch"}, {"imgUnopen"}, {"labOpen"},
                                  {"btnGold"}, {"nodeRich", "btnGold"}, {"image", "btnGold"}, {"label", "btnGold"},
                                  {"btnDiamond"}, {"nodeRich", "btnDiamond"}, {"btnAD"}, {"imgVedio", "btnAD"},
                                  {"labRemTime", "btnAD"}, {"btnGet"}});
  expectWidgets(kNewPetHongzuanLayout, {{"btnRecv"}, {"btnOK"}, {"btnClose"}, {"labCount"}, {"imgRecv"}, {"nodeVideo"},
                                        {"imgYlq"}, {"labInfo1"}});
  expectWidgets(kHongzuanDPBoxLayout, {{"btnClose"}, {"btnVedio"}, {"labMaxCount"}, {"imgBxLight"}});
  expectWidgets(kGoldNotEnoughLayout, {{"btnClose"}, {"btnGoldExchange"}, {"btnPlunder"}, {"btnTower"}, {"labExchange"},
                                       {"labPlunder"}, {"labTower"}});
  // Both hero layouts must offer the same names, as one list serves the two of them.
  for (const char* hero : {"ccs/app/pet/node_fight_hero", "ccs/app/pet/node_fight_hero_2"})
    expectWidgets(hero, {{"imgSprite"}, {"labAttr"}, {"labAtt1"}, {"labAtt2"}, {"labAtt3"}, {"labAtt4"}, {"labAtt5"}});
}

}  // namespace
}  // namespace app::views::pet::testing
