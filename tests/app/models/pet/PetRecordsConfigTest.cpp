// The item and award records, and the indexes of the packaged tables.
#include <cmath>
#include <set>

#include "src/app/models/pet/PetData.h"
#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

// Covers what a record fills in by itself: defaults for fields that were not given, icon names
// built from the id, and type answers that are remembered once asked.
TEST(PetRecords, ItemDefaultsNamesAndHeldAnswers) {
  ItemData item(Json{{"id", 55}, {"type", ItemData::kTypeCoupon}, {"name", "满减券"}});
  EXPECT_EQ(item.get("enableComposite"), true);
  EXPECT_EQ(item.get("vipLimit"), 0);
  // A field without value or default reads as null through get() and does not appear in fields().
  EXPECT_TRUE(item.get("ver").is_null());
  EXPECT_FALSE(item.fields().contains("title"));
  // toTable() keeps the id and count and drops type and name; a count that was never given is
  // written as 0.
  EXPECT_EQ(item.toTable(), (Json{{"id", 55}, {"count", 0}}));
  EXPECT_EQ(item.getIcon(), "item_big_a_55.png");
  EXPECT_EQ(item.getIconUrl(), "icon_img/item_big_a_55.png");
  // A full address is returned unchanged, whereas the plain file name above gets the icon_img/
  // prefix.
  item.setMiddleIcon("https://cdn.example/icon.png");
  EXPECT_EQ(item.getMiddleIconUrl(), "https://cdn.example/icon.png");
  // An empty name gives no address at all, not the bare folder prefix.
  item.setSmallIcon("");
  EXPECT_EQ(item.getSmallIconUrl(), std::nullopt);
  // The type answer is held for the record's life.
  EXPECT_TRUE(item.isCoupon());
  item.setType(ItemData::kTypeReal);
  EXPECT_TRUE(item.isCoupon());
  // isReal() had not been asked before the type changed, so it goes by the new type. The record
  // now answers true to both questions, and the order of calls decides which answers are stale.
  EXPECT_TRUE(item.isReal());
}

TEST(PetRecords, NameWithCount) {
  struct Case {
    Json props;
    std::int64_t count;
    std::string text;
  };
  // The type 74 row shows its name alone, diamonds and beans put the count in front, an item with
  // hasLastDate reads the count as days, and the last row falls through to the x form.
  for (const Case& c : std::vector<Case>{
           {{{"type", 74}, {"name", "满减券"}}, 9, "满减券"},
           {{{"name", "钻石"}}, 30, "30钻石"},
           {{{"name", "金豆"}}, 2, "2金豆"},
           {{{"name", "月卡"}, {"hasLastDate", true}}, 7, "月卡7天"},
           {{{"name", "宝箱"}}, 3, "宝箱x3"},
       })
    EXPECT_EQ(ItemData(c.props).getNameWithCount(c.count), c.text) << c.props.dump();
}

TEST(PetRecords, Awards) {
  // Empty lists count as no award, so create() gives null just as it does for a null table.
  Json none = {{"items", Json::array()}, {"vipItems", Json::array()}};
  EXPECT_EQ(AwardData::create(&none), nullptr);
  EXPECT_EQ(AwardData::create(nullptr), nullptr);

  Json vipOnly = {{"vipItems", Json::array({{{"id", 1}, {"count", 2}}})}};
  auto vip = AwardData::create(&vipOnly);
  ASSERT_NE(vip, nullptr);
  // VIP items are enough for a record to exist, but they are not mixed into the normal items. The
  // record's own list is unset here, not empty.
  EXPECT_TRUE(vip->getNormalItemDataArr().empty());
  EXPECT_FALSE(vip->getItemDataArr().has_value());

  Json both = {{"id", 4}, {"items", Json::array({{{"id", 101}, {"count", 5}}})},
               {"firstItems", Json::array({{{"id", 202}, {"count", 1}}})}};
  // create() takes a pointer because it writes into the caller's table: the first-time items get
  // their isFirstGift mark there.
  auto award = AwardData::create(&both);
  ASSERT_NE(award, nullptr);
  EXPECT_EQ(both["firstItems"][0]["isFirstGift"], true);  // marked in the given table
  auto normal = award->getNormalItemDataArr();
  ASSERT_EQ(normal.size(), 2u);
  // First-time items are appended behind the regular ones, so id 202 comes second.
  EXPECT_EQ(normal[1].getId(), 202);
  EXPECT_EQ(award->getItemDataArr()->size(), 1u);  // the record's own list stays
  EXPECT_EQ(award->toTable().size(), 2u);
  EXPECT_EQ(award->tostring(), "<AwardData>");
}

