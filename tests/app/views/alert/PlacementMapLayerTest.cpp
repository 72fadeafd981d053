/*
 * Drives the deployment-map dialog, its chooser form and the rename dialog through taps and
 * handler calls, then checks the drawn cells, the model and the store. A plain table test covers
 * the swap rules without a scene. The other tests share a fixture that pushes dialogs onto an
 * alert root and lets them edit one GameComplace backed by a counting fake store. A change passes
 * through three stages, which the tests tell apart: the cells on screen, the list in memory, and
 * the store, which is written when the map dialog's close button is tapped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/models/game/GameComplace.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/ChangeComplaceNameAlertLayer.h"
#include "src/app/views/alert/PlacementMapLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "tests/app/views/alert/MatchDialogTestSupport.h"

namespace app::views::testing {
namespace {

using game::GameConst::COMPLACE_MAP_LIST;
using game::GameConst::ComplaceLayout;

// Kinds as they stand in a layout's cells. A cell of kind 0 is a camp: it shows the camp image and
// takes no taps.
constexpr int kMine = 20, kBomb = 8, kFlag = 30;

// Keeps values in memory and counts the writes, so a test can tell a change held by the model from
// one that was saved.
struct FakeStore : game::IPlayerStore {
  json getValueForKey(const std::string& key, const json& fallback) override {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  void setValueForKey(const std::string& key, const json& value) override {
    values[key] = value;
    // Counts calls, not changes: writing an equal value again still adds one.
    ++writes;
  }
  std::map<std::string, json> values;
  int writes = 0;
};

// The placement rules on pairs of cells {line, position, kind}, in the order they are tested.
TEST(ComplaceSwapRulesTest, TheFirstBrokenRuleGivesItsToast) {
  struct Row {
    ComplaceCell a, b;
    const char* toast;  // null: the swap is allowed
  };
  const Row rows[] = {
      {{5, 2, kMine}, {5, 4, 3}, nullptr},             // a mine within line 5
      {{5, 2, kMine}, {6, 1, 7}, nullptr},             // ... or into line 6
      {{5, 2, kMine}, {5, 2, kMine}, nullptr},         // with itself
      {{5, 2, kMine}, {4, 3, 3}, "地雷只能放在最后两线"},  // not into line 4
      {{1, 3, 5}, {6, 5, kMine}, "地雷只能放在最后两线"},  // whichever cell holds it
      {{5, 2, kMine}, {6, 2, kFlag}, "军旗只能在大本营"},  // the flag off its headquarters
      {{2, 1, kBomb}, {1, 4, 6}, "炸弹不能放在一线"},
      {{1, 4, 6}, {3, 5, kBomb}, "炸弹不能放在一线"},
      {{2, 1, kBomb}, {3, 2, 4}, nullptr},
      {{1, 1, 4}, {1, 5, 9}, nullptr},                 // two front pieces that are no bombs
      {{2, 1, kBomb}, {6, 1, kMine}, "地雷只能放在最后两线"},  // mines are tested first
      {{6, 2, kFlag}, {6, 4, 3}, nullptr},             // headquarters to headquarters
      {{6, 2, kFlag}, {6, 2, kFlag}, nullptr},
      {{6, 2, kFlag}, {6, 3, 3}, "军旗只能在大本营"},      // even another cell of line 6
      {{6, 2, kFlag}, {1, 2, 3}, "军旗只能在大本营"},
      {{6, 4, kMine}, {6, 2, kFlag}, nullptr},         // a mine may take the flag's other headquarters
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.a.line << "," << row.a.position << " <-> " << row.b.line << ","
                                    << row.b.position);
    auto refusal = complaceSwapRefusal(row.a, row.b);
    // An empty result means the swap is allowed. Otherwise it holds the toast text, and the ASSERT
    // must come before the dereference.
    if (row.toast) {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(*refusal, row.toast);
    } else {
      // The streamed *refusal is evaluated only when the check fails, which is just when there is
      // a value to read.
      EXPECT_FALSE(refusal.has_value()) << *refusal;
    }
    EXPECT_EQ(complaceSwapRefusal(row.b, row.a), refusal);  // the order of the taps does not matter
  }
}

class PlacementMapLayerTest : public MatchDialogTest {
 protected:
  // The base set-up comes first because the scene used below belongs to it. The model is
  // initialized before a dialog can read its list.
  void SetUp() override {
    MatchDialogTest::SetUp();
    complace.emplace(nullptr, &store);
    complace->initialize();
    root = mvc::LayerBase::create<AlertRootLayer>();
    scene->addChild(root, 200);
    step(0.016);
  }
  void TearDown() override {
    // Lets go of the alert root before the base class takes down the scene it was added to.
    root.reset();
    MatchDialogTest::TearDown();
  }
  // Pushes the dialog onto the root, shows it and steps the clock so that the opening takes
  // effect. The caller gets a plain reference, to be used only while the root still holds the
  // dialog.
  template <class T = PlacementMapLayer>
  T& open() {
    // The dialog gets a pointer to the fixture's own model, so a test can read its edits straight
    // from complace.
    auto dialog = mvc::LayerBase::create<T>(&*complace);
    EXPECT_TRUE(root->pushAlertLayer(dialog));
    dialog->show();
    step(0.05);
    return *dialog;
  }
  // Taps spaced past the tap lock.
  void tapCell(PlacementMapLayer& map, int line, int position) {
    tapOn(*map.getCell(line, position));
    step(0.25);
  }
  static std::string frameAt(PlacementMapLayer& map, int line, int position) {
    return map.getCell(line, position)->getRenderFile();
  }
  static std::string imageOf(int kind) { return game::GameConst::COMPLACE_IMAGE_DICT().at(kind); }
  // Pages count from 1 and the list from 0: page 1 is entry 0.
  static const ComplaceLayout& builtIn(int page) { return COMPLACE_MAP_LIST()[page - 1].default_map_data; }
  static int kindAt(const ComplaceLayout& layout, int line, int position) { return layout[line - 1][position - 1]; }
  bool arrow(PlacementMapLayer& map, const char* name) {
    return ex::findViewByName(*map.getLayout(), name)->isVisible();
  }

  // Order matters here: members are destroyed in reverse, so the store outlives the model that was
  // given its address.
  FakeStore store;
  std::optional<game::GameComplace> complace;
  std::shared_ptr<AlertRootLayer> root;
};

TEST_F(PlacementMapLayerTest, OpensOnTheDefaultDeploymentWithEveryCellDrawn) {
  auto& map = open();
  EXPECT_EQ(map.getCurIndex(), game::GameConst::COMPLACE_DEFAULT_MAP_INDEX);
  EXPECT_EQ(map.getCurPage(), 1);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*map.getLayout(), "map_title")->getString(),
            COMPLACE_MAP_LIST()[0].default_name);
  EXPECT_FALSE(map.getSelection());
  EXPECT_FALSE(ex::findViewByName(*map.getLayout(), "seleted_light")->isVisible());
  for (int line = 1; line <= 6; ++line) {
    for (int position = 1; position <= 5; ++position) {
      const int kind = kindAt(builtIn(1), line, position);
      SCOPED_TRACE(::testing::Message() << line << "," << position);
      // Kind 0 has to be split off before imageOf, as a camp is drawn with kCampImage.
      EXPECT_EQ(frameAt(map, line, position), kind ? imageOf(kind) : std::string(kCampImage));
      EXPECT_EQ(map.getCell(line, position)->isTouchEnabled(), kind != 0);
    }
  }
}

TEST_F(PlacementMapLayerTest, PagingShowsOneArrowAtEachEndAndClearsTheSelection) {
  auto& map = open();
  const int pages = static_cast<int>(COMPLACE_MAP_LIST().size());
  // With a single page the first page would also be the last, and the arrow checks below could not
  // hold.
  ASSERT_GE(pages, 2);
  EXPECT_FALSE(arrow(map, "btn_last"));
  EXPECT_TRUE(arrow(map, "btn_next"));
  // Selects a piece first, so that the first page turn has a selection to clear.
  tapCell(map, 1, 1);
  ASSERT_TRUE(map.getSelection());
  for (int page = 2; page <= pages; ++page) {
    tapOn(*ex::findViewByName(*map.getLayout(), "btn_next"));
    step(0.25);
    EXPECT_EQ(map.getCurPage(), page);
    EXPECT_EQ(map.getCurIndex(), COMPLACE_MAP_LIST()[page - 1].index);
    EXPECT_FALSE(map.getSelection());
    EXPECT_EQ(frameAt(map, 1, 1), imageOf(kindAt(builtIn(page), 1, 1)));
  }
  EXPECT_TRUE(arrow(map, "btn_last"));
  EXPECT_FALSE(arrow(map, "btn_next"));
  // The next arrow is hidden on the last page, so the handler is called directly instead of
  // through a tap.
  map.nextOnClicked();  // past the last page stays there
  EXPECT_EQ(map.getCurPage(), pages);
  map.lastOnClicked();
  EXPECT_EQ(map.getCurPage(), pages - 1);
}

TEST_F(PlacementMapLayerTest, ASwapExchangesTheCellsAndHandsTheLayoutToTheList) {
  auto& map = open();
  const int a = kindAt(builtIn(1), 1, 1), b = kindAt(builtIn(1), 3, 5);
  // If both cells held the same kind, the exchange would not show in the images or in the stored
  // layout.
  ASSERT_NE(a, b);
  tapCell(map, 1, 1);
  ASSERT_TRUE(map.getSelection());
  EXPECT_TRUE(ex::findViewByName(*map.getLayout(), "seleted_light")->isVisible());
  tapCell(map, 2, 2);  // a camp: nothing, and the selection stays
  ASSERT_TRUE(map.getSelection());
  EXPECT_EQ(map.getSelection()->line, 1);
  tapCell(map, 3, 5);
  EXPECT_FALSE(map.getSelection());
  EXPECT_FALSE(ex::findViewByName(*map.getLayout(), "seleted_light")->isVisible());
  EXPECT_EQ(frameAt(map, 1, 1), imageOf(b));
  EXPECT_EQ(frameAt(map, 3, 5), imageOf(a));
  // Read back through the model rather than the dialog, to show that the swap was handed over at
  // the second tap and not at closing.
  auto stored = complace->get_complace_map_data(map.getCurIndex());
  ASSERT_TRUE(stored);
  EXPECT_EQ(kindAt(*stored, 1, 1), b);
  EXPECT_EQ(kindAt(*stored, 3, 5), a);
  EXPECT_TRUE(complace->is_valid_layout(*stored));
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(store.writes, 0);  // in memory until the close button
}

TEST_F(PlacementMapLayerTest, ARefusedSwapToastsAndChangesNothing) {
  auto& map = open();
  // The built-in layout's first mine and a piece of line 1.
  int mineLine = 0, minePos = 0;
  for (int line = 5; line <= 6 && !mineLine; ++line)
    for (int position = 1; position <= 5; ++position)
      if (kindAt(builtIn(1), line, position) == kMine && !mineLine) mineLine = line, minePos = position;
  ASSERT_NE(mineLine, 0);
  tapCell(map, mineLine, minePos);
  tapCell(map, 1, 3);
  EXPECT_EQ(toasts, std::vector<std::string>{"地雷只能放在最后两线"});
  // A refusal also drops the selection, so the player starts over with the first piece.
  EXPECT_FALSE(map.getSelection());
  EXPECT_EQ(map.getCurLayout(), builtIn(1));
  // map_data stays empty until a layout is handed over, which shows that the refused swap did not
  // reach the model.
  EXPECT_FALSE(complace->get_complace_map_list()[0].map_data);
  // The next tap starts a new selection.
  tapCell(map, 1, 3);
  ASSERT_TRUE(map.getSelection());
  EXPECT_EQ(map.getSelection()->line, 1);
}

// A piece swapped with itself is allowed by the rules, so the second tap counts as a finished
// swap: map_data gets set, though its content equals the built-in layout.
TEST_F(PlacementMapLayerTest, TappingOnePieceTwiceHandsTheLayoutOverUnchanged) {
  auto& map = open();
  tapCell(map, 4, 3);
  tapCell(map, 4, 3);
  EXPECT_TRUE(toasts.empty());
  auto& entry = complace->get_complace_map_list()[0];
  ASSERT_TRUE(entry.map_data);
  EXPECT_EQ(*entry.map_data, builtIn(1));
}

TEST_F(PlacementMapLayerTest, CloseStoresTheListAndTheBackKeyKeepsChangesInMemoryOnly) {
  {
    auto& map = open();
    tapCell(map, 1, 1);
    tapCell(map, 1, 2);
    // The back key closes the map dialog, after which the reference must not be used; the block
    // ends its scope.
    EXPECT_TRUE(root->backKeyOnClicked());
    step(0.05);
  }
  EXPECT_EQ(root->getAlertCount(), 0);
  EXPECT_EQ(store.writes, 0);
  // A board laid out now uses the swapped layout.
  auto packed = complace->pack_complace_map_data(1, 1);
  ASSERT_TRUE(packed);
  const int front1 = kindAt(builtIn(1), 1, 2), front2 = kindAt(builtIn(1), 1, 1);
  // The kind sits in the tens and hundreds digits of a packed number: 2201 / 10 is 220, and 220 %
  // 100 is 20, a mine.
  EXPECT_EQ((*packed)[0] / 10 % 100, front1);
  EXPECT_EQ((*packed)[1] / 10 % 100, front2);

  // Each opening starts afresh on the default page, showing the list as it now is.
  auto& again = open();
  EXPECT_EQ(again.getCurPage(), 1);
  EXPECT_EQ(frameAt(again, 1, 1), imageOf(front1));
  tapOn(*ex::findViewByName(*again.getLayout(), "btn_close"));
  step(0.05);
  EXPECT_EQ(root->getAlertCount(), 0);
  // One write saves the whole list, including the swap made in the earlier opening that the back
  // key had closed.
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(store.values.at(game::kComplaceDataKey), complace->to_json());
}

TEST_F(PlacementMapLayerTest, TheChooserConfirmsTheShownDeploymentWithoutStoring) {
  struct Listener : MsgTarget {
    std::vector<json> heard;
  } listener;
  regMsg(listener, [&](const MsgEvent& e) { listener.heard.push_back(e.msg()); }, "import_complace");
  auto& chooser = open<ImportMapAlertLayer>();
  EXPECT_NE(ex::findViewByName(*chooser.getLayout(), "btn_confirm"), nullptr);
  // Moves to page 2, so the message must carry the index of the shown deployment and not that of
  // the page it opened on.
  chooser.nextOnClicked();
  tapOn(*ex::findViewByName(*chooser.getLayout(), "btn_confirm"));
  step(0.05);
  const std::vector<json> expected{json{{"map_index", COMPLACE_MAP_LIST()[1].index}}};
  // Comparing the whole list also fails on a second message or an extra field.
  EXPECT_EQ(listener.heard, expected);
  EXPECT_EQ(root->getAlertCount(), 0);
  EXPECT_EQ(store.writes, 0);
  // The callback captures the local listener by reference, so it is unregistered before the
  // listener goes out of scope.
  unregAllMsg(listener);
}

// An ASCII character counts as one unit and a Chinese one as two, with 12 units allowed. Counting
// UTF-8 bytes would fail the first row, whose six characters take 18 bytes.
TEST_F(PlacementMapLayerTest, RenameLimitsCountWholeCharacters) {
  struct Row {
    std::string name;
    bool accepted;
  };
  const Row rows[] = {
      {"六个汉字名字", true},                // 6 Chinese characters: 12 units
      {"abcdefghijkl", true},              // 12 ASCII characters
      {"七个汉字的名字", false},             // 14 units
      {"abcdefghijklm", false},            // 13
      {"", true},                          // the empty name
      {"攻abcdefghij", true},              // 2 + 10
      {"攻abcdefghijk", false},            // 2 + 11
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},  // 6 four-byte characters
      {"  两头空格  ", true},              // kept as typed: 4 + 8
  };
  auto& map = open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    toasts.clear();
    tapOn(*ex::findViewByName(*map.getLayout(), "btn_rename"));
    step(0.25);
    // The rename dialog lies on top of the map dialog, which stays open beneath it; the last entry
    // of the alert list is therefore the rename dialog.
    ASSERT_EQ(root->getAlertCount(), 2);
    auto* rename = dynamic_cast<ChangeComplaceNameAlertLayer*>(root->getAlertArr().back());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->getEditBox()->getText(), map.getCurName());  // opens with the current name
    EXPECT_EQ(rename->getEditBox()->getPlaceHolder(), "请输入昵称");
    rename->getEditBox()->setText(row.name);
    // Makes sure the edit box did not cut the text itself, so the outcome below comes from the
    // check made on commit.
    ASSERT_EQ(rename->getEditBox()->getText(), row.name);
    tapOn(*ex::findViewByName(*rename->getLayout(), "btnCommit"));
    step(0.05);
    if (row.accepted) {
      EXPECT_TRUE(toasts.empty());
      EXPECT_EQ(root->getAlertCount(), 1);
      // This holds for the empty name too: it is kept as empty and not replaced by the default
      // name.
      EXPECT_EQ(map.getCurName(), row.name);
      EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*map.getLayout(), "map_title")->getString(), row.name);
      EXPECT_EQ(complace->get_complace_map_name(map.getCurIndex()), row.name);
    } else {
      EXPECT_EQ(toasts, std::vector<std::string>{"长度不能超过12个字节（六个汉字），请重新输入"});
      EXPECT_EQ(root->getAlertCount(), 2);
      EXPECT_EQ(rename->getEditBox()->getText(), row.name);  // kept to be shortened
      EXPECT_NE(map.getCurName(), row.name);
      // A refused name leaves the dialog open, so it is cancelled here to let the next row start
      // from the map dialog alone.
      tapOn(*ex::findViewByName(*rename->getLayout(), "btnCancel"));
      step(0.05);
      EXPECT_EQ(root->getAlertCount(), 1);
    }
  }
  EXPECT_EQ(store.writes, 0);
}

TEST_F(PlacementMapLayerTest, CancelCloseAndBackKeyLeaveTheNameAlone) {
  auto& map = open();
  const std::string before = map.getCurName();
  // The first two entries are widget names to tap, while "back" stands for the back key.
  for (const char* how : {"btnCancel", "btnClose", "back"}) {
    SCOPED_TRACE(how);
    map.renameOnClicked();
    step(0.05);
    auto* rename = dynamic_cast<ChangeComplaceNameAlertLayer*>(root->getAlertArr().back());
    ASSERT_NE(rename, nullptr);
    // Types a new name first, so that a way out which wrongly committed it would change the map's
    // name.
    rename->getEditBox()->setText("新名字");
    if (std::string(how) == "back") {
      EXPECT_TRUE(root->backKeyOnClicked());
    } else {
      tapOn(*ex::findViewByName(*rename->getLayout(), how));
    }
    step(0.05);
    EXPECT_EQ(root->getAlertCount(), 1);
    EXPECT_EQ(map.getCurName(), before);
  }
}

}  // namespace
}  // namespace app::views::testing
