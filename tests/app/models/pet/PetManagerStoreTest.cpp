// The save file, its first start and load rules, the write guards and the integrity check.
#include <filesystem>

#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"
#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

class PetStoreTest : public PetFixture {
 public:
  void SetUp() override {
    PetFixture::SetUp();
    // Two feeder levels make 2 the ceiling for a stored level, and the first hatchery row supplies
    // the hTime of 30 seen at first start.
    tables["FeederConfig"] = Json::array({{{"level", 1}, {"speed", 5}}, {{"level", 2}, {"speed", 8}}});
    tables["HatcheryConfig"] = Json::array({{{"level", 1}, {"hTime", 30}}, {{"level", 2}, {"hTime", 20}}});
    tables["StockmanConfig"] = Json::array({{{"level", 1}, {"amount", 3}, {"frequency", 4}}});
  }
  // Decrypts the file through its own GameState, so it shows only what has reached the disk. A
  // test must step past the save delay first.
  std::optional<Json> onDisk() const {
    const SaveFileKeys keys = SaveFileKeys::fromSettings();
    return GameState::create(keys.xxteaKey, savePath(), keys.secretKey)->load();
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void writeFile(const Json& table) {
    const SaveFileKeys keys = SaveFileKeys::fromSettings();
    ASSERT_TRUE(GameState::create(keys.xxteaKey, savePath(), keys.secretKey)->save(table));
  }
};

TEST_F(PetStoreTest, FirstStartWritesAnEmptyTableAndHoldsTheDefaults) {
  PetManager& m = make();
  // Construction only queues the save; the file appears once the delay has run.
  EXPECT_FALSE(std::filesystem::exists(savePath()));
  step(0.11);
  ASSERT_TRUE(onDisk().has_value());
  // The defaults below come from the getters and are not stored: the file is an empty object while
  // gold reads 12000.
  EXPECT_EQ(*onDisk(), Json::object());
  EXPECT_EQ(m.getGold(), 12000);
  EXPECT_EQ(m.getStorage(), 0);
  EXPECT_EQ(m.getTrial(), 0);
  EXPECT_EQ(m.getFeederLevel(), 1);
  EXPECT_EQ(m.getHatcheryLevel(), 1);
  EXPECT_EQ(m.getStockmanLevel(), 1);
  EXPECT_EQ(m.getPlunderCount(), 10);
  EXPECT_EQ(m.getSkillPoint(), 8);
  EXPECT_EQ(m.getHatcheryData()["hTime"], 30);
  EXPECT_EQ(m.getLastHatchTime(), 30);
  EXPECT_EQ(m.getConsumedData(),
            (Json{{"eggDiamond", 0}, {"eggGold", 0}, {"feeder", 0}, {"hatchery", 0}, {"stockman", 0}}));
  EXPECT_TRUE(m.getMaxBuyDatas().is_null());
  EXPECT_EQ(m.getBestBuyIndex(), 1);
  EXPECT_FALSE(m.isSaveFrozen());
}

TEST_F(PetStoreTest, AStoredTableIsNormalisedAtLoad) {
  // Mixes values to be corrected with values to be kept: feederlevel 9 has no config row, posId 50
  // is out of range, and kLastPetId 3 is below the highest pet id, 8.
  writeFile({{"kGold", 2e74}, {"kStorage", 55}, {"feederlevel", 9}, {"hatcherylevel", 2}, {"kLastPetId", 3},
             {"mypetdatas", Json::array({{{"id", 7}, {"level", 2}, {"posId", 50}, {"picId", 2}},
                                         {{"id", 8}, {"level", 1}, {"state", 3}, {"posId", 12}}})},
             {"freeeggdatas", Json::array({{{"level", 2}, {"count", 4}}})}});
  PetManager& m = make();
  EXPECT_EQ(m.getGold(), 0);  // above 1e74
  EXPECT_EQ(m.getStorage(), 55);
  EXPECT_EQ(m.getFeederLevel(), 2);  // the highest FeederConfig level
  EXPECT_EQ(m.getFeederData()["speed"], 8);
  // Raised from the stored 3 to the highest id among the pets.
  EXPECT_EQ(m.getLastPetId(), 8);
  // 50 is cut to 31, while the other pet's 12 is in range and stays.
  EXPECT_EQ(m.getPetDataById(7)->at("posId"), 31);
  EXPECT_EQ(m.getPetDataById(8)->at("posId"), 12);
  // The stored pet has no quality, so loading fills in 0.
  EXPECT_EQ(m.getPetDataById(8)->at("quality"), 0);
  EXPECT_EQ(m.getPetDataById(8)->at("picId"), 1);  // computed from the level
  EXPECT_EQ(m.getFreeEggCount(2), 4);
  EXPECT_EQ(m.getTopPetLevel(), 2);
}

TEST_F(PetStoreTest, TheConsumptionAndBestPurchaseRecordsAreSavedAndLoaded) {
  const Json consumed = {{"eggDiamond", 3}, {"eggGold", 4000}, {"feeder", 1}, {"hatchery", 0}, {"stockman", 2}};
  const Json best = Json::array({{{"level", 5}, {"count", 2}}});
  {
    PetManager& m = make();
    m.setConsumedData(consumed);
    m.setMaxBuyDatas(best);
    m.setBestBuyIndex(4);
    // The three setters share the delayed save, which has to run before the file is read and a
    // second manager is made from it.
    step(0.11);
  }
  ASSERT_TRUE(onDisk().has_value());
  EXPECT_EQ((*onDisk())["consumeddata"], consumed);
  EXPECT_EQ((*onDisk())["kMaxBuyDatas"], best);
  EXPECT_EQ((*onDisk())["kBestBuyIndex"], 4);
  PetManager& again = make();
  EXPECT_EQ(again.getConsumedData(), consumed);
  EXPECT_EQ(again.getMaxBuyDatas(), best);
  EXPECT_EQ(again.getBestBuyIndex(), 4);
}

TEST_F(PetStoreTest, AnUnreadableFileIsMovedAsideAndTheEconomyStartsEmpty) {
  app::testing::writeRaw(savePath(), "not a save file");
  PetManager& m = make();
  // Same starting gold as with no file at all, so nothing of the unreadable content is used.
  EXPECT_EQ(m.getGold(), 12000);
  EXPECT_TRUE(std::filesystem::exists(savePath() + ".bad"));
  step(0.11);
  EXPECT_EQ(onDisk(), Json::object());
}

// Rows are situations; each says whether the value is stored, whether the file is written and
// which flags end set.
TEST_F(PetStoreTest, WriteGuards) {
  struct Case {
    const char* what;
    // Runs after the manager is made and its first save is done, so the guards must look at the
    // clock and the counters at the time of the write, not just at load.
    std::function<void(PetStoreTest&)> before;
    bool stored;
    bool clockFlag;
    bool frozen;
  };
  const std::vector<Case> cases = {
      {"a plain write", [](PetStoreTest&) {}, true, false, false},
      {"device clock back 61 s", [](PetStoreTest& t) {
         // This write goes through before the clock moves, so the guarded write is the first one
         // made at the earlier time. The limit is tight: 60 s back is still accepted, 61 s is not.
         t.pets->setValueForKey("warm", 1);
         t.deviceNow -= 61;
       }, false, true, true},
      {"device clock back 60 s", [](PetStoreTest& t) {
         t.pets->setValueForKey("warm", 1);
         t.deviceNow -= 60;
       }, true, false, false},
      {"the clock's change flag", [](PetStoreTest& t) { t.beedChanged = -1; }, false, false, true},
      {"two counted errors", [](PetStoreTest& t) {
         // The two counters are added together: 1 + 1 reaches the limit of two, while a single
         // error of one kind still lets the write through.
         t.user["timeErrCount"] = 1;
         t.user["dataErrCount"] = 1;
       }, false, true, true},
      {"one counted error", [](PetStoreTest& t) { t.user["dataErrCount"] = 1; }, true, false, false},
      {"five forward jumps", [](PetStoreTest& t) { t.user["timeForward"] = 5; }, false, true, true},
      {"four forward jumps", [](PetStoreTest& t) { t.user["timeForward"] = 4; }, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counters, flags, clock and file go back to their starting state before the manager is made;
    // an error counted in one row would otherwise freeze the next.
    user = Json::object();
    beedChanged = 0;
    alerts = 0;
    deviceNow = kNow;
    std::filesystem::remove(savePath());
    make();
    // Gets the first start's own save out of the way, so the later look at the file concerns the
    // guarded write.
    step(0.11);
    c.before(*this);
    EXPECT_EQ(pets->setValueForKey("k", 5), c.stored);
    EXPECT_EQ(pets->table().contains("k"), c.stored);
    step(0.11);
    // A missing file counts as an empty table, so a refused write passes whether or not a file is
    // there.
    EXPECT_EQ(onDisk().value_or(Json::object()).contains("k"), c.stored);
    EXPECT_EQ(pets->getClockFlag(), c.clockFlag);
    EXPECT_EQ(pets->isSaveFrozen(), c.frozen);
    // A frozen save says so once.
    EXPECT_EQ(alerts, c.frozen ? 1 : 0);
  }
}

TEST_F(PetStoreTest, AScalarStoredTwiceWritesOnceATableEveryTime) {
  PetManager& m = make();
  step(0.11);
  m.setValueForKey("n", 3);
  step(0.11);
  std::filesystem::remove(savePath());
  // The value equals the stored one, so no save is queued and the removed file stays away.
  m.setValueForKey("n", 3);
  step(0.11);
  EXPECT_FALSE(std::filesystem::exists(savePath()));
  m.setValueForKey("t", Json{{"a", 1}});
  step(0.11);
  std::filesystem::remove(savePath());
  // Equal content again, but tables are not compared with what is stored, so the file comes back.
  m.setValueForKey("t", Json{{"a", 1}});
  step(0.11);
  EXPECT_TRUE(std::filesystem::exists(savePath()));
}

TEST_F(PetStoreTest, AClockSetBackFreezesTheSaveForTheRunAndStopsCredits) {
  PetManager& m = make();
  m.setValueForKey("a", 1);
  deviceNow -= 120;
  // 120 s back is beyond the 60 s allowed, so the write is refused, the error is counted in the
  // user record and that record is saved once.
  EXPECT_FALSE(m.setValueForKey("b", 1));
  EXPECT_EQ(user["timeErrCount"], 1);
  EXPECT_EQ(userSaves, 1);
  ASSERT_FALSE(stats.empty());
  EXPECT_EQ(stats.back(), (std::pair<int, std::string>{105, "1;1"}));
  // The clock is now 380 s ahead of where it began, yet the freeze stays: it lasts for the run and
  // does not depend on the present time.
  deviceNow += 500;
  EXPECT_FALSE(m.setValueForKey("c", 1));
  EXPECT_TRUE(m.isSaveFrozen());
  // A frozen manager returns the unchanged balance instead of reporting a failure.
  EXPECT_EQ(m.addGold(100), 12000);
  EXPECT_EQ(m.getGold(), 12000);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(user["timeErrCount"], 1);  // counted once
}

TEST_F(PetStoreTest, GoldSetBehindTheManagersBackFailsTheIntegrityCheck) {
  PetManager& m = make();
  EXPECT_EQ(m.addGold(50), 12050);
  EXPECT_EQ(count("event_add_gold"), 1);
  EXPECT_EQ(alerts, 0);
  // setGold changes the balance without telling the check, whereas addGold keeps both in step. The
  // next addGold finds the difference, raises the alert and does not credit its 1.
  m.setGold(99999);
  m.addGold(1);
  EXPECT_EQ(alerts, 1);
  EXPECT_TRUE(m.getDataFlag());
  EXPECT_EQ(user["dataErrCount"], 1);
  EXPECT_EQ(stats.back(), (std::pair<int, std::string>{105, "2;1"}));
  // Frozen: nothing more is credited, and nothing is written.
  EXPECT_EQ(m.getGold(), 99999);
  EXPECT_FALSE(m.setValueForKey("x", 1));
}

TEST_F(PetStoreTest, AmountsAboveTheCapChangeNothing) {
  PetManager& m = make();
  // Member pointers take the three amounts through the same steps: set above the cap, add, read
  // back.
  for (auto [set, add, get] :
       std::vector<std::tuple<void (PetManager::*)(double), double (PetManager::*)(double), double (PetManager::*)() const>>{
           {&PetManager::setGold, &PetManager::addGold, &PetManager::getGold},
           {&PetManager::setStorage, &PetManager::addStorage, &PetManager::getStorage},
           {&PetManager::setTrial, &PetManager::addTrial, &PetManager::getTrial}}) {
    (m.*set)(2e74);
    // The refusal returns 0, not the balance. The amount itself stays at 2e74, unlike at load,
    // where gold above the cap becomes 0.
    EXPECT_EQ((m.*add)(5), 0);
    EXPECT_EQ((m.*get)(), 2e74);
  }
  // Gold was set directly here as well, but an amount above the cap is turned away without an
  // integrity alert.
  EXPECT_EQ(alerts, 0);
}

TEST_F(PetStoreTest, AddsSaveAndAnnounce) {
  PetManager& m = make();
  EXPECT_EQ(m.addStorage(7), 7);
  // Trial may go below zero; the negative total is returned as it is.
  EXPECT_EQ(m.addTrial(-2), -2);
  EXPECT_EQ(count("event_change_trial"), 1);
  EXPECT_EQ(m.addDiamond(4), 4);
  EXPECT_EQ(m.addGold(-100), 11900);
  // Only a gain is announced: 12000 - 100 gives 11900 and no event_add_gold.
  EXPECT_EQ(count("event_add_gold"), 0);
  EXPECT_EQ(m.table()["kStorage"], 7);
  EXPECT_EQ(m.table()["kGold"], 11900);
  // Diamonds are added and returned, but unlike gold and storage they are not kept in this table.
  EXPECT_FALSE(m.table().contains("kDiamond"));
  EXPECT_EQ(alerts, 0);
}

TEST_F(PetStoreTest, ClearLocalDataStartsAfresh) {
  PetManager& m = make();
  m.addGold(10);
  m.setValueForKey("plundercount", 3);
  m.clearLocalData();
  // Neither the 10 gold added nor the plunder count of 3 survives, and the file below is an empty
  // object again.
  EXPECT_EQ(m.getGold(), 12000);
  EXPECT_EQ(m.getPlunderCount(), 10);
  step(0.11);
  EXPECT_EQ(onDisk(), Json::object());
}

TEST_F(PetStoreTest, RedPointsAtLoad) {
  make();
  EXPECT_TRUE(pets->getTowerRedPointFlag());  // no tower passed
  EXPECT_EQ(pets->getPlunderRedPointFlag(), true);
  // The first manager's queued save must run before writeFile, or it could replace the prepared
  // table with an empty one.
  step(0.11);
  writeFile({{"trialdata", {{"passedId", 20}}}, {"plundercount", 0}});
  // The flags are worked out at load, so each change to the user record is followed by a new
  // make(). One hour since the tower's start time is too short to raise the point.
  user["kTowerNpcDatasInitTime"] = kNow - 3600;
  make();
  EXPECT_FALSE(pets->getTowerRedPointFlag());
  // With no plunders left the flag has no value at all, which is different from false.
  EXPECT_FALSE(pets->getPlunderRedPointFlag().has_value());
  // Exactly 86400 s, one full day, is already enough.
  user["kTowerNpcDatasInitTime"] = kNow - 86400;
  make();
  EXPECT_TRUE(pets->getTowerRedPointFlag());
  // The day has still passed, but today's reset flag keeps the point off.
  today["kTowerResetFlag"] = true;
  make();
  EXPECT_FALSE(pets->getTowerRedPointFlag());
}

}  // namespace
}  // namespace app::pet::testing

