// The server copy: what is uploaded, a restore from a downloaded copy, and the pull.
#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

// Shared setup for the server copy tests. sendAnswer is on so that requests go out and a test can
// feed back the reply with answer(), and the two listened events are read back through last().
class PetCopyTest : public PetFixture {
 public:
  void SetUp() override {
    PetFixture::SetUp();
    sendAnswer = true;
    // Three levels for each kind of helper. A restored stockman level of 3 fits the table, while a
    // feeder level of 0 has to come back as 1.
    tables["FeederConfig"] = Json::array({{{"level", 1}}, {{"level", 2}}, {{"level", 3}}});
    tables["StockmanConfig"] = tables["FeederConfig"];
    tables["HatcheryConfig"] = tables["FeederConfig"];
    // Keyed by the text "7", while the copy names the box by the number 7. The luck words are one
    // comma-separated text, from which a restored box takes a single word.
    tables["LHBoxConfig"] = Json{{"7", {{"weight", 1}, {"boxName", "福箱"}, {"luckWord", "大吉,小吉"}}}};
    tables["FoundationConfig"] = Json::array({{{"id", 1}, {"reward", 10}}, {{"id", 2}, {"reward", 20}}});
    listen({"responseUpload", "responsePullData"});
  }
  // Fills the field with pets first and boxes after them, with seats numbered on from 1 across
  // both. The pairs are (id, level), but createPetData takes level before id. A box is an ordinary
  // pet record marked with state 3 and quality 0, and its id starts at 100 to stay clear of the
  // small pet ids.
  void field(PetManager& m, std::vector<std::pair<int, int>> idLevel, int boxes = 0) {
    Json list = Json::array();
    int seat = 1;
    for (auto [id, level] : idLevel) list.push_back(m.createPetData(level, id, seat++));
    for (int i = 0; i < boxes; ++i) {
      Json box = m.createPetData(1, 100 + i, seat++);
      box["state"] = 3;
      box["quality"] = 0;
      list.push_back(box);
    }
    // Loading replaces the saved table, so values not listed here, such as gold, fall back to
    // those of a first start.
    m.loadTableForTest({{"mypetdatas", list},
                        {"eggboughts", {{{"level", 1}}, {{"level", 9}}, {{"level", 10}}, {{"level", 28}}}}});
  }
};

TEST_F(PetCopyTest, TheUploadCarriesPetsAndRecentPurchases) {
  PetManager& m = make();
  // Levels 1 and 30 plus one box: the player level must come from the top pet, and the box must
  // stay out of the uploaded pets.
  field(m, {{1, 1}, {2, 30}}, 1);
  const Json body = m.getUploadData();
  EXPECT_EQ(body["player"], (Json{{"level", 30}}));
  EXPECT_EQ(body["feeder"], (Json{{"level", 1}}));
  EXPECT_EQ(body["total"], (Json{{"gold", 12000}, {"trial", 0}, {"storage", 0}}));
  ASSERT_EQ(body["pets"].size(), 2u);
  EXPECT_EQ(body["pets"][1]["id"], 2);
  EXPECT_EQ(body["pets"][1]["level"], 30);
  EXPECT_TRUE(body["pets"][1].contains("property"));
  EXPECT_TRUE(body["pets"][1].contains("picId"));
  // Of the four purchases at levels 1, 9, 10 and 28, the last two are uploaded beside a top pet of
  // level 30.
  EXPECT_EQ(body["boughts"], (Json::array({{{"level", 10}}, {{"level", 28}}})));

  // With nothing but boxes on the field the "pets" key is left out altogether, not sent as an
  // empty list.
  field(m, {}, 2);
  EXPECT_FALSE(m.getUploadData().contains("pets"));

  m.requestUpload();
  EXPECT_EQ(sent.back().name, "updateData");
  // The clock moves between request and reply, so the stamp checked below proves to be the time of
  // the successful answer, not of the sending.
  now = kNow + 30;
  answer("updateData", 500);
  // A refused upload must leave no success time behind.
  EXPECT_FALSE(m.table().contains("uploadsuccesstp"));
  answer("updateData", 200);
  EXPECT_EQ(m.table()["uploadsuccesstp"], kNow + 30);
  EXPECT_EQ(last("responseUpload")["code"], 200);
}

