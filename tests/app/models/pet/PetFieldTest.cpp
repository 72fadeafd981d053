// Pets, seats and runners, free eggs and the landing timer on the stepped clock.
#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

// Fixture for the field tests, with the tables that decide when a box may drop.
class PetFieldTest : public PetFixture {
 public:
  void SetUp() override {
    PetFixture::SetUp();
    tables["ParamsConfig"] = Json::array({{{"params", {1, 2}}}, {{"params", {30, 90}}}, {{"params", Json::array()}}});
    // The rows are not in rising order of rgLv on purpose; the box limit test depends on the
    // search meeting 10 before 5.
    tables["DPBoxConfig"] = Json::array({{{"rgLv", 1}, {"limit", 1}}, {{"rgLv", 10}, {"limit", 3}}, {{"rgLv", 5}, {"limit", 9}}});
    // Matched by the number of boxes on the field. A roll has to be below the rate, so with no box
    // 29 passes and 30 fails, and with one box a roll of 1 already fails.
    tables["DPRateConfig"] = Json::array({{{"count", 0}, {"rate", 30}}, {{"count", 1}, {"rate", 1}}});
  }
  // Replaces the field with pets of the given levels, with id and seat both counting from 1. It
  // works on pets, so make() has to come first.
  void field(std::vector<std::int64_t> levels) {
    Json list = Json::array();
    std::int64_t id = 0;
    for (auto level : levels) {
      ++id;
      list.push_back(pets->createPetData(level, id, id));
    }
    pets->petList() = list;
    // The list is assigned directly, so the values derived from it, such as the top level, must be
    // worked out again.
    pets->resetPetDataDict(true);
  }
};

TEST_F(PetFieldTest, SeatsAndRunners) {
  PetManager& m = make();
  struct Case {
    std::int64_t level;
    int seats, runners;
  };
  // Seats stay at 8 up to level 4, then are level + 4 up to 20: level 5 gives 9 and level 16 gives
  // 20. Runners are level + 2 up to 12, which level 10 reaches.
  for (const Case& c : std::vector<Case>{{1, 8, 3}, {3, 8, 5}, {4, 8, 6}, {5, 9, 7}, {10, 14, 12}, {15, 19, 12},
                                         {16, 20, 12}, {40, 20, 12}}) {
    EXPECT_EQ(m.getMaxSeatCount(c.level), c.seats) << c.level;
    EXPECT_EQ(m.getMaxRunCount(c.level), c.runners) << c.level;
  }
  field({4});
  // Without an argument the top pet's level is used, here 4.
  EXPECT_EQ(m.getMaxSeatCount(), 8);
}

TEST_F(PetFieldTest, NewPetRecordsAndTheFavouredProperty) {
  PetManager& m = make();
  // Weights 10, 80, 10 for properties 1, 2, 3 (the row favours 2).
  struct Case {
    std::int64_t roll, property;
  };
  // The weights add up to 100, so rolls 1 to 10 give property 1, 11 to 90 give 2 and 91 to 100
  // give 3. The rows test both ends of each range.
  for (const Case& c : std::vector<Case>{{1, 1}, {10, 1}, {11, 2}, {90, 2}, {91, 3}, {100, 3}}) {
    // Fixes the next random number, so the property no longer depends on chance.
    draws({c.roll});
    Json pet = m.createPetData(3, 5, 2, 77);
    EXPECT_EQ(pet["property"], c.property) << c.roll;
    EXPECT_EQ(pet["picId"], 77);
    // The type is 1 + level % 3, so level 3 gives 1.
    EXPECT_EQ(pet["type"], 1);
    EXPECT_EQ(pet["blood"], 30);
    EXPECT_EQ(pet["state"], 0);
  }
}

TEST_F(PetFieldTest, TopLevelTypeAndFood) {
  PetManager& m = make();
  field({1, 1, 1});
  EXPECT_EQ(m.getTopPetType(), 2);
  EXPECT_EQ(m.getTopPetLevel(), 1);
  // The top level occurs twice and is not in first place, so neither order nor repetition may
  // matter.
  field({3, 7, 2, 7});
  EXPECT_EQ(m.getTopPetLevel(), 7);
  EXPECT_EQ(m.getTopPetType(), 1 + 7 % 3);
  EXPECT_EQ(m.getLowestPetLevel(), 2);
  EXPECT_EQ(m.getTopFood(), 7);
  // On an empty field the top level falls back to 1, while the lowest level and the top food are
  // 0.
  field({});
  EXPECT_EQ(m.getTopPetLevel(), 1);
  EXPECT_EQ(m.getLowestPetLevel(), 0);
  EXPECT_EQ(m.getTopFood(), 0);
}

