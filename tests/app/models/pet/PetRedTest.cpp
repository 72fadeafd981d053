// Red diamonds: their worth, the fund, merge rewards, cash-out options, the box and draw refills,
// the partner coin code and the real-name reminders.
#include <filesystem>

#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

// Plays the server's side of the red diamond features. A test sends a request through the manager,
// checks the body in sent, feeds a reply with answer(), and then reads the event that the manager
// raised through last(), together with the balance and the config rows. Codes and amounts vary
// from row to row, because a refused reply has to raise its event without crediting what it
// carries.
class PetRedTest : public PetFixture {
 public:
  void SetUp() override {
    PetFixture::SetUp();
    // Lets requests go out; the coin code test turns it off to play a request that fails to leave.
    sendAnswer = true;
    Json fund = Json::array();
    // Rewards differ by day, so an amount tells which day was claimed: 200 can only be day 2.
    for (int id = 1; id <= 5; ++id) fund.push_back({{"id", id}, {"reward", 100 * id}});
    tables["FoundationConfig"] = fund;
    tables["CashoutConfig"] = Json::array({{{"id", 1}, {"rd", 0}}, {{"id", 2}, {"rd", 30}}});
    listen({"responseHongzuanInvest", "responseGetHongzuanbonus", "responseRecvMergePetRw",
            "responseRecvMergePetReward", "responseRedPacketPullData", "responseGetVmcCode", "responseRotDrawOpenAd"});
  }
  // Gives the state of the five fund days in order: -1 is out of reach, 0 can be claimed, 1 has
  // been claimed.
  static std::vector<int> statuses(const PetManager& m) {
    std::vector<int> out;
    for (const Json& row : m.getInvestConfigs()) out.push_back(row["status"].get<int>());
    return out;
  }
  static Json items(const Json& payload) { return payload["data"]["items"]; }
};

TEST_F(PetRedTest, WorthInYuanIsRoundedDownToWholeFen) {
  PetManager& m = make();
  // 10000 red diamonds are one yuan, so 100 are one fen. 12345 is 123.45 fen, cut to 123, and 99
  // does not reach a single fen.
  for (auto [rd, yuan] : std::vector<std::pair<double, double>>{{12345, 1.23}, {99, 0}, {100, 0.01}, {0, 0}}) {
    m.setRedDiamond(rd);
    EXPECT_DOUBLE_EQ(m.getRmb(), yuan) << rd;
  }
}

TEST_F(PetRedTest, FundDataMarksClaimedAndClaimableDays) {
  PetManager& m = make();
  EXPECT_EQ(statuses(m), (std::vector<int>{-1, -1, -1, -1, -1}));
  // No day can be claimed yet; the 1 stands for the fund still to be bought.
  EXPECT_EQ(m.getHongzuanInvestUnread(), 1);  // not bought
  // Three login days open days 1 to 3, and day 1 is already received. The two days left at 0 are
  // the unread count.
  m.setHongzuanInvestData({{"buyed", 1}, {"loginTl", 3}, {"recvIds", {1}}});
  EXPECT_EQ(statuses(m), (std::vector<int>{1, 0, 0, -1, -1}));
  EXPECT_EQ(m.getHongzuanInvestUnread(), 2);
  // Rows already settled stay; only rows still out of reach come within it.
  m.setHongzuanInvestData({{"buyed", 1}, {"loginTl", 4}, {"recvIds", {1, 3}}});
  EXPECT_EQ(statuses(m), (std::vector<int>{1, 0, 1, 0, -1}));
  // Days 2 and 4 are still open from before, and a table without "buyed" counts as not bought: 2 +
  // 1 = 3.
  m.setHongzuanInvestData({{"loginTl", 1}});
  EXPECT_EQ(m.getHongzuanInvestUnread(), 3);
}