TEST_F(PetCopyTest, ANewTopPetUploadsWhileTheRedPacketsAreOff) {
  guideFinished = false;
  PetManager& m = make();
  field(m, {{1, 3}});
  rdOpen = true;
  Json higher = m.createPetData(4, 2, 2);
  m.petList().push_back(higher);
  // The pointer has to be taken from the list after the push, because newFlag is written into the
  // very record it points to; the local copy in higher would not show it.
  m.resetPetDataDict(false, &m.petList().back());
  // Level 4 beats the top of 3 and the pet gets its flag, yet with red packets on no upload
  // follows.
  EXPECT_EQ(sentCount("updateData"), 0);
  EXPECT_EQ(m.petList().back()["newFlag"], 1);

  rdOpen = false;
  m.petList().push_back(m.createPetData(5, 3, 3));
  m.resetPetDataDict(false, &m.petList().back());
  ASSERT_EQ(sentCount("updateData"), 1);
  // Sent before the new top level is taken.
  EXPECT_EQ(sent.back().body["player"]["level"], 4);
  // The new pet is already in the uploaded list, although the player level beside it is still the
  // old 4.
  EXPECT_EQ(sent.back().body["pets"].size(), 3u);
  EXPECT_EQ(m.getTopPetLevel(), 5);

  // Level 2 is below the top of 5, so this arrival causes no second upload.
  m.petList().push_back(m.createPetData(2, 4, 4));
  m.resetPetDataDict(false, &m.petList().back());
  EXPECT_EQ(sentCount("updateData"), 1);
}

TEST_F(PetCopyTest, RestoreFromADownloadedCopy) {
  PetManager& m = make();
  // The copy has no "total" and no "hatchery", and its feeder level is 0, to show what the restore
  // puts in place of missing or too low values. dwnBoxCount asks for two boxes on the field, while
  // dwnBoxTl becomes the count of boxes dropped so far.
  const Json copy = {{"player", {{"level", 9}}},
                     {"feeder", {{"level", 0}}},
                     {"stockman", {{"level", 3}}},
                     {"pets", {{{"id", 4}, {"level", 9}, {"property", 3}}, {{"id", 9}, {"level", 2}, {"property", 1}}}},
                     {"dwnBoxCount", 2},
                     {"dwnBoxTl", 6},
                     {"lhBoxs", {{{"t", 7}, {"c", 1}}}}};
  ASSERT_TRUE(m.didDownloadComplete(copy));
  EXPECT_EQ(calls, std::vector<std::string>{"allGuideComplete"});
  EXPECT_TRUE(m.isReInstallPlayer());
  EXPECT_EQ(m.getGold(), 0);  // not the first start's 12000
  EXPECT_EQ(m.getFeederLevel(), 1);
  EXPECT_EQ(m.getStockmanLevel(), 3);
  EXPECT_EQ(m.getHatcheryLevel(), 1);
  EXPECT_EQ(m.getDPedBoxCount(), 6);
  // The purchase list is rebuilt as an empty array rather than left absent.
  EXPECT_EQ(m.table()["eggboughts"], Json::array());

  const Json& list = m.getPetDatas();
  // Two pets, two plain boxes and one box from lhBoxs.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0]["id"], 4);
  // The copy carries no seats, so they are given out from 1 in list order.
  EXPECT_EQ(list[0]["seatId"], 1);
  EXPECT_EQ(list[0]["property"], 3);
  EXPECT_EQ(list[1]["seatId"], 2);
  // Boxes are numbered on from the highest restored id: after pet 9 come 10 and 11, in seats 3 and
  // 4. Their level 9 is that of the top pet.
  for (int i : {2, 3}) {
    EXPECT_EQ(list[i]["id"], 8 + i);
    EXPECT_EQ(list[i]["seatId"], 1 + i);
    EXPECT_EQ(list[i]["state"], 3);
    EXPECT_EQ(list[i]["quality"], 0);
    EXPECT_EQ(list[i]["blood"], 2);
    EXPECT_EQ(list[i]["level"], 9);
  }
  // The lhBoxs entry comes last and takes the next id, 12. Its t of 7 becomes the quality and
  // selects the row that supplies the name.
  EXPECT_EQ(list[4]["id"], 12);
  EXPECT_EQ(list[4]["quality"], 7);
  EXPECT_EQ(list[4]["boxName"], "福箱");
  // The word is drawn at random, so either one passes.
  EXPECT_TRUE(list[4]["luckWord"] == "大吉" || list[4]["luckWord"] == "小吉") << list[4]["luckWord"];
  EXPECT_EQ(m.getTopPetLevel(), 9);
  EXPECT_EQ(m.getLastPetId(), 12);

  // The rebuilt file is what the next start reads.
  step(0.2);
  // A second manager is started from the saved file, and m is not used from here on. Gold of 0
  // must survive, since a restored zero could otherwise be taken for a first start and become
  // 12000.
  PetManager& again = make();
  EXPECT_EQ(again.getPetDatas().size(), 5u);
  EXPECT_EQ(again.getGold(), 0);
}