TEST_F(PetFieldTest, ARisingTopLevelIsReportedAndFlagsTheNewPet) {
  PetManager& m = make();
  field({2});
  // Drops whatever setting up the field reported, so the count below covers the new pet alone.
  stats.clear();
  m.petList().push_back(m.createPetData(5, 9, 2));
  m.resetPetDataDict(false, &m.petList().back());
  EXPECT_EQ(m.petList().back()["newFlag"], 1);
  ASSERT_EQ(stats.size(), 1u);
  // The text begins with the gold and the new top level, 12000 and 5.
  EXPECT_EQ(stats[0], (std::pair<int, std::string>{134, "12000;5;1;1;1"}));
  EXPECT_EQ(m.table()["petschangetp"], kNow);
}

TEST_F(PetFieldTest, FreeEggs) {
  PetManager& m = make();
  step(0.11);
  EXPECT_EQ(m.useFreeEgg(2), 0);
  // Using an egg that is not there gives 0 and must not create an empty record in the saved table.
  EXPECT_FALSE(m.table().contains("freeeggdatas"));
  // Two eggs arrive and one is used below, so one is left in both the count and the saved table.
  m.gotFreePetEggs(2, 2);
  EXPECT_EQ(stats.back().first, 135);
  EXPECT_EQ(stats.back().second, "1;2;1;nil;免费购买;0;12000");
  EXPECT_EQ(m.useFreeEgg(2), 1);
  EXPECT_EQ(m.getFreeEggCount(2), 1);
  EXPECT_EQ(m.table()["freeeggdatas"], (Json::array({{{"level", 2}, {"count", 1}}})));
  EXPECT_FALSE(m.getEggShopRedPointFlag());  // below top level 8
  field({8});
  EXPECT_TRUE(m.getEggShopRedPointFlag());
  // Uses the last egg; with none left the mark goes out even at top level 8.
  m.useFreeEgg(2);
  EXPECT_FALSE(m.getEggShopRedPointFlag());
}

TEST_F(PetFieldTest, TheLandingTimerWaitsForTheMainGuide) {
  guideFinished = false;
  PetManager& m = make();
  m.startLandEggHandle();
  EXPECT_FALSE(m.isLandEggTimerRunning());
  // A restart must obey the same condition as a start, or it would get round the guide.
  m.restartLandEggHandle();
  EXPECT_FALSE(m.isLandEggTimerRunning());
}

TEST_F(PetFieldTest, EggsLandOnTheDelayAndTheTimerRearms) {
  controller = "MatchController";  // no boxes
  PetManager& m = make();
  m.startLandEggHandle();
  EXPECT_TRUE(m.isLandEggTimerRunning());
  EXPECT_EQ(m.getDropEndTime(), kNow + 30);
  EXPECT_EQ(count("event_start_landegg_timer"), 1);
  // Stops just short of the 30 second delay, and the next step crosses it, so the landing is tied
  // to the delay itself.
  step(29.9);
  EXPECT_EQ(count("event_land_egg"), 0);
  step(0.2);
  ASSERT_EQ(count("event_land_egg"), 1);
  ASSERT_EQ(m.getPetDatas().size(), 1u);
  // A landed egg has state -1, unlike a box with state 3, and takes the first free seat.
  EXPECT_EQ(m.getPetDatas()[0]["state"], -1);
  EXPECT_EQ(m.getPetDatas()[0]["seatId"], 1);
  EXPECT_EQ(today["kDropEggCount"], 1);
  EXPECT_TRUE(m.isLandEggTimerRunning());
  // While a video plays nothing lands; the next landing comes one delay later.
  videoStatus = 1;
  // The timer comes due during the video and arms itself again without a landing, so a further 30
  // seconds are needed once the video is over.
  step(30.1);
  EXPECT_EQ(m.getPetDatas().size(), 1u);
  videoStatus = 0;
  step(30);
  EXPECT_EQ(m.getPetDatas().size(), 2u);
  EXPECT_EQ(m.getPetDatas()[1]["seatId"], 2);
  m.stopLandEggHandle();
  // Longer than three delays, so a timer still running would show.
  step(100);
  EXPECT_EQ(m.getPetDatas().size(), 2u);
}

TEST_F(PetFieldTest, AFullFieldStopsTheLandings) {
  controller = "MatchController";
  PetManager& m = make();
  // Seven pets at level 1 leave one of the eight seats free. The next landing takes it and ends
  // the timer, and a new start on the full field does nothing.
  field({1, 1, 1, 1, 1, 1, 1});
  m.startLandEggHandle();
  step(30.1);
  EXPECT_EQ(m.getPetDatas().size(), 8u);
  EXPECT_FALSE(m.isLandEggTimerRunning());
  m.startLandEggHandle();
  EXPECT_FALSE(m.isLandEggTimerRunning());
}