TEST_F(PetRedTest, BuyingTheFund) {
  struct Case {
    int code;
    std::vector<std::string> toasts;
  };
  for (const Case& c : std::vector<Case>{{301, {"不能重复购买红钻基金"}},
                                         {303, {"不能重复领取红钻投资奖励"}},
                                         {500, {"网络处理异常，无法领取奖励"}},
                                         {300, {}}}) {
    // Toasts pile up in the fixture, so they are cleared before each code is tried.
    textToasts.clear();
    PetManager& m = make();
    m.requestHongzuanInvest();
    answer("buyFund", c.code, {{"rDiamond", 9}});
    EXPECT_EQ(textToasts, c.toasts) << c.code;
    // The reply carries 9 diamonds even with a failing code, and they must not be credited.
    EXPECT_EQ(m.getRedDiamond(), 0) << c.code;
    EXPECT_EQ(last("responseHongzuanInvest"), (Json{{"code", c.code}}));
  }
  PetManager& m = make();
  m.setHongzuanInvestData({{"buyed", 0}, {"loginTl", 3}, {"recvIds", Json::array()}});
  m.requestHongzuanInvest();
  answer("buyFund", 200, {{"rDiamond", 9}});
  EXPECT_EQ(m.getRedDiamond(), 9);
  // Buying starts the count afresh: the 3 login days from before become 1, so day 1 alone can be
  // claimed.
  EXPECT_EQ(m.getHongzuanInvestData(), (Json{{"buyed", 1}, {"loginTl", 1}, {"recvIds", Json::array()}}));
  EXPECT_EQ(statuses(m), (std::vector<int>{0, -1, -1, -1, -1}));
}

TEST_F(PetRedTest, ClaimingAFundDay) {
  PetManager& m = make();
  m.setHongzuanInvestData({{"buyed", 1}, {"loginTl", 3}, {"recvIds", Json::array()}});
  m.requestGetHongzuanbonus(2);
  EXPECT_EQ(sent.back().body, (Json{{"id", 2}}));
  // One request is answered twice in this test. The refusal comes first and has to leave the day
  // claimable, or the success after it would prove nothing.
  answer("recvFundItem", 500, {{"rDiamond", 50}});
  EXPECT_EQ(items(last("responseGetHongzuanbonus")), Json::array());
  EXPECT_EQ(statuses(m)[1], 0);
  answer("recvFundItem", 200, {{"rDiamond", 50}});
  // The listed 200 is the reward in the fund row of day 2, while the balance is taken from
  // rDiamond in the reply, here 50.
  EXPECT_EQ(items(last("responseGetHongzuanbonus")), (Json::array({{{"id", 202}, {"count", 200}}})));
  EXPECT_EQ(statuses(m), (std::vector<int>{0, 1, 0, -1, -1}));
  EXPECT_EQ(m.getHongzuanInvestData()["recvIds"], (Json::array({2})));
  EXPECT_EQ(m.getRedDiamond(), 50);
}

