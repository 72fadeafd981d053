// Diamond changes: the refusals, the reply table (code x state -> next state, toast, action),
// replay through the total's key, and a send that does not go out.
#include <filesystem>

#include "src/app/configs/ToastIdConfig.h"
#include "src/app/configs/KVEventKeyConfig.h"
#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

// Fixture for diamond changes. A change has two stages: it is sending until a reply comes, and it
// stays requesting until its outcome is known. Its key is saved under kChgDiamondKey for that
// second stage, so that a later total can settle it.
class PetDiamondTest : public PetFixture {
 public:
  void SetUp() override {
    PetFixture::SetUp();
    sendAnswer = true;
    listen({"responseChangeDiamond", "responseGetDiamond", "event_diamond_buy_egg"});
  }
  // A change of 10 diamonds that buys 500 gold, on its way.
  PetManager& asking() {
    // Starts from 100 diamonds and 12000 gold. The exgData given here travels in the request body
    // and is what the action later reads, so a carried out change shows as gold 12500.
    PetManager& m = make();
    m.addDiamond(100);
    auto r = m.requestChangeDiamond(PetManager::kDiamondExgGold, -10, Json{{"exgData", {{"goldTotal", 500}}}});
    EXPECT_TRUE(r.sent) << r.reason;
    return m;
  }
  // Reads through pets, so it also works after a restart has replaced the manager. A missing or
  // non-text value gives an empty string. find() is used because operator[] on a changeable Json
  // object would insert the missing key.
  std::string savedKey() const {
    auto it = pets->table().find("kChgDiamondKey");
    return it != pets->table().end() && it->is_string() ? it->get<std::string>() : std::string();
  }
};

TEST_F(PetDiamondTest, TheChangeBodyCarriesTheParametersAndItsOwnKey) {
  // Moved off the fixture's start time, so that the body's time is seen to be read when the change
  // is asked for.
  now = kNow + 5;
  PetManager& m = asking();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "chgDiamond");
  // A copy, since actKey is removed from it below.
  Json body = sent[0].body;
  EXPECT_EQ(body["curValue"], 100);
  EXPECT_EQ(body["chgValue"], -10);
  EXPECT_EQ(body["actId"], PetManager::kDiamondExgGold);
  EXPECT_EQ(body["time"], kNow + 5);
  EXPECT_EQ(body["exgData"]["goldTotal"], 500);
  // The key is the text of the body as it was before the key was added. It is therefore taken out
  // first, then erased, and the remaining body must dump to the same text.
  const std::string key = body["actKey"];
  body.erase("actKey");
  EXPECT_EQ(key, body.dump());
  EXPECT_EQ(savedKey(), key);
  EXPECT_TRUE(m.getChangeDiamondRequesting());
  EXPECT_TRUE(m.isChangeDiamondSending());
}