TEST_F(PetFieldTest, TheBoxLimitFollowsTheTopLevelAndStopsAtTheFirstHigherRow) {
  PetManager& m = make();
  struct Case {
    std::int64_t top, dropped;
    bool box;
  };
  // Rows (1, 1), (10, 3), then (5, 9): at top level 9 the search ends at (10, 3) and never
  // reaches (5, 9); at 10 every row applies and the last one sets the limit.
  for (const Case& c : std::vector<Case>{{9, 0, true}, {9, 1, false}, {10, 8, true}, {10, 9, false}}) {
    // Parentheses make a list of one pet with this level; braces would make two pets, of levels 1
    // and top.
    std::vector<std::int64_t> levels(1, c.top);
    field(levels);
    // Loading replaces the whole table, so the pets just set have to be passed back in with the
    // drop count.
    m.loadTableForTest({{"kDPedBoxCount", c.dropped}, {"mypetdatas", m.getPetDatas()}});
    // A roll of 1 is below the rate of 30 for a field without boxes, so the limit alone decides.
    // At top level 9 the limit is 1; at 10 it is 9, so 8 dropped boxes still allow one more.
    draws({1});
    EXPECT_EQ(m.isTriggerBox(), c.box) << c.top << " " << c.dropped;
  }
}

TEST_F(PetFieldTest, BoxTriggerTests) {
  PetManager& m = make();
  struct Case {
    const char* what;
    std::function<void(PetFieldTest&)> set;
    std::int64_t roll;
    bool box;
  };
  // Apart from the first two, each row spoils a single condition and uses a roll of 1, which would
  // otherwise pass.
  const std::vector<Case> cases = {
      {"roll below the rate", [](PetFieldTest&) {}, 29, true},
      {"roll at the rate", [](PetFieldTest&) {}, 30, false},
      {"another screen", [](PetFieldTest& t) { t.controller = "HomeController"; }, 1, false},
      {"red packets off", [](PetFieldTest& t) { t.rdOpen = false; }, 1, false},
      {"no network", [](PetFieldTest& t) { t.network = false; }, 1, false},
      {"box error", [](PetFieldTest& t) { t.pets->setBoxErrorFlag(true); }, 1, false},
      {"rate 1 with one box on the field", [](PetFieldTest& t) {
         Json box = t.pets->createPetData(1, 1, 1);
         box["state"] = 3;
         box["quality"] = 0;
         t.pets->petList() = Json::array({box});
         t.pets->resetPetDataDict(true);
       }, 1, false},
      {"no rate for two boxes", [](PetFieldTest& t) {
         Json box = t.pets->createPetData(1, 1, 1);
         box["state"] = 3;
         box["quality"] = 0;
         // The same record twice counts as two boxes. The rate table has no row for 2, which must
         // mean no box rather than a default rate.
         t.pets->petList() = Json::array({box, box});
         t.pets->resetPetDataDict(true);
       }, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores what an earlier row may have changed, so each row starts from conditions that allow
    // a box.
    controller = "LobbyController";
    rdOpen = network = true;
    m.setBoxErrorFlag(false);
    m.loadTableForTest(Json::object());
    c.set(*this);
    draws({c.roll});
    EXPECT_EQ(m.isTriggerBox(), c.box);
    // A passed test counts the drop by itself; a failed one must leave the count at 0.
    EXPECT_EQ(m.getDPedBoxCount(), c.box ? 1 : 0);
  }
  // An offline player sees no alert from the chance test.
  EXPECT_EQ(alerts, 0);
}

TEST_F(PetFieldTest, ALandedBoxIsReportedToThePlayerServer) {
  PetManager& m = make();
  m.startLandEggHandle();
  // 5 is below the rate of 30, so a box comes down in place of an egg.
  draws({5});
  step(30.1);
  ASSERT_EQ(m.getPetDatas().size(), 1u);
  const Json& box = m.getPetDatas()[0];
  EXPECT_EQ(box["state"], 3);
  EXPECT_EQ(box["quality"], 0);
  EXPECT_EQ(box["blood"], 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "gotRdDpBox");
  // The server must be told the id that the box has on the field.
  EXPECT_EQ(sent[0].body["id"], box["id"]);
  EXPECT_EQ(m.table()["kDPedBoxCount"], 1);
  // A box adds to the box count and not to the daily count of landed eggs.
  EXPECT_FALSE(today.contains("kDropEggCount"));
  EXPECT_EQ(count("event_land_egg"), 1);
}

}  // namespace
}  // namespace app::pet::testing