TEST_F(PetRedTest, MergeRewardOfANewLevel) {
  struct Case {
    int code;
    std::int64_t newPet;
    Json items;
    std::int64_t mergeCount;
  };
  // A new pet multiplies the reply's baseRd by the second argument, 500 * 3 = 1500. A level
  // already known gets the plain 500, and that merge is counted instead.
  const std::vector<Case> cases = {
      {200, 1, Json::array({{{"id", 202}, {"count", 1500}}}), 0},
      {200, 0, Json::array({{{"id", 202}, {"count", 500}}}), 1},
      {500, 0, Json::array(), 0},  // a refused reward lists nothing
      {300, 1, Json::array(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << "/" << c.newPet);
    // The old manager has to go before its file is removed, so that it can neither write the file
    // again nor carry counts into the next row.
    pets.reset();
    std::filesystem::remove(savePath());
    PetManager& m = make();
    m.requestRecvMergePetRw(6, 3, c.newPet);
    EXPECT_EQ(sent.back().body, (Json{{"lv", 6}, {"mt", 3}, {"newPet", c.newPet}}));
    answer("recvMergePetRw", c.code, {{"rDiamond", 70}, {"cfg", {{"baseRd", 500}}}});
    const Json reply = last("responseRecvMergePetRw");
    EXPECT_EQ(items(reply), c.items);
    EXPECT_EQ(reply["data"]["newPet"], c.newPet);
    EXPECT_EQ(m.getRedDiamond(), c.code == 200 ? 70 : 0);
    EXPECT_EQ(m.getPetConfig(6)->value("mergeRdCount", 0), c.mergeCount);
    // The count is kept in a got-pet record even where none was, so a restart keeps it.
    if (c.mergeCount) {
      // The step gets the count onto disk; the second manager then has nothing but the file to
      // know it from.
      step(0.2);
      PetManager& again = make();
      EXPECT_EQ(again.getPetConfig(6)->value("mergeRdCount", 0), c.mergeCount);
    }
  }
}

TEST_F(PetRedTest, RepliesThatAreNoTablesChangeNothing) {
  PetManager& m = make();
  m.setRedDiamond(5);
  for (const Json& data : {Json::array({1}), Json("x"), Json()}) {
    m.requestRecvMergePetRw(6, 3, 1);
    answer("recvMergePetRw", 200, data);
    // The success code still lists the item, but with no baseRd to read the amount is 0.
    EXPECT_EQ(items(last("responseRecvMergePetRw")), (Json::array({{{"id", 202}, {"count", 0}}})));
    m.requestRedPacketPullData();
    answer("redPacketPullData", 200, data);
    m.requestGetVmcCode();
    answer("getVmcCode", 200, data);
    EXPECT_EQ(m.getRedDiamond(), 5);
  }
  // A count beyond any merge is bounded, and the next merge still adds one.
  m.requestRecvMergePetReward(4, 1);
  // This is the largest 64-bit value, and adding one to it as it stands would overflow. After both
  // replies the count is at its bound of 1000000000.
  answer("rcWtMergePetRw", 200, {{"count", 9223372036854775807LL}});
  m.requestRecvMergePetReward(4, 1);
  answer("rcWtMergePetRw", 200, Json::object());
  EXPECT_EQ(m.getPetConfig(4)->value("mergeRdCount", 0), 1000000000);
}

TEST_F(PetRedTest, MergeRewardOfAWaitingPet) {
  PetManager& m = make();
  m.loadTableForTest({{"gotpetdatas", {{{"level", 4}, {"gotFlag", 1}, {"mergeRdCount", 2}}}}});
  struct Case {
    int code;
    Json reply;
    std::int64_t count;
    Json items;
  };
  // Rows build on each other. Without a count in the reply the loaded 2 goes up to 3; a count of 9
  // is taken as it is; the refused reply's 20 is ignored, so 9 stays.
  const std::vector<Case> cases = {
      {200, {{"rDiamond", 8}}, 3, Json::array({{{"id", 202}, {"count", 40}}})},
      {200, {{"rDiamond", 8}, {"count", 9}}, 9, Json::array({{{"id", 202}, {"count", 40}}})},
      {500, {{"rDiamond", 8}, {"count", 20}}, 9, Json::array()},
  };
  for (const Case& c : cases) {
    m.requestRecvMergePetReward(4, 40);
    EXPECT_EQ(sent.back().body, (Json{{"nowLv", 1}, {"lv", 4}, {"rd", 40}}));
    answer("rcWtMergePetRw", c.code, c.reply);
    EXPECT_EQ(m.getPetConfig(4)->value("mergeRdCount", 0), c.count) << c.code;
    EXPECT_EQ(items(last("responseRecvMergePetReward")), c.items) << c.code;
  }
  // The existing record is updated in place: still one row for level 4, with its gotFlag kept.
  EXPECT_EQ(m.table()["gotpetdatas"], (Json::array({{{"level", 4}, {"gotFlag", 1}, {"mergeRdCount", 9}}})));
}

TEST_F(PetRedTest, CashOutOptionsTakeThePulledFields) {
  PetManager& m = make();
  ASSERT_EQ(m.getTXConfigs().size(), 2u);
  EXPECT_FALSE(m.getTXConfigs()[0].contains("fixed"));
  EXPECT_EQ(m.getTXConfigs()[1]["fixed"], true);
  m.requestRedPacketPullData();
  // Options are matched to the config rows by id. Option 2 gains the pulled fields, row 1 has no
  // option and stays at 0, and id 9 matches no row.
  answer("redPacketPullData", 200,
         {{"opts", {{{"id", 2}, {"endTp", kNow + 60}, {"level", 5}, {"adTl", 3}}, {{"id", 9}, {"endTp", 1}}}},
          {"account", "a@b"}, {"name", "某人"}});
  EXPECT_EQ(m.getTXConfigs()[0]["coolEndTime"], 0);
  EXPECT_EQ(m.getTXConfigs()[1]["coolEndTime"], kNow + 60);
  EXPECT_EQ(m.getTXConfigs()[1]["level"], 5);
  EXPECT_EQ(m.getTXConfig(2)->value("adTl", 0), 3);
  EXPECT_EQ(m.getAlipayData(), (Json{{"account", "a@b"}, {"name", "某人"}}));
  // A later pull without the option cools it no more.
  m.setRedPacketData({{"opts", Json::array()}});
  EXPECT_EQ(m.getTXConfigs()[1]["coolEndTime"], 0);

  m.requestRedPacketPullData();
  answer("redPacketPullData", 500);
  EXPECT_EQ(textToasts, std::vector<std::string>{"网络处理异常，无法获取红钻信息"});
  answer("redPacketPullData", 300);
  // Code 300 adds no toast; the one counted here is still that of code 500.
  EXPECT_EQ(textToasts.size(), 1u);
}

TEST_F(PetRedTest, BoxAndDrawRefillTwoHoursAfterTheyWereTaken) {
  PetManager& m = make();
  struct Case {
    Json count;
    Json takenAgo;  // seconds before now; null: absent
    Json endIn;     // seconds after now; null: absent
    std::int64_t after;
  };
  // A refill needs an empty count, more than 7200 s since the last taking and an end time still
  // ahead. It gives one and does not top up, as the row that starts with 2 shows.
  const std::vector<Case> cases = {
      {0, 3 * 3600, 86400, 1},
      {0, 3600, 86400, 0},
      {0, 7200, 86400, 0},  // exactly two hours: not yet
      {0, 7201, 86400, 1},
      {nullptr, 7201, 86400, 1},
      {0, 7201, 0, 0},          // over
      {0, 7201, nullptr, 0},    // no end time never refills
      {0, nullptr, 86400, 0},   // taken "now"
      {2, 7201, 86400, 2},
  };
  for (const Case& c : cases) {
    Json box = Json::object(), draw = Json::object();
    // Box and draw follow the same rule under different key names, so one row drives both. A null
    // leaves the key out altogether, which is not the same as storing 0.
    if (!c.count.is_null()) box["rem_count"] = draw["count"] = c.count;
    if (!c.takenAgo.is_null()) box["rec_time"] = draw["rcEndTp"] = kNow - c.takenAgo.get<std::int64_t>();
    if (!c.endIn.is_null()) box["end_time"] = draw["endTp"] = kNow + c.endIn.get<std::int64_t>();
    m.setRdBoxData(box);
    m.setRdDrawData(draw);
    EXPECT_EQ(m.getRdBoxData().value("rem_count", 0), c.after) << box.dump();
    EXPECT_EQ(m.getRdDrawData().value("count", 0), c.after) << draw.dump();
  }
}

TEST_F(PetRedTest, DrawByVideo) {
  PetManager& m = make();
  m.setHongzuanDrawData({{"freeCount", 1}, {"adCount", 3}, {"rdRws", {{{"id", 1}}}}});
  // The reward rows arrive with the draw data under rdRws and become the draw configs.
  EXPECT_EQ(m.getDrawConfigs().size(), 1u);
  m.requestRotDrawOpenAd();
  answer("rotDwOpenAd", 500, {{"freeCount", 0}, {"adCount", 2}});
  EXPECT_EQ(m.getHongzuanDrawData()["adCount"], 3);
  // The counts are taken from the reply as sent, not reduced locally, so a refused reply leaves
  // them as they were.
  answer("rotDwOpenAd", 200, {{"freeCount", 0}, {"adCount", 2}});
  EXPECT_EQ(m.getHongzuanDrawData()["freeCount"], 0);
  EXPECT_EQ(m.getHongzuanDrawData()["adCount"], 2);
}

TEST_F(PetRedTest, PartnerCoinCode) {
  PetManager& m = make();
  EXPECT_TRUE(m.requestGetVmcCode());
  // While a request is waiting for its answer, a second one is turned down without being sent,
  // hence the count of 1 below.
  EXPECT_FALSE(m.requestGetVmcCode());  // one on its way
  EXPECT_EQ(sentCount("getVmcCode"), 1);
  answer("getVmcCode", 200, {{"code", "ABC"}});
  EXPECT_EQ(m.getVmcData()["code"], "ABC");
  struct Case {
    int code;
    std::vector<std::string> toasts;
  };
  for (const Case& c : std::vector<Case>{{976, {"活动已经过期，无法获得任务码"}},
                                         {977, {"任务码获取失败，请稍后再试"}},
                                         {12, {"网络处理异常，请稍后再试(12)"}},
                                         {300, {}}}) {
    textToasts.clear();
    // Also proves that the answer before it, whether success or failure, released the waiting
    // state.
    EXPECT_TRUE(m.requestGetVmcCode());
    answer("getVmcCode", c.code);
    EXPECT_EQ(textToasts, c.toasts) << c.code;
    EXPECT_FALSE(m.isVmcCodeRequesting());
  }
  // A request that did not go out does not block the next one.
  sendAnswer = false;
  EXPECT_FALSE(m.requestGetVmcCode());
  EXPECT_FALSE(m.isVmcCodeRequesting());

  // dtHour counts from registration: 2 hours are 7200 s. One hour in, the offer shows; at exactly
  // 7200 s it is over, and without dtHour it does not show.
  m.setVmcData({{"dtHour", 2}});
  registerTime = kNow - 3600;
  EXPECT_TRUE(m.isNeedShowVmc());
  registerTime = kNow - 7200;
  EXPECT_FALSE(m.isNeedShowVmc());
  m.setVmcData(Json::object());
  EXPECT_FALSE(m.isNeedShowVmc());
}

TEST_F(PetRedTest, NewPlayerFlagAndPlayTimeReminder) {
  PetManager& m = make();
  m.setNewRecvRdFlag(1);
  // The flag was set to 1, yet from the third day after registration it reads as 0.
  for (auto [day, flag] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 0}}) {
    registerDay = day;
    EXPECT_EQ(m.getNewRecvRdFlag(), flag) << day;
  }

  struct Case {
    bool guideDone;
    Json idCard;
    std::optional<int> attest;
    int limit;
    std::vector<std::optional<int>> alerts;
  };
  // An alert needs the guide finished and attest level 2. With no usable ID number it carries no
  // value, whatever the limit; a minor gets the limit itself, 3 or 4, and nothing at 0. Digits 7
  // to 14 hold the birth date, 20100101 against 19900101, and the ten-character text is treated
  // like a missing number.
  const std::vector<Case> cases = {
      {false, nullptr, 2, 3, {}},
      {true, nullptr, 2, 0, {std::nullopt}},
      {true, nullptr, 1, 3, {}},
      {true, "11010120100101123X", 2, 3, {3}},   // a minor outside the allowed hours
      {true, "11010120100101123X", 2, 4, {4}},
      {true, "11010120100101123X", 2, 0, {}},
      {true, "110101199001011234", 2, 3, {}},  // an adult
      {true, "1101011990", 2, 3, {std::nullopt}},  // no ID number kept
  };
  for (const Case& c : cases) {
    attestAlerts.clear();
    guideFinished = c.guideDone;
    attestLevel = c.attest;
    playTimeLimit = c.limit;
    m.setPlayerIDCard(c.idCard);
    m.checkPlayTimeLimit();
    EXPECT_EQ(attestAlerts, c.alerts) << c.idCard.dump() << " " << c.limit;
  }
}

}  // namespace
}  // namespace app::pet::testing