TEST_F(PetCopyTest, RestoredPetsStayWithinThePetTable) {
  PetManager& m = make();
  // Each pet tests one rule: level 99 is too high, -4 too low, the third repeats id 1, the fourth
  // has no id, the fifth has a text as id, and the last has a property outside 1 to 3.
  const Json copy = {{"total", {{"gold", 50}, {"storage", 3}, {"trial", 4}}},
                     {"pets", {{{"id", 1}, {"level", 99}}, {{"id", 2}, {"level", -4}}, {{"id", 1}, {"level", 2}},
                               {{"level", 2}}, {{"id", "x"}, {"level", 2}}, {{"id", 3}, {"level", 5}, {"property", 8}}}},
                     {"dwnBoxCount", 1000}};
  ASSERT_TRUE(m.didDownloadComplete(copy));
  EXPECT_EQ(m.getGold(), 50);
  EXPECT_EQ(m.getStorage(), 3);
  EXPECT_EQ(m.getTrial(), 4);
  const Json& list = m.getPetDatas();
  // Three pets survive and 1000 boxes are asked for, so the boxes fill the list up to the maximum
  // and the rest are dropped.
  ASSERT_EQ(list.size(), static_cast<std::size_t>(PetManager::kMaxPetCount));
  EXPECT_EQ(list[0]["level"], 30);  // the table's highest
  // The type must follow the lowered level. Rows count from 0, so level 30 is row 29.
  EXPECT_EQ(list[0]["type"], petTable(30)[29]["type"]);
  EXPECT_EQ(list[1]["level"], 1);
  EXPECT_EQ(list[2]["id"], 3);  // the repeated id and the ones without a number are dropped
  // Property 8 is replaced by one within 1 to 3; which one is left open.
  EXPECT_GE(list[2]["property"].get<int>(), 1);
  EXPECT_LE(list[2]["property"].get<int>(), 3);
  EXPECT_EQ(list[3]["id"], 4);
  // A copy that is not an object is refused.
  EXPECT_FALSE(m.didDownloadComplete(Json::array()));

  // An id no field could reach is refused, so the boxes numbered after it stay in range.
  ASSERT_TRUE(m.didDownloadComplete({{"pets", {{{"id", 9223372036854775807LL}, {"level", 2}}}}, {"dwnBoxCount", 1}}));
  // The one entry left is the box. Its id 2 shows that numbering did not go on from the refused
  // id, where adding one would overflow a signed 64-bit integer.
  ASSERT_EQ(m.getPetDatas().size(), 1u);
  EXPECT_EQ(m.getPetDatas()[0]["id"], 2);
}

