// Offline and online income, plunder chances, opponents and mails.
#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

// Fixture for income, plunder and mails. sendAnswer is left alone, so requests here are recorded
// but return as not sent, and tests call a recorded handler directly to play the reply.
class PetGoldTest : public PetFixture {
 public:
  void SetUp() override {
    PetFixture::SetUp();
    // The 50 percent halves income in the tests below.
    tables["EggsConfig"] = Json::array({{{"level", 1}, {"rwPercent", 50}}});
    tables["FeederConfig"] = Json::array({{{"level", 1}}, {{"level", 2}}, {{"level", 3}}, {{"level", 4}}});
    tables["StockmanConfig"] = tables["FeederConfig"];
    tables["HatcheryConfig"] = tables["FeederConfig"];
    // A single area, so a generated opponent's location is known in advance.
    tables["AreaConfig"] = Json::array({{{"province", "甲省"}, {"city", "一市"}, {"weight", 1}}});
  }
  // Stores the speeds the income is worked out from. The detail splits production into a quarter
  // and three quarters, so the shares can be checked against the total.
  void speeds(double product, double collect) {
    pets->setValueForKey("kProductSpeedData",
                         Json{{"productSpeed", product}, {"collectSpeed", collect},
                              {"speedDetail", Json::array({{{"productSpeed", product / 4}}, {{"productSpeed", product * 3 / 4}}})}});
  }
};

TEST_F(PetGoldTest, OfflineIncome) {
  PetManager& m = make();
  struct Case {
    double product, collect, seconds, score, storage;
  };
  // The score uses the lower of the two speeds: 60 * 600 * 50% = 18000. Production beyond the
  // collecting speed goes to storage: (100 - 60) * 600 * 50% = 12000. If collecting is the faster,
  // the storage is 0.
  for (const Case& c : std::vector<Case>{{100, 60, 600, 18000, 12000},
                                         {60, 100, 600, 18000, 0},
                                         {0, 100, 600, 0, 0},
                                         {100, 60, 0, 0, 0}}) {
    speeds(c.product, c.collect);
    Json data = m.calOfflineData(c.seconds, false);
    EXPECT_EQ(data["score"], c.score) << c.product << "/" << c.collect;
    EXPECT_EQ(data["storage"], c.storage);
    EXPECT_EQ(data["time"], c.seconds);
  }
  speeds(100, 60);
  // With true the result is also credited. The gold check below starts from 12000, so it also
  // proves that the calls with false credited nothing.
  Json data = m.calOfflineData(600, true);
  EXPECT_EQ(m.getGold(), 12000 + 18000);
  EXPECT_EQ(m.getStorage(), 12000);
  // A quarter of 18000; the second entry gets the other three quarters.
  EXPECT_EQ(data["detail"][0]["score"], 4500);
  EXPECT_EQ(data["detail"][1]["score"], 13500);
  EXPECT_EQ(m.getOfflineData(), data);
  auto sp = m.calOfflineSpeed();
  // Per second, again halved: 60 becomes 30, and the surplus of 40 becomes 20.
  EXPECT_EQ(sp.scoreSpeed, 30);
  EXPECT_EQ(sp.storageSpeed, 20);
}

TEST_F(PetGoldTest, TheOnlineTickCreditsEveryTenSecondsUntilACheckFails) {
  PetManager& m = make();
  speeds(100, 60);
  m.startOnlineScoreSchedule();
  step(10.05);
  // Ten seconds at 30 a second.
  EXPECT_EQ(m.getGold(), 12000 + 300);
  EXPECT_EQ(m.table()["exithometime"], kNow);
  step(10);
  EXPECT_EQ(m.getGold(), 12600);
  // Makes the next check fail. That tick must credit nothing, stop the schedule and raise one
  // alert.
  beedChanged = 1;
  step(10);
  EXPECT_EQ(m.getGold(), 12600);
  EXPECT_FALSE(m.isOnlineScoreRunning());
  EXPECT_EQ(alerts, 1);
}

TEST_F(PetGoldTest, ExchangesAndRewards) {
  PetManager& m = make();
  // A null row is accepted and changes nothing.
  m.goldExchange(nullptr);
  EXPECT_EQ(m.getGold(), 12000);
  Json row = {{"level", 1}, {"goldTotal", 500}};
  m.goldExchange(&row);
  m.goldReward(25);
  EXPECT_EQ(m.getGold(), 12525);
}

