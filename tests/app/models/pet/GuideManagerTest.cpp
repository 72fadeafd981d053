// Guide lines, the last main step, saving steps and finishing the main line.
#include "src/app/models/guide/GuideManager.h"
#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

class GuideTest : public PetFixture {
 public:
  // The lambdas capture the fixture and look at its tables, pets and user when called, not when
  // the services are built. The fixture must therefore outlive the manager that holds them.
  GuideServices guideServices() {
    GuideServices s;
    // A missing table is reported as a null pointer. A found one is handed out as a pointer into
    // the map, which stays valid when other tables are added.
    s.configs = [this](std::string_view name) -> const Json* {
      auto it = serverTables.find(std::string(name));
      return it == serverTables.end() ? nullptr : &it->second;
    };
    s.petValue = [this](std::string_view key, const Json& fallback) { return pets->getValueForKey(key, fallback); };
    s.setPetValue = [this](std::string_view key, const Json& value) { pets->setValueForKey(key, value); };
    s.userValue = [this](std::string_view key, const Json& fallback) {
      auto it = user.find(key);
      return it == user.end() ? fallback : *it;
    };
    s.isOpen = [] { return true; };
    s.stLEGameGuide = [this](std::int64_t id, int state, const Json& extra) { guideStats.push_back({id, state, extra}); };
    s.storage = [this] { return pets->getStorage(); };
    s.gold = [this] { return pets->getGold(); };
    return s;
  }
  // Builds a new manager on each call, over the same pet store, which is made only if the test has
  // not done so. The previous manager is destroyed, so a reference from an earlier call must not
  // be used again. Tests fill serverTables before calling this, so that init already finds the
  // rows.
  GuideManager& guide() {
    if (!pets) make();
    manager = std::make_unique<GuideManager>(guideServices());
    manager->init();
    return *manager;
  }
  void TearDown() override {
    // The manager's services reach into pets, so it goes before the base fixture is torn down.
    manager.reset();
    PetFixture::TearDown();
  }
  // Makes one config row per pair, id first and line second: {20, 2} becomes a row with id 20 and
  // guideLine 2.
  static Json lines(std::vector<std::pair<int, int>> idLine) {
    Json rows = Json::array();
    for (auto [id, line] : idLine) rows.push_back({{"id", id}, {"guideLine", line}});
    return rows;
  }

  struct GuideStat {
    std::int64_t id;
    int state;
    Json extra;
  };
  std::map<std::string, Json> serverTables;
  std::vector<GuideStat> guideStats;
  std::unique_ptr<GuideManager> manager;
};

TEST_F(GuideTest, WithoutATableTheMainLineIsStepOneAlone) {
  GuideManager& g = guide();
  EXPECT_EQ(g.getMainlineGuideLastStep(), 1);
  EXPECT_TRUE(g.isValidCurGuideStep(1, 1));
  EXPECT_FALSE(g.isValidCurGuideStep(1, 2));
  EXPECT_FALSE(g.isValidCurGuideStep(2, 1));
  // An absent step is refused even on the main line, where step 1 would be valid.
  EXPECT_FALSE(g.isValidCurGuideStep(1, std::nullopt));
  EXPECT_FALSE(g.isMainlineGuideFinish());
  g.saveGuideStepState(1, 1, true);
  EXPECT_TRUE(g.isMainlineGuideFinish());
  ASSERT_EQ(count("event_guide_finished"), 1);
  EXPECT_EQ(bus.back().second, (Json{{"guideId", 1}, {"isLstMainGuide", true}}));
}

TEST_F(GuideTest, LinesStartsAndWhatFinishesTheMainLine) {
  serverTables["GuideConfig"] = lines({{1, 1}, {2, 1}, {3, 1}, {20, 2}, {21, 2}, {4, 1}, {5, 1}, {6, 1}, {99, 0}});
  serverTables["GuideConfig"].push_back({{"id", 50}});  // in no line
  GuideManager& g = guide();
  EXPECT_EQ(g.getMainlineGuideLastStep(), 6);
  EXPECT_EQ(g.lineStarts().at(2), 20);
  EXPECT_EQ(g.lineTotals().at(2), 2);
  EXPECT_TRUE(g.isValidCurGuideStep(2, 21));
  EXPECT_FALSE(g.isValidCurGuideStep(2, 22));
  EXPECT_TRUE(g.isValidCurGuideStep(2, 3));  // below the line's start
  EXPECT_NE(g.getConfigGuideStepById(50), nullptr);
  EXPECT_EQ(g.getConfigGuideStepById(51), nullptr);
  g.saveGuideStepState(1, 6, false);
  g.saveGuideStepState(2, 6, true);
  EXPECT_FALSE(g.isMainlineGuideFinish());
  EXPECT_EQ(bus.back().second["isLstMainGuide"], false);
  g.saveGuideStepState(1, 6, true);
  EXPECT_TRUE(g.isMainlineGuideFinish());
  Json progress = g.getGuideProgress();
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(progress[std::to_string(id)], true) << id;
}

