// Every layout the reward dialogs load exists under its name and holds every widget name their
// code looks up, of the kind the code takes it as, where the code looks for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/HongzuanBoxAlertLayer.h"
#include "src/app/views/alert/HongzuanDrawAlertLayer.h"
#include "src/app/views/alert/SignAlertLayer.h"
#include "src/app/views/alert/TaskAlertLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

// Any asks only that the node exists, for widgets whose type does not matter to the check.
enum class Kind { Any, Button, Text, Image, Bar };

struct Want {
  // Not explicit and with defaults, so the tables can write a bare {"nodeCover"} or add a kind and
  // a parent.
  Want(std::string n, Kind k = Kind::Any, std::string p = {}) : name(std::move(n)), kind(k), parent(std::move(p)) {}
  std::string name;
  Kind kind;
  std::string parent;  // looked up under this widget; empty: the whole layout
};

// A dynamic_cast of null gives null, so a missing node fails for each kind, and a subclass of the
// wanted type passes.
bool isKind(engine::Node* node, Kind kind) {
  switch (kind) {
    case Kind::Button: return dynamic_cast<engine::ui::Button*>(node) != nullptr;
    case Kind::Text: return dynamic_cast<engine::ui::Text*>(node) != nullptr;
    case Kind::Image: return dynamic_cast<engine::ui::ImageView*>(node) != nullptr;
    case Kind::Bar: return dynamic_cast<engine::ui::LoadingBar*>(node) != nullptr;
    case Kind::Any: return node != nullptr;
  }
  // Reached only by a value outside the enumerators.
  return false;
}

// Loads one layout and looks up the wanted widgets in it. The ASSERTs return from this function
// only, so a test that checks several layouts goes on with the next one after a failure.
void expectWidgets(const std::string& layout, const std::vector<Want>& wants) {
  SCOPED_TRACE(layout);
  auto loaded = engine::LayoutLoader::getInstance().load(layout);
  ASSERT_TRUE(loaded.root) << "no layout " << layout;
  for (const Want& want : wants) {
    engine::Node* scope = loaded.root.get();
    // The parent is itself searched from the layout's root, so a Want names just its nearest scope
    // and not a full path.
    if (!want.parent.empty()) scope = ex::findViewByName(*scope, want.parent);
    ASSERT_NE(scope, nullptr) << want.parent;
    engine::Node* node = ex::findViewByName(*scope, want.name);
    // A wrong or missing widget does not stop the loop, so one run lists them all for this layout.
    // The message tells the two cases apart by whether a node was found.
    EXPECT_TRUE(isKind(node, want.kind)) << want.name << (node ? " is of another kind" : " is missing");
  }
}

class RewardDialogLayoutsTest : public ViewsTest {};

TEST_F(RewardDialogLayoutsTest, AmountPopup) {
  // Nested scopes are checked link by link: nodeBchb must be under nodeCover, and the titles are
  // then looked up under nodeBchb.
  expectWidgets(kGotAmountLayout, {{"imgTitle", Kind::Image},      {"labAmount", Kind::Text},
                                   {"imgRate", Kind::Image},       {"btnClose", Kind::Button},
                                   {"btnGiveUp", Kind::Button},    {"labGiveup", Kind::Text, "btnGiveUp"},
                                   {"Panel_1", Kind::Any, "btnGiveUp"}, {"btnVideo", Kind::Button},
                                   {"btnOpen", Kind::Button},      {"nodeCover"},
                                   {"nodeBchb", Kind::Any, "nodeCover"}, {"nodeReg", Kind::Any, "nodeCover"},
                                   {"img_title_bchb", Kind::Any, "nodeBchb"},
                                   {"img_title_rdchess", Kind::Any, "nodeBchb"},
                                   {"Text_pause", Kind::Text, "nodeBchb"}});
}