class PetConfigTest : public PetFixture {};

TEST_F(PetConfigTest, VariantTablesByTag) {
  for (const char* suffix : {"", "O", "P", "Q", "R", "S", "B", "C", "D", "E"}) {
    // Each variant carries its own suffix in "from", which lets the checks below see which table
    // was picked.
    tables[std::string("PetRDRwConfig") + suffix] = Json::array({{{"level", 1}, {"from", suffix}}});
    tables[std::string("CashoutConfig") + suffix] = Json::array({{{"id", 1}, {"rd", 0}, {"from", suffix}}, {{"id", 2}, {"rd", 5}}});
  }
  PetManager& m = make();
  EXPECT_EQ(m.getPetRDRewardData(1)->at("from"), "");
  struct Case {
    std::optional<std::string> tag;
    const char* from;
  };
  // Tags match in lower case only: "o" selects table O, while "O", the unknown "x" and no tag fall
  // back to the table without suffix.
  for (const Case& c : std::vector<Case>{{"o", "O"}, {"p", "P"}, {"q", "Q"}, {"r", "R"}, {"s", "S"}, {"b", "B"},
                                         {"c", "C"}, {"d", "D"}, {"e", "E"}, {"x", ""}, {"O", ""}, {std::nullopt, ""}}) {
    m.setRdCfgTag(c.tag);
    // The tag is handed back as it was set, even where it selects no variant.
    EXPECT_EQ(m.getRdCfgTag(), c.tag);
    EXPECT_EQ(m.getPetRDRewardData(1)->at("from"), c.from) << c.tag.value_or("none");
    EXPECT_EQ(m.getTXConfigs()[0]["from"], c.from);
  }
  // Row 1 has rd 0 and gets no "fixed" mark; row 2 with rd 5 does. The cooling time starts at 0,
  // since no cash-out data has been pulled yet.
  EXPECT_FALSE(m.getTXConfig(1)->contains("fixed"));
  EXPECT_EQ(m.getTXConfig(2)->at("fixed"), true);
  EXPECT_EQ(m.getTXConfig(2)->at("coolEndTime"), 0);
}

TEST_F(PetConfigTest, IndexesAndDerivedValues) {
  // Point 6 to 7 is a 3-4-5 triangle, so 5, and 16 to 22 is 10. Counting the jump from 7 to 16 as
  // well would add about 136.
  tables["PointConfig"] = Json::array({{{"id", 6}, {"x", 0}, {"y", 0}}, {{"id", 7}, {"x", 3}, {"y", 4}},
                                       {{"id", 16}, {"x", 100}, {"y", 100}}, {{"id", 22}, {"x", 100}, {"y", 110}}});
  tables["SkillConfig"] = Json::array({{{"id", 100}, {"level", 1}, {"cTime", 9}}, {{"id", 120}}, {{"id", 220}}});
  tables["FoundationConfig"] = Json::array({{{"id", 1}, {"reward", 50}}});
  tables["EggsConfig"] = Json::array({{{"level", 3}, {"rwPercent", 50}}});
  tables["LHBoxConfig"] = Json{{"2", {{"weight", 5}, {"boxName", "福箱"}, {"luckWord", "好,妙"}}}};
  tables["AreaConfig"] = Json::array({{{"province", "甲省"}, {"city", "一市"}, {"weight", 3}},
                                      {{"province", "乙省"}, {"city", "二市"}},
                                      {{"province", "甲省"}, {"city", "三市"}, {"weight", 99}}});
  PetManager& m = make();
  // 7 and 22 count (5 + 10); 16 does not.
  EXPECT_DOUBLE_EQ(m.getPathLength(), 15);
  EXPECT_EQ(m.getMaxPetLevel(), 30);
  EXPECT_EQ(m.getPetConfig(51), nullptr);
  EXPECT_EQ(m.getPetConfig(3)->at("picId"), 3);
  EXPECT_NE(m.getSkillConfig(120), nullptr);
  // The hundreds do not matter in these samples: both ids ending in 20 give 0, while endings 05,
  // 10 and 15 give 1, 2 and 3.
  EXPECT_EQ(PetManager::skillGroup(120), 0);
  EXPECT_EQ(PetManager::skillGroup(220), 0);
  EXPECT_EQ(PetManager::skillGroup(105), 1);
  EXPECT_EQ(PetManager::skillGroup(210), 2);
  EXPECT_EQ(PetManager::skillGroup(215), 3);
  ASSERT_EQ(m.getSkillDatas().size(), 3u);
  EXPECT_EQ(m.getSkillDatas()[0]["cTime"], 9);
  // -1 marks a fund day that is out of reach, the state before any fund data has arrived.
  EXPECT_EQ(m.getInvestConfigs()[0]["status"], -1);
  // Level 3 gives 1 + 0 = 1; the type is derived, as the row above holds none.
  EXPECT_EQ(m.getEggConfig(3)->at("type"), 1 + 3 % 3);
  // The packaged table is keyed by the text "2" but looked up by number.
  EXPECT_EQ(m.getLHBoxData(2)->at("boxName"), "福箱");
  // Rows are grouped by province in order of first appearance. The third row adds its city to the
  // first group, while its weight of 99 is dropped.
  ASSERT_EQ(m.getAreas().size(), 2u);
  EXPECT_EQ(m.getAreas()[0].weight, 3);  // the first row's
  EXPECT_EQ(m.getAreas()[0].cities, (std::vector<std::string>{"一市", "三市"}));
  EXPECT_FALSE(m.getAreas()[1].weight.has_value());
  EXPECT_EQ(m.getAttestReward(), (Json::array({{{"id", 201}, {"count", 100}}})));
}