TEST_F(GuideTest, SavedStepsAccumulateInOneMap) {
  serverTables["GuideConfig"] = lines({{1, 1}, {2, 1}, {3, 1}});
  GuideManager& g = guide();
  g.saveGuideStepState(1, 1, true);
  g.saveGuideStepState(1, 2, true);
  EXPECT_EQ(g.isDoneGuideStep(1), true);
  EXPECT_EQ(g.isDoneGuideStep(2), true);
  // A step that was never saved reads as null, not as false.
  EXPECT_TRUE(g.isDoneGuideStep(3).is_null());
  EXPECT_EQ(pets->table()["guideProgress"], (Json{{"1", true}, {"2", true}}));
}

TEST_F(GuideTest, TheFinishFlagPrefersThePetStore) {
  user["isGuideFinish"] = true;
  GuideManager& g = guide();
  EXPECT_TRUE(g.isMainlineGuideFinish());
  // A false stored with the pet must win over the user's true. The user's value serves only while
  // the pet store has no flag, so a stored false must not be taken for a missing one.
  pets->setValueForKey("isGuideFinish", false);
  EXPECT_FALSE(g.isMainlineGuideFinish());
}

TEST_F(GuideTest, EveryGuideIsMarkedDoneOnce) {
  serverTables["GuideConfig"] = lines({{1, 1}, {39, 2}, {40, 2}, {41, 3}});
  GuideManager& g = guide();
  g.setAllGuideComplete();
  // The expected map is not a copy of the table's ids: 40 and 41 are absent, while 94 is present
  // without having a row.
  EXPECT_EQ(pets->table()["guideProgress"], (Json{{"1", true}, {"39", true}, {"94", true}}));
  EXPECT_TRUE(g.isMainlineGuideFinish());
  // With progress already stored, a second call changes nothing: step 7 stays false and no id from
  // the table is added.
  pets->setValueForKey("guideProgress", Json{{"7", false}});
  g.setAllGuideComplete();
  EXPECT_EQ(pets->table()["guideProgress"], (Json{{"7", false}}));
}

TEST_F(GuideTest, StepStatistics) {
  serverTables["GuideConfig"] = lines({{1, 1}});
  GuideManager& g = guide();
  pets->addStorage(1500);
  pets->setGold(80);
  pets->loadTableForTest({{"kGold", 80}, {"kStorage", 1500}});
  // Five saves give three reports, for 22, 33 and 5 in that order; 32 and 34 add none. Only the
  // report for 22 is checked for an extra text, storage before gold: "1500,80". The one for 33
  // carries null.
  for (int id : {22, 32, 33, 34, 5}) g.saveGuideStepState(3, id, true);
  ASSERT_EQ(guideStats.size(), 3u);
  EXPECT_EQ(guideStats[0].id, 22);
  EXPECT_EQ(guideStats[0].state, 2);
  EXPECT_EQ(guideStats[0].extra, "1500,80");
  EXPECT_EQ(guideStats[1].id, 33);
  EXPECT_TRUE(guideStats[1].extra.is_null());
  EXPECT_EQ(guideStats[2].id, 5);
}

TEST_F(GuideTest, Tips) {
  GuideManager& g = guide();
  EXPECT_EQ(g.getOneTips(), "");
  serverTables["TipsConfig"] = Json::array({{{"category", 1}, {"tips", "甲"}}, {{"category", 2}, {"tips", "乙"}}});
  // The first manager is replaced here, so g is dead from this line on and only h may be used.
  GuideManager& h = guide();
  EXPECT_EQ(h.getOneTips(2), "提示：乙");
  // Draws count from one: with both rows as candidates, a draw of 1 gives the first tip and 2 the
  // second.
  draws({1});
  EXPECT_EQ(h.getOneTips(9), "提示：甲");  // no row of that category: all rows
  draws({2});
  EXPECT_EQ(h.getOneTips(), "提示：乙");
}

}  // namespace
}  // namespace app::pet::testing