TEST_F(PetGoldTest, PlunderChancesRefillByWholeHours) {
  PetManager& m = make();
  struct Case {
    std::int64_t chances, lastAgo, result;
    bool stampChanged;
  };
  // 9000 seconds hold two whole hours, so 7 becomes 9 and the stamp moves to now, giving up the
  // odd half hour. Ten is the cap, and 3599 seconds are too short. When nothing is added, the old
  // stamp stays, so waiting time is not lost.
  for (const Case& c : std::vector<Case>{{7, 9000, 9, true}, {10, 9000, 10, false}, {9, 3599, 9, false},
                                         {2, 100 * 3600, 10, true}, {0, 3600, 1, true}}) {
    m.loadTableForTest({{"plundercount", c.chances}, {"lastplundertime", kNow - c.lastAgo}});
    EXPECT_EQ(m.addPlunderCount(), c.result) << c.chances << " " << c.lastAgo;
    EXPECT_EQ(m.table()["lastplundertime"], c.stampChanged ? kNow : kNow - c.lastAgo);
  }
  // The last row left one chance, which is enough for the mark.
  EXPECT_EQ(m.getPlunderRedPointFlag(), true);
}

TEST_F(PetGoldTest, APlunderUsesAChanceAndMarksTheMail) {
  PetManager& m = make();
  // With no chance left the count must not go below 0, yet the mail is still marked.
  m.loadTableForTest({{"plundercount", 0}});
  m.plunderOfflineUser(Json::object(), "m1");
  EXPECT_EQ(m.getPlunderCount(), 0);
  EXPECT_TRUE(m.isTodayPlunded("m1"));
  m.loadTableForTest({{"plundercount", 2}});
  // Without a mail id a chance is used and no mail is marked.
  m.plunderOfflineUser(Json::object(), std::nullopt);
  EXPECT_EQ(m.getPlunderCount(), 1);
  EXPECT_EQ(m.table()["plundercount"], 1);
  EXPECT_FALSE(m.isTodayPlunded("m2"));
  m.updatePlundedData(std::nullopt);
  // An absent id must not create the list in the saved table.
  EXPECT_FALSE(m.table().contains("kPlundedMailIds"));
}

TEST_F(PetGoldTest, AFinishedPlunderOfAGeneratedOpponentIsNotReported) {
  PetManager& m = make();
  // 10090000 is the highest id a generated opponent can have. Up to there no value is returned and
  // nothing is sent; one above it a request is made, and false means that it did not go out.
  EXPECT_EQ(m.requestFinishPlunder(10090000, 50), std::nullopt);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(m.requestFinishPlunder(10090001, 50), false);  // the player server takes nothing
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "finishPlunder");
  EXPECT_EQ(sent[0].body, (Json{{"pid", 10090001}, {"gold", 50.0}}));
}

TEST_F(PetGoldTest, GeneratedOpponentsStayInTheirBounds) {
  PetManager& m = make();
  // Fixed seeds give varied opponents that are the same in each run, so a failure can be repeated.
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    ex::seedRandom(seed);
    Json npc = m.getOfflineUserData(1);
    const auto n = npc["pets"].size();
    EXPECT_GE(n, 3u);
    EXPECT_LE(n, 8u);
    EXPECT_EQ(npc["pets"][0]["level"], 1);
    for (const char* f : {"feeder", "stockman", "hatchery"}) {
      EXPECT_GE(npc[f]["level"].get<int>(), 0);
      EXPECT_LE(npc[f]["level"].get<int>(), 3);
    }
    const auto pid = npc["player"]["pid"].get<std::int64_t>();
    EXPECT_GE(pid, 10000000);
    EXPECT_LE(pid, 10090000);
    EXPECT_EQ(npc["player"]["name"], "玩家" + std::to_string(pid));
    EXPECT_EQ(npc["player"]["location"], "甲省●一市");
  }
  // A drawn level lies between top - 3 and top + 1.
  pets->petList() = Json::array({m.createPetData(10, 1, 1)});
  pets->resetPetDataDict(true);
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    ex::seedRandom(seed);
    const auto level = m.getOfflineUserData()["player"]["level"].get<int>();
    EXPECT_GE(level, 7);
    EXPECT_LE(level, 11);
  }
  tables.erase("AreaConfig");
  // A new manager is made without the area table, so the check goes through pets and no longer
  // through m.
  make();
  EXPECT_EQ(pets->getOfflineUserData(2)["player"]["location"], "未知地址");
}

