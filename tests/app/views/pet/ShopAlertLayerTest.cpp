// The egg shop: the listed rows, each row's buttons by its level against the top pet level, the
// scroll to the player's level kept within the list, and the purchases through the target.
#include <gtest/gtest.h>

#include <vector>

#include "src/app/views/pet/PetViews.h"
#include "src/app/views/pet/ShopAlertLayer.h"
#include "src/app/views/pet/ShopHatchInfoLayer.h"
#include "src/app/views/pet/ShopRules.h"
#include "src/app/ex/TableViewEx.h"
#include "tests/app/views/pet/PetViewsTestSupport.h"

namespace app::views::pet::testing {
namespace {

// Both ends are included, and a from above to gives an empty array. hTime is in milliseconds and
// grows with the level, so level 3 hatches in 270 000 ms.
json eggRows(int from, int to) {
  json rows = json::array();
  for (int level = from; level <= to; ++level) rows.push_back({{"level", level}, {"hTime", 90000 * level}});
  return rows;
}

TEST(ShopRulesTest, ListsEggsUpToTheTopLevelAndFiveBelowTheHighest) {
  auto levels = [](const json& rows) {
    std::vector<std::int64_t> out;
    for (const auto& r : rows) out.push_back(r["level"].get<std::int64_t>());
    return out;
  };
  // With top 12 of 30 the top level is the limit, which gives 12 rows. With top 28 the limit is 30
  // - 5 = 25, so the last row is level 25.
  EXPECT_EQ(levels(listedEggRows(eggRows(1, 30), 12, 30)).size(), 12u);
  EXPECT_EQ(levels(listedEggRows(eggRows(1, 30), 28, 30)).back(), 25);
  EXPECT_TRUE(listedEggRows(json::array(), 12, 30).empty());
  EXPECT_TRUE(listedEggRows(json(), 12, 30).empty());
  // A row whose level is not a number is dropped, and the rows after it are still listed.
  EXPECT_EQ(levels(listedEggRows(json::array({{{"level", "x"}}, {{"level", 2}}}), 5, 30)),
            (std::vector<std::int64_t>{2}));
}

TEST(ShopRulesTest, RowButtonsByLevelAgainstTheTopLevel) {
  // L is the row's level and T the top pet level. The text in open names the level L + 5: row 8
  // waits for 13 and row 12 for 17. A row can be gold and locked at once, as level 1 is under top
  // 3, so the two flags are checked separately.
  struct Case {
    std::int64_t L, T;
    double diamond;
    std::int64_t free;
    bool gold, dia, video, locked;
    const char* open;
  };
  const Case cases[] = {
      // top 12: gold for 1 to 7, diamonds on 6 and 7, the video only on 5, 8 to 12 locked
      {1, 12, 10, 0, true, false, false, false, ""},
      {5, 12, 10, 0, true, false, true, false, ""},
      {6, 12, 10, 0, true, true, false, false, ""},
      {7, 12, 10, 0, true, true, false, false, ""},
      {7, 12, 0, 0, true, false, false, false, ""},
      {8, 12, 10, 0, false, false, false, true, "13级可购买"},
      {12, 12, 10, 0, false, false, false, true, "17级可购买"},
      // top 3: level 1 for gold but greyed, 2 and 3 locked
      {1, 3, 10, 0, true, false, false, true, "6级可购买"},
      {2, 3, 10, 0, false, false, false, true, "7级可购买"},
      {3, 3, 10, 0, false, false, false, true, "8级可购买"},
  };
  for (const Case& c : cases) {
    const ShopRowView v = shopRowView({c.L, c.T, c.diamond, c.free});
    SCOPED_TRACE(std::to_string(c.L) + "/" + std::to_string(c.T));
    EXPECT_FALSE(v.free);
    EXPECT_EQ(v.goldEnabled, c.gold);
    EXPECT_EQ(v.diamond, c.dia);
    EXPECT_EQ(v.askVideo, c.video);
    EXPECT_EQ(v.locked, c.locked);
    EXPECT_EQ(v.openText, c.open);
  }
  // Free eggs show only their button, whatever the level.
  for (std::int64_t L : {1, 6, 12}) EXPECT_TRUE(shopRowView({L, 12, 10, 2}).free);
}

// A row is 191 high, so a view of 1146 shows six. An offset of -573 leaves three rows below the
// view: of 20 rows, 12 to 17 are seen. A positive offset is right only for a list shorter than the
// view: 4 rows take 764, and 1146 - 764 = 382 puts the first one at the top.
TEST(ShopRulesTest, TheScrollToTheLevelStaysWithinTheList) {
  struct Case {
    std::int64_t top;
    std::size_t rows;
    float view;
    std::optional<float> offset;
  };
  const Case cases[] = {
      {8, 20, 1146, std::nullopt},        // the table view's own
      {20, 20, 1146, -573.0f},           // row 14 fourth from the top: -(20 - 17) x 191
      {20, 15, 1146, 0.0f},              // would be +382: a blank band under the last row
      {100, 95, 1146, 0.0f},             // the index is capped at 93, and the end is kept
      {12, 4, 1146, 1146.0f - 4 * 191},  // a list shorter than the view starts at its top
  };
  for (const Case& c : cases) EXPECT_EQ(shopScrollOffset(c.top, c.rows, c.view), c.offset) << c.top << "/" << c.rows;
}

// Is a node, so that setTarget accepts it, and a delegate, so that the dialog can call it. Each
// action is recorded with its level, or 0 for the close; the query hasBuyPetByDiamond leaves no
// entry.
class Target : public engine::Node, public ShopAlertDelegate {
 public:
  std::vector<std::pair<std::string, std::int64_t>> calls;
  bool diamonds = true;
  bool freeAnswer = true;
  bool shopAlertDidClickedClose(AlertLayerBase&) override {
    calls.emplace_back("close", 0);
    return true;
  }
  void buyPetByGold(std::int64_t l) override { calls.emplace_back("gold", l); }
  bool hasBuyPetByDiamond() const override { return diamonds; }
  void buyPetByDiamond(std::int64_t l) override { calls.emplace_back("diamond", l); }
  bool getFreePetEgg(std::int64_t l) override {
    calls.emplace_back("free", l);
    return freeAnswer;
  }
};

class ShopAlertLayerTest : public PetViewsTest {
 protected:
  // Fill pets before this call, since the dialog is built and stepped here. The target is set
  // before the dialog enters the scene, and the fixture holds it because the dialog is given only
  // a raw pointer.
  ShopAlertLayer& openShop() {
    auto shop = std::make_shared<ShopAlertLayer>();
    target = std::make_shared<Target>();
    scene->addChild(target);
    shop->setTarget(target.get());
    return open(shop);
  }
  // Finds a row by its level and not by its index. Cells that are null or of another type, such as
  // a tail cell, are skipped, so null means that the table returned no cell for that level.
  ShopCellNode* row(ShopAlertLayer& shop, std::int64_t level) {
    for (long i = 0; i < shop.getTableView()->numberOfCells(); ++i)
      if (auto* cell = dynamic_cast<ShopCellNode*>(shop.getTableView()->cellAtIndex(i)); cell && cell->getLevel() == level)
        return cell;
    return nullptr;
  }
  std::shared_ptr<Target> target;
};

// The top level alone brings no rows, and without rows the tail cell is left out too.
TEST_F(ShopAlertLayerTest, AnEmptyEggTableGivesNoRowsAtAll) {
  pets.top = 12;
  auto& shop = openShop();
  EXPECT_EQ(shop.getTableView()->numberOfCells(), 0);
}

TEST_F(ShopAlertLayerTest, RowsAndTheirZeroHeightTailFillTheTableFromTheTop) {
  pets.top = 5;
  pets.eggs = eggRows(1, 30);
  for (int l = 1; l <= 30; ++l) pets.goldPrice[l] = 1000.0 * l;
  auto& shop = openShop();
  // Five listed levels and the one tail cell.
  ASSERT_EQ(shop.getTableView()->numberOfCells(), 6);
  ShopCellNode* one = row(shop, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(textOf(one->find("labTime")), "1分30秒");  // 90 000 ms
  EXPECT_TRUE(one->find("btnGold")->isVisible());
  EXPECT_TRUE(isEnabled(one->find("btnGold")));
  EXPECT_FLOAT_EQ(one->find("btnGold")->getPositionY(), 93.5f);
  ShopCellNode* four = row(shop, 4);
  ASSERT_NE(four, nullptr);
  EXPECT_FALSE(isEnabled(four->find("btnGold")));
  // Level 4 needs top level 4 + 5 = 9, so at top 5 its gold button is disabled and the text names
  // 9.
  EXPECT_EQ(textOf(four->find("labOpen")), "9级可购买");
}

TEST_F(ShopAlertLayerTest, APurchaseGoesToTheTargetWithItsStatistic) {
  pets.top = 12;
  pets.eggs = eggRows(1, 30);
  pets.diamondPrice[6] = 30;
  auto& shop = openShop();
  // A row's button reaches the dialog, and through it the target.
  ShopCellNode* seven = row(shop, 7);
  ASSERT_NE(seven, nullptr);
  tapNode(seven->find("btnGold"));
  // This and the next call go straight to the dialog's handlers; only the gold purchase above is a
  // real tap. All three must reach both the target and the statistics.
  shop.buyByDiamondOnClicked(6, row(shop, 6));
  EXPECT_TRUE(shop.getOnClicked(2));
  ASSERT_EQ(target->calls.size(), 3u);
  EXPECT_EQ(target->calls[0], (std::pair<std::string, std::int64_t>{"gold", 7}));
  EXPECT_EQ(target->calls[1], (std::pair<std::string, std::int64_t>{"diamond", 6}));
  ASSERT_EQ(pets.stats.size(), 3u);
  EXPECT_EQ(pets.stats[0], (std::pair<int, std::string>{kLEEggStoreAlertClicked, "7;金币"}));
  EXPECT_EQ(pets.stats[2].second, "2;领取");
  shop.close();
  EXPECT_EQ(target->calls.back().first, "close");
}

TEST_F(ShopAlertLayerTest, TheVideoRowCountsDownItsCoolDownAndThenOffersOnce) {
  pets.top = 12;
  pets.eggs = eggRows(1, 30);
  const auto now = static_cast<std::int64_t>(kStart);
  // now is kStart without its half second, so the cool-down ends 2.5 s after the clock's start,
  // yet the label reads 00:03.
  pets.adInfo = json{{"remCount", 2}, {"coolEndTime", now + 3}};
  auto& shop = openShop();
  ShopCellNode* five = row(shop, 5);
  ASSERT_NE(five, nullptr);
  engine::Node* ad = five->find("btnAD");
  ASSERT_TRUE(ad->isVisible());
  EXPECT_FALSE(isEnabled(ad));
  // The gold button moves down to 57 in the row that also has the video button; alone it stands at
  // 93.5.
  EXPECT_FLOAT_EQ(five->find("btnGold")->getPositionY(), 57);
  EXPECT_EQ(textOf(ex::findViewByName(*ad, "labRemTime")), "00:03");
  // 3.5 s takes the clock past the end of the cool-down, so the same button becomes enabled and
  // its countdown text is emptied, without the dialog being opened again.
  step(3.5);
  EXPECT_TRUE(isEnabled(ad));
  EXPECT_EQ(textOf(ex::findViewByName(*ad, "labRemTime")), "");
}

TEST_F(ShopAlertLayerTest, TappingAnEggShowsItsHatchingInformationAboveIt) {
  registerPetViews();
  pets.top = 5;
  pets.eggs = eggRows(1, 30);
  auto& shop = openShop();
  ShopCellNode* three = row(shop, 3);
  ASSERT_NE(three, nullptr);
  engine::Node* egg = three->find("imgSprite");
  ASSERT_NE(egg, nullptr);
  tapNode(egg);
  // Borrowed from the shop's list of children, which owns the layer, so it is read before a later
  // step can remove the hidden layer.
  ShopHatchInfoLayer* info = nullptr;
  for (const auto& child : shop.getChildren())
    if (auto* found = dynamic_cast<ShopHatchInfoLayer*>(child.get())) info = found;
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getLevelText(), "3级蛋");
  EXPECT_EQ(info->getTimeText(), "孵化时间 4分30秒");  // 270 000 ms
  // The egg lies inside a table cell and the bubble in another layer, so both are compared in
  // world space. The bubble's position is relative to its parent, which is why the parent converts
  // it.
  const engine::Vec2 eggTop = egg->convertToWorldSpace({0, egg->getContentSize().height});
  const engine::Vec2 bubble = info->getBubble()->getParent()->convertToWorldSpace(info->getBubble()->getPosition());
  EXPECT_FLOAT_EQ(bubble.y, eggTop.y + ShopHatchInfoLayer::kGap);
  // A tap closes it.
  tap({5, 5});
  EXPECT_TRUE(info->getHiding());
}

TEST_F(ShopAlertLayerTest, HighLevelsScrollWithoutABlankBand) {
  pets.top = 30;
  pets.maxLevel = 30;
  pets.eggs = eggRows(1, 30);
  auto& shop = openShop();
  const float view = shop.getViewSize().height;
  // The expected offset comes from the rule tested above, fed with the dialog's own row count and
  // view height. This test therefore covers that the dialog applies the rule, and the last check
  // that no positive offset gets through.
  const auto expected = shopScrollOffset(30, shop.getListedRows().size(), view);
  ASSERT_TRUE(expected);
  EXPECT_FLOAT_EQ(shop.getTableView()->getContentOffset().y, *expected);
  EXPECT_LE(shop.getTableView()->getContentOffset().y, 0);
}

}  // namespace
}  // namespace app::views::pet::testing