TEST_F(PetConfigTest, PictureIdBands) {
  PetManager& m = make();
  EXPECT_EQ(m.getPetPicId(1), 1);
  EXPECT_EQ(m.getPetPicId(50), 50);
  // From 51 the picture id is the level less 49: 51 gives 2 and 99 gives 50. Level 100 leaves this
  // rule and draws from 901 to 906.
  EXPECT_EQ(m.getPetPicId(51), 2);
  EXPECT_EQ(m.getPetPicId(99), 50);
  std::set<std::int64_t> seen;
  for (int i = 0; i < 200; ++i) {
    const std::int64_t id = m.getPetPicId(100);
    EXPECT_GE(id, 901);
    EXPECT_LE(id, 906);
    seen.insert(id);
  }
  // The same id 200 times over would mean that it is fixed, not drawn.
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(PetConfigTest, ParamsConfigOfTwoRowsLeavesTheLimitsUnset) {
  tables["ParamsConfig"] = Json::array({{{"params", {1, 2}}}, {{"params", {3, 4}}}});
  PetManager& m = make();
  // Two rows are one short of the three used in the next test, and then even the limits whose rows
  // are present stay unset. The hour is 0 here, not empty.
  EXPECT_FALSE(m.getMergeRewardLimits().has_value());
  EXPECT_FALSE(m.getDropTimeLimits().has_value());
  EXPECT_EQ(m.getHenuaRwHour(), 0);
}

TEST_F(PetConfigTest, MergeRewardHourIsDrawnOnceForTheTopLevel) {
  tables["ParamsConfig"] = Json::array({{{"params", {1, 2}}}, {{"params", {30, 90}}},
                                        {{"params", Json::array({{{"level", {5, 9}}, {"weights", {{"6", 1}}}},
                                                                 {{"level", {1, 4}}, {"weights", {{"2", 1}, {"3", 1}}}},
                                                                 {{"level", {10, 20}}, {"weights", {{"8", 0}}}}})}}});
  PetManager& m = make();
  EXPECT_EQ((*m.getDropTimeLimits())[1], 90);
  // The band for levels 1 to 4 has keys 2 and 3 with weight 1 each, so a draw of 1 lands on key 2
  // and a draw of 2 on key 3.
  draws({2});  // second band: key 3
  EXPECT_EQ(m.getHenuaRwHour(), 3);
  // This draw stays unused while the hour is held. Setting the hour to 0 releases it, and the next
  // call then uses the waiting 1 to get key 2.
  draws({1});
  EXPECT_EQ(m.getHenuaRwHour(), 3);  // held
  m.setHenuaRwHour(0);
  EXPECT_EQ(m.getHenuaRwHour(), 2);
  m.petList() = Json::array({m.createPetData(12, 1, 1)});
  // The list was replaced directly, so the index built from it has to be refreshed before the top
  // level follows.
  m.resetPetDataDict(true);
  // Without this the held 2 would be returned. Level 12 falls in the band 10 to 20, whose single
  // key has weight 0, so nothing can be drawn.
  m.setHenuaRwHour(0);
  EXPECT_EQ(m.getHenuaRwHour(), std::nullopt);  // weights add up to 0
}

}  // namespace
}  // namespace app::pet::testing