namespace app::pet::testing {
namespace {

// Save tables of the wrong shape load as far as they make sense, and the field still works.
TEST_F(PetStoreTest, HostileTablesLoadWithoutHarm) {
  PetManager& m = make();
  // Covers wrong types, numbers out of range, lists where objects belong and the reverse, and a
  // top level that is not an object. Twice 1e308 no longer fits a double, and 1e300 fits no
  // integer type, so both need bounds before sums or casts.
  const std::vector<Json> tables = {
      Json::parse(R"({"kGold":"rich","kStorage":null,"mypetdatas":{"id":1},"gotpetdatas":[1,{"level":"2"}]})"),
      Json::parse(R"({"mypetdatas":[{"id":3,"level":200,"posId":99,"state":3},{"id":"x"},7,{"id":4,"level":-5}]})"),
      Json::parse(R"({"plundercount":-4,"lastplundertime":-1e300,"readedmailids":"no","kPlundedMailIds":[1]})"),
      Json::parse(R"({"kProductSpeedData":{"productSpeed":1e308,"collectSpeed":1e308,"speedDetail":[{"productSpeed":"a"},5]}})"),
      Json::parse(R"({"trialdata":[1,2],"skilldatas":{"id":1},"feederlevel":1e300,"freeeggdatas":[{"level":1,"count":1e300}]})"),
      Json::array({1, 2}),
  };
  for (const Json& t : tables) {
    SCOPED_TRACE(t.dump());
    // One manager loads the tables in turn, so each load also has to cope with what the previous
    // one left behind.
    m.loadTableForTest(t);
    EXPECT_GE(m.getPlunderCount(), 0);
    // A stored count of -4 must land within 0 to 10, where 10 is the full count of a first start.
    EXPECT_LE(m.getPlunderCount(), 10);
    EXPECT_GE(m.getFeederLevel(), 1);
    // These calls have no expected results. They walk the loaded pets, speeds, mails and eggs, and
    // the test passes if none of them throws or crashes.
    m.calOfflineData(600, true);
    m.addPlunderCount();
    m.getEggShopRedPointFlag();
    m.getPet(1);
    m.setMailStatus();
    m.useFreeEgg(1);
    m.isTodayPlunded("1");
    m.updatePlundedData("1");
  }
}

}  // namespace
}  // namespace app::pet::testing