TEST_F(PetGoldTest, MatchingReplies) {
  PetManager& m = make();
  EXPECT_FALSE(m.requestMatchPlunderData(42));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "matchPlunderData");
  // The request carries the player's own top level, 1 on an empty field.
  EXPECT_EQ(sent[0].body, (Json{{"pid", 42}, {"level", 1}}));

  // The pets come unsorted, and one is above the highest level of 30, so the reply has to lower
  // and sort them: 30, 5, 3, 1.
  Json opponent = {{"player", {{"pid", 20000000}, {"level", 40}}},
                   {"pets", Json::array({{{"id", 1}, {"level", 3}}, {{"id", 2}, {"level", 99}, {"picId", 9}},
                                         {{"id", 3}, {"level", 5}}, {{"id", 4}, {"level", 1}}})}};
  sent[0].handler({200, opponent, sent[0].body});
  const Json& reply = bus.back().second;
  EXPECT_EQ(reply["code"], 200);
  const Json& list = reply["data"]["pets"];
  EXPECT_EQ(list[0]["level"], 30);  // lowered to the highest level
  // The picture id shows that the first entry is the lowered pet with id 2.
  EXPECT_EQ(list[0]["picId"], 9);
  EXPECT_EQ(list[1]["level"], 5);
  // Places follow the sorted order: the second pet is soldier 2, and the fourth is left out with
  // 0. Hence three entries in warDatas, while the working pets count all four.
  EXPECT_EQ(list[1]["soldier"], 2);
  EXPECT_EQ(list[3]["soldier"], 0);
  EXPECT_EQ(list[1]["type"], 1 + 5 % 3);
  EXPECT_EQ(reply["data"]["warDatas"].size(), 3u);
  EXPECT_EQ(m.getNPCWorkingPets().size(), 4u);

  // For code 70 a generated opponent takes the place of the missing one, and listeners see a plain
  // 200.
  m.responseMatchPlunderData({70, Json(), Json()});
  EXPECT_EQ(bus.back().second["code"], 200);
  EXPECT_GE(bus.back().second["data"]["pets"].size(), 3u);
  // Code 77 is passed on unchanged, with a toast.
  m.responseMatchPlunderData({77, Json(), Json()});
  EXPECT_EQ(bus.back().second["code"], 77);
  EXPECT_EQ(toasts, (std::vector<int>{31}));
  m.responseMatchPlunderData({500, Json(), Json()});
  EXPECT_EQ(bus.back().second["code"], 500);
  // One event for each of the four replies, whatever its code.
  EXPECT_EQ(count("responseMatchPlunderData"), 4);
}

TEST_F(PetGoldTest, Mails) {
  PetManager& m = make();
  // No value means that the mails are not there yet; the same call sends the request for them.
  EXPECT_FALSE(m.getMailDatas().has_value());  // asks first
  ASSERT_EQ(sent.size(), 1u);
  // Mail b is marked as read before the reply arrives, so three of the four count as unread.
  m.setValueForKey("readedmailids", Json::array({"b"}));
  sent[0].handler({200,
                   {{"plunderMsgList", Json::array({{{"id", "a"}, {"tp", 5}}, {{"id", "b"}, {"tp", 9}},
                                                   {{"id", "c"}, {"tp", 7}, {"attachment", Json::array({1})}},
                                                   {{"id", "d"}, {"tp", 8}}})}},
                   Json::object()});
  EXPECT_EQ(m.getMailUnreadNum(), 3);
  auto mails = m.getMailDatas();
  ASSERT_TRUE(mails.has_value());
  std::vector<std::string> order;
  for (const Json& mail : *mails) order.push_back(mail["id"]);
  // Unread mails come first, with the higher tp ahead: 8, 7, 5. Mail b has the highest tp, 9, but
  // is read and so goes last.
  EXPECT_EQ(order, (std::vector<std::string>{"d", "c", "a", "b"}));
  m.setMailsReaded("c");  // an attachment keeps it unread
  m.setMailsReaded("a");
  // Marking the same mail twice must neither lower the count again nor store its id twice.
  m.setMailsReaded("a");
  EXPECT_EQ(m.getMailUnreadNum(), 2);
  EXPECT_EQ(m.table()["readedmailids"], (Json::array({"b", "a"})));
  // After 301 seconds the held mails are too old: the call gives no value and sends a second
  // request.
  now += 301;
  EXPECT_FALSE(m.getMailDatas().has_value());
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace app::pet::testing