TEST_F(PetCopyTest, PullTakesWhatOnlyTheServerHolds) {
  PetManager& m = make();
  m.setMailList(Json::array({{{"id", 1}, {"status", 0}}}));
  m.setRdBoxData({{"rem_count", 1}});
  m.requestPullData();
  EXPECT_EQ(m.getMailUnreadNum(), 0);  // emptied when asked
  // Set after the request and before the reply, so that m2 is already known as read when the mails
  // arrive. That leaves m1 as the one unread mail, whatever its status of 2.
  m.setValueForKey("readedmailids", Json::array({"m2"}));
  answer("pullData", 200,
         {{"plunderMsgList", {{{"id", "m1"}, {"tp", 5}, {"status", 2}}, {{"id", "m2"}, {"tp", 6}}}},
          {"fund", {{"buyed", 1}, {"loginTl", 2}, {"recvIds", {1}}}},
          {"total", {{"diamond", 40}, {"rDiamond", 12345}}},
          {"rdDraw", {{"count", 3}}},
          {"adTl", 17},
          {"sign", {{"day", 4}}},
          {"loginDayTl", 8},
          {"IDCard", "110101199001011234"},
          {"vmcData", {{"dtHour", 5}}}});
  EXPECT_EQ(m.getMailUnreadNum(), 1);
  // recvIds holds 1, so the row with id 1 counts as received and the row with id 2 does not.
  EXPECT_EQ(m.getInvestConfigs()[0]["status"], 1);
  EXPECT_EQ(m.getInvestConfigs()[1]["status"], 0);
  EXPECT_EQ(m.getDiamond(), 40);
  EXPECT_EQ(m.getRedDiamond(), 12345);
  EXPECT_EQ(m.getRdBoxData(), Json::object());  // no box in the reply: cleared
  EXPECT_EQ(m.getRdDrawData()["count"], 3);
  // Comparing the whole list also fixes the order: the ad total is handed on before the sign day.
  EXPECT_EQ(calls, (std::vector<std::string>{"adTotal 17", "setSignDay 4"}));
  EXPECT_EQ(m.getLoginDay(), 8);
  EXPECT_TRUE(m.hasPlayerIDCard());
  EXPECT_TRUE(m.isPlayerGrownUp());
  EXPECT_EQ(m.getVmcData()["dtHour"], 5);
  EXPECT_EQ(last("responsePullData")["code"], 200);
  // True means that the values pass the check, here after the reply has changed both diamond
  // totals.
  EXPECT_TRUE(m.checkDataChanged());
}

TEST_F(PetCopyTest, AFailedPullLeavesTheMailsEmpty) {
  PetManager& m = make();
  m.setMailList(Json::array({{{"id", 1}, {"status", 0}}}));
  m.setRdBoxData({{"rem_count", 1}});
  m.requestPullData();
  // The failed reply carries a full body on purpose, to show that neither the mails nor the login
  // day are taken from it.
  answer("pullData", 500, {{"plunderMsgList", {{{"id", "m1"}}}}, {"loginDayTl", 8}});
  EXPECT_EQ(m.getMailUnreadNum(), 0);
  EXPECT_EQ(m.getLoginDay(), 0);
  // The red packet box is cleared by a successful reply, not by the asking, so it outlives a
  // failure, unlike the mails.
  EXPECT_EQ(m.getRdBoxData()["rem_count"], 1);
  EXPECT_EQ(last("responsePullData")["code"], 500);
  // The mails are asked for with the pull, and the day change asks again.
  m.didChangeDay();
  EXPECT_EQ(sentCount("pullData"), 2);
}

}  // namespace
}  // namespace app::pet::testing