TEST_F(PetDiamondTest, Refusals) {
  PetManager& m = make();
  // 30 diamonds cannot pay 50. This refusal goes to the diamond alert, not to a toast.
  m.setDiamond(30);
  auto r = m.requestChangeDiamond(PetManager::kDiamondExgGold, -50);
  EXPECT_FALSE(r.sent);
  EXPECT_EQ(r.reason, "钻石不足");
  EXPECT_EQ(diamondAlerts, std::vector<std::string>{"钻石不足"});
  EXPECT_TRUE(sent.empty());

  network = false;
  // A change of 10 is affordable, so the network alone causes this refusal, and it is told by a
  // toast.
  r = m.requestChangeDiamond(PetManager::kDiamondExgGold, -10);
  EXPECT_EQ(r.reason, "网络未开");
  EXPECT_EQ(toasts, std::vector<int>{ToastId::kNetworkNotAvailable});
  EXPECT_TRUE(sent.empty());

  network = true;
  toasts.clear();
  EXPECT_TRUE(m.requestChangeDiamond(PetManager::kDiamondExgGold, -10).sent);
  // The first change has no reply yet, so the second is refused without a toast and the count of
  // sent requests stays at 1.
  r = m.requestChangeDiamond(PetManager::kDiamondExgGold, -10);
  EXPECT_EQ(r.reason, "上次联网请求尚未结束");
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(PetDiamondTest, AVideoFundedChangeCountsItsStatisticFirst) {
  PetManager& m = make();
  m.setDiamond(0);
  // With no diamonds and no parameters, the statistic is still written. The text "88" and the
  // number 2 join to "88_2", the amount appears as a positive 5, and the two absent values are
  // written as nil.
  m.requestChangeDiamond(-3, -5, nullptr, std::string("88"), 2);
  ASSERT_FALSE(stats.empty());
  EXPECT_EQ(stats.back().first, kLERmbFuncActived);
  EXPECT_EQ(stats.back().second, "88_2;5;nil;nil");
}

TEST_F(PetDiamondTest, ReplyTable) {
  struct Case {
    int code;
    // True when the outcome stays unknown: the key is kept and the next change is blocked.
    bool pendingAfter;
    std::optional<int> toastId;
    std::string toastText;
    bool actionRun;
    double diamondsAfter;
    // True when the reply makes the manager ask for the diamond total, which can settle the open
    // change.
    bool asksTotal;
  };
  // 200 carries the change out. 2, 94 and 100 end it without the action and differ in what the
  // player is told. 300 and 500 leave open whether the server did it, so the key stays and the
  // total is asked for.
  const std::vector<Case> cases = {
      {200, false, std::nullopt, "", true, 90, false},
      {2, false, ToastId::kNetworkRetry, "", false, 100, false},
      {94, false, std::nullopt, "钻石数量异常，钻石不足", false, 90, false},
      {100, false, std::nullopt, "", false, 100, false},
      {300, true, ToastId::kNetworkRetry, "", false, 100, true},
      {500, true, ToastId::kNetworkRetry, "", false, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    sent.clear();
    toasts.clear();
    textToasts.clear();
    bus.clear();
    // The manager goes before its file is removed, so asking() begins as a first start in each
    // round. Gold or a key left over from the row before would falsify the results.
    pets.reset();
    std::filesystem::remove(savePath());
    PetManager& m = asking();
    // Each reply offers 90 diamonds, so the expected total shows which codes take the server's
    // number: 200 and 94 do, the others stay at 100.
    ASSERT_TRUE(answer("chgDiamond", c.code, Json{{"diamond", 90}}));
    EXPECT_FALSE(m.isChangeDiamondSending());
    EXPECT_EQ(m.getChangeDiamondRequesting(), c.pendingAfter);
    EXPECT_EQ(savedKey().empty(), !c.pendingAfter);
    EXPECT_EQ(toasts, c.toastId ? std::vector<int>{*c.toastId} : std::vector<int>{});
    EXPECT_EQ(textToasts, c.toastText.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toastText});
    // The action adds the 500 gold of exgData to the starting 12000.
    EXPECT_EQ(m.getGold(), c.actionRun ? 12500 : 12000);
    EXPECT_EQ(m.getDiamond(), c.diamondsAfter);
    EXPECT_EQ(sentCount("getDiamond"), c.asksTotal ? 1 : 0);
    const Json reply = last("responseChangeDiamond");
    EXPECT_EQ(reply["code"], c.code);
    // The event repeats the action id and the parameters, so a listener can tell which change was
    // answered.
    EXPECT_EQ(reply["actId"], PetManager::kDiamondExgGold);
    EXPECT_EQ(reply["params"]["chgValue"], -10);
    if (c.code == 200) {
      // The change was a spending of 10, so the reply must not report a rise.
      EXPECT_EQ(reply["data"]["diamondUp"], false);
    }
    // The integrity check still holds after the server set the diamonds.
    EXPECT_TRUE(m.checkDataChanged());
  }
}

TEST_F(PetDiamondTest, AnUnsettledChangeBlocksTheNextUntilATotalSettlesIt) {
  PetManager& m = asking();
  // A reply of 300 leaves the change open and sends the first getDiamond.
  answer("chgDiamond", 300);
  toasts.clear();
  // Refused for a different reason than a change still on its way: this one shows a toast and asks
  // for the total again, hence two getDiamond requests and still one chgDiamond.
  auto r = m.requestChangeDiamond(PetManager::kDiamondExgGold, -10);
  EXPECT_EQ(r.reason, "上次钻石请求尚未处理完成！！");
  EXPECT_EQ(toasts, std::vector<int>{ToastId::kChangeDiamondRequesting});
  EXPECT_EQ(sentCount("getDiamond"), 2);
  EXPECT_EQ(sentCount("chgDiamond"), 1);

  // The server did not carry it out: the total's key is another one.
  answer("getDiamond", 200, Json{{"diamond", 100}, {"rDiamond", 777}, {"actKey", "{\"other\":1}"}});
  EXPECT_FALSE(m.getChangeDiamondRequesting());
  EXPECT_TRUE(savedKey().empty());
  EXPECT_EQ(m.getGold(), 12000);
  EXPECT_EQ(m.getRedDiamond(), 777);
  EXPECT_TRUE(textToasts.empty());
  EXPECT_EQ(last("responseGetDiamond")["code"], 200);
  EXPECT_TRUE(m.requestChangeDiamond(PetManager::kDiamondExgGold, -10).sent);
}

TEST_F(PetDiamondTest, ATotalWithTheSavedKeyCarriesTheActionOutOnce) {
  PetManager& m = asking();
  const std::string key = savedKey();
  answer("chgDiamond", 300);
  // The same key proves that the server did carry the change out, so the gold is credited now and
  // the saved key is removed.
  m.setTotalData(Json{{"diamond", 90}, {"actKey", key}});
  EXPECT_EQ(textToasts, std::vector<std::string>{"上次联网请求成功了！"});
  EXPECT_EQ(m.getGold(), 12500);
  EXPECT_EQ(m.getDiamond(), 90);
  EXPECT_TRUE(savedKey().empty());
  // The same total again finds no saved key to match, so the 500 gold is not added twice.
  m.setTotalData(Json{{"diamond", 90}, {"actKey", key}});
  EXPECT_EQ(m.getGold(), 12500);
  EXPECT_EQ(textToasts.size(), 1u);
}

TEST_F(PetDiamondTest, AChangeConfirmedAfterTheProgramEndedIsReplayedByThePull) {
  std::string key;
  {
    // The manager returned here is ended at the close of this block, so the key is copied out
    // first.
    asking();
    key = savedKey();
    step(0.2);  // the key reaches the file
    pets.reset();
  }
  PetManager& m = make();
  EXPECT_FALSE(m.getChangeDiamondRequesting());  // memory starts empty, the file keeps the key
  EXPECT_EQ(savedKey(), key);
  m.requestPullData();
  // After the restart no parameters are left in memory; the 500 gold can come only from the key,
  // which is itself the text of the request body. The pull's total settles the change as a
  // directly fetched one does.
  answer("pullData", 200, Json{{"total", {{"diamond", 90}, {"rDiamond", 5}, {"actKey", key}}}});
  EXPECT_EQ(m.getGold(), 12500);
  EXPECT_TRUE(savedKey().empty());
}

TEST_F(PetDiamondTest, ASendThatDoesNotGoOutLeavesNothingPending) {
  sendAnswer = false;
  PetManager& m = make();
  m.addDiamond(100);
  auto r = m.requestChangeDiamond(PetManager::kDiamondExgGold, -10);
  EXPECT_FALSE(r.sent);
  EXPECT_FALSE(r.reason.empty());
  // Both stages and the saved key must be undone. A leftover flag would block later changes, and a
  // leftover key could be matched against a later total.
  EXPECT_FALSE(m.isChangeDiamondSending());
  EXPECT_FALSE(m.getChangeDiamondRequesting());
  EXPECT_TRUE(savedKey().empty());
  EXPECT_TRUE(toasts.empty());
  // The next change is asked for again rather than refused as still on its way.
  sendAnswer = true;
  EXPECT_TRUE(m.requestChangeDiamond(PetManager::kDiamondExgGold, -10).sent);
}

TEST_F(PetDiamondTest, Actions) {
  tables["PetConfig"] = petTable(10);
  PetManager& m = make();
  m.petList().push_back(m.createPetData(3, 7, 1));
  // A time in the future, so that the end of hatching below has something to clear.
  m.petList().back()["hatchEndTime"] = kNow + 99;
  // The list was edited directly, so the lookup by id has to be rebuilt before pet 7 can be found.
  m.resetPetDataDict(true);
  struct Case {
    int actId;
    Json params;
    double gold, trial;
    std::vector<std::string> calls;
  };
  // In the fight reward, item 101 is credited as gold (30) and item 301 as trial (4), while item 5
  // changes neither. The last row has an unknown action id, and its 1000 gold must be ignored.
  const std::vector<Case> cases = {
      {98, Json::object(), 12000, 0, {"signDrawSuccess"}},
      {PetManager::kDiamondAddFightRw, {{"items", {{{"id", 101}, {"count", 30}}, {{"id", 301}, {"count", 4}}, {{"id", 5}, {"count", 1}}}}},
       12030, 4, {}},
      {PetManager::kDiamondBuyGold, {{"gold", 70}}, 12070, 0, {"receiptRelieve"}},
      {PetManager::kDiamondAddOfflineRw, {{"gold", 9}}, 12009, 0,
       {"awarded " + std::to_string(PetManager::kAdPosOffline) + " null", "completed " + std::to_string(PetManager::kAdPosOffline)}},
      {PetManager::kDiamondExgGold, {{"exgData", {{"goldTotal", 5}}}}, 12005, 0, {}},
      {PetManager::kAdPosFrog, {{"awardItems", {{"taskId", 4}}}}, 12000, 0,
       {"awarded " + std::to_string(PetManager::kAdPosFrog) + " 4", "taskComplete " + std::to_string(PetManager::kAdPosFrog) + " 4"}},
      {PetManager::kAdPosDiamondStore, {{"awardItems", {{"gid", 12}}}}, 12000, 0, {"store 12"}},
      {4242, {{"gold", 1000}}, 12000, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actId);
    // Puts gold and trial back to their starting values before each row but keeps the pets,
    // because pet 7 is needed after the loop.
    m.loadTableForTest({{"mypetdatas", m.getPetDatas()}});
    calls.clear();
    Json body = c.params;
    body["actId"] = c.actId;
    // Calls the action step directly with the parameters and actId in one object, the shape of a
    // request body, so no request or reply is involved.
    m.dealWithChangeDiamond(body);
    EXPECT_EQ(m.getGold(), c.gold);
    EXPECT_EQ(m.getTrial(), c.trial);
    EXPECT_EQ(calls, c.calls);
  }

  // One bought egg shows in three places: the free egg count of level 4, the event, and the
  // purchase list.
  m.dealWithChangeDiamond({{"actId", PetManager::kDiamondBuyEgg}, {"level", 4}});
  EXPECT_EQ(m.getFreeEggCount(4), 1);
  EXPECT_EQ(last("event_diamond_buy_egg"), (Json{{"count", 1}, {"level", 4}}));
  EXPECT_EQ(m.table()["eggboughts"], (Json::array({{{"level", 4}}})));

  m.dealWithChangeDiamond({{"actId", PetManager::kDiamondEndHatch}, {"petId", 7}});
  EXPECT_EQ((*m.getPetDataById(7))["hatchEndTime"], 0);
  m.dealWithChangeDiamond({{"actId", PetManager::kDiamondBuyTrial}, {"buffId", 3}, {"petId", 7}});
  EXPECT_EQ(m.getFightBuffs(), (Json::array({3})));
}

}  // namespace
}  // namespace app::pet::testing