TEST_F(RewardDialogLayoutsTest, BoxAndWheel) {
  // Widgets that both layouts must hold; each list below starts as a copy and adds its own.
  const std::vector<Want> common = {{"btnClose", Kind::Button}, {"nodeVideo"},
                                    {"btnVideo", Kind::Button, "nodeVideo"}, {"labRemCount", Kind::Text},
                                    {"labCoolTime", Kind::Text},  {"labRemTime", Kind::Text}};
  std::vector<Want> box = common;
  box.push_back({"labMaxCount", Kind::Text});
  expectWidgets(kHongzuanBoxLayout, box);
  std::vector<Want> wheel = common;
  wheel.push_back({"btnDraw", Kind::Button});
  wheel.push_back({"imgStatus", Kind::Image});
  wheel.push_back({"nodeCenter"});
  // The count comes from the dialog class, so the check follows it when it changes. For i = 1 it
  // wants node1 under nodeCenter and a lab_count under node1; the label's name repeats in each
  // sector, so a search from the root could not tell them apart.
  for (int i = 1; i <= HongzuanDrawAlertLayer::kSectorCount; ++i) {
    const std::string sector = "node" + std::to_string(i);
    wheel.push_back({sector, Kind::Any, "nodeCenter"});
    wheel.push_back({"lab_count", Kind::Text, sector});
  }
  expectWidgets(kHongzuanDrawLayout, wheel);
}

TEST_F(RewardDialogLayoutsTest, TaskListsAndTheirRow) {
  expectWidgets(kTaskAlertLayout, {{"pnlScroll"}, {"btnClose", Kind::Button}, {"node_newinfo"},
                                   {"lab_remtime", Kind::Text, "node_newinfo"}, {"img_notice"}});
  expectWidgets(kMatchTaskLayout, {{"pnlScroll"}, {"btnClose", Kind::Button}});
  // imgLight and btnEmpty are wanted under both btnGet and btnGot, so their parent must be given;
  // without it one copy could stand in for the other.
  expectWidgets(kTaskCellLayout, {{"labDesc", Kind::Text},  {"labProgress", Kind::Text}, {"barProgress", Kind::Bar},
                                  {"labRw", Kind::Text},    {"pnlYlq"},                  {"btnGet", Kind::Button},
                                  {"imgLight", Kind::Any, "btnGet"}, {"btnEmpty", Kind::Button, "btnGet"},
                                  {"btnGot", Kind::Button}, {"imgLight", Kind::Any, "btnGot"},
                                  {"btnEmpty", Kind::Button, "btnGot"}, {"nodeDjhb"}});
}

TEST_F(RewardDialogLayoutsTest, SignInWheel) {
  std::vector<Want> sign = {{"btnClose", Kind::Button}, {"btnDraw", Kind::Button}, {"nodeCenter"},
                            {"imgStatus", Kind::Image, "nodeCenter"}, {"imgMf"}, {"imgDrawing"}, {"imgDrawed"},
                            {"labSignInfo", Kind::Text}, {"pnlMain"}, {"Image_1"}, {"pnlBottom"}, {"imgBarBg"},
                            {"barProgress", Kind::Bar, "imgBarBg"}};
  // Unlike the wheel above, the sectors are searched in the whole layout here, while each label is
  // still tied to its own sector.
  for (int i = 1; i <= SignAlertLayer::kSectorCount; ++i) {
    const std::string sector = "node" + std::to_string(i);
    sign.push_back({sector});
    sign.push_back({"lab_count", Kind::Text, sector});
  }
  // Asks for icon_line_1 to icon_line_6, all inside the progress bar's background.
  for (int d = 1; d <= 6; ++d) sign.push_back({"icon_line_" + std::to_string(d), Kind::Any, "imgBarBg"});
  // Each level has its own node with the same five names inside, from node_c1 up to kLevelCount.
  // Three of them need only exist; the amount must be a Text and btnGet a Button.
  for (int k = 1; k <= SignAlertLayer::kLevelCount; ++k) {
    const std::string level = "node_c" + std::to_string(k);
    sign.push_back({level});
    for (const char* name : {"labInfo", "imgReach", "imgYlq"}) sign.push_back({name, Kind::Any, level});
    sign.push_back({"labAmount", Kind::Text, level});
    sign.push_back({"btnGet", Kind::Button, level});
  }
  expectWidgets(kSignAlertLayout, sign);
}

}  // namespace
}  // namespace app::views::testing
