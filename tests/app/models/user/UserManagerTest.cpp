/*
 * Drives a UserManager through logins, property updates, server replies and host messages, and
 * checks the record, the stored values, the toasts and the broadcasts that result. Requests stop
 * in `sent` until answer() replies to the latest one, and broadcasts collect in `bus`. Two clocks
 * are in play: `now` is the time of day the manager is told, while step() runs the director, which
 * delayed saves and repeat requests wait for. Calling make() again stands for a restart, as the
 * new manager loads what the earlier one stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::testing {
namespace {

using Json = nlohmann::ordered_json;

// 2026-12-28 12:00:00 at UTC+8.
constexpr std::int64_t kNow = 1798430400;

// The tier `dw` differs from the id in rows 3 and 32, so a test can tell a looked-up tier from a
// copied level. There is no row 2, which gives the failed lookup a case.
struct TableLauncher : AppToLaunch {
  std::optional<LaunchValue> getGameParam() override {
    return Json{{"level", Json::array({{{"id", 1}, {"level", 1}, {"dw", 1}, {"title", "新兵"}, {"exp", 0}},
                                       {{"id", 3}, {"level", 3}, {"dw", 4}, {"title", "班长"}, {"exp", 300}},
                                       {{"id", 32}, {"level", 32}, {"dw", 2}, {"title", "青铜四级"}, {"exp", 900}}})}};
  }
};

// Keeps the reply function so that answer() can run it later.
struct SentRequest {
  std::string name;
  Json data;
  std::function<void(RequestBase&)> reply;
};

class UserManagerTest : public ServicesTest, public MsgTarget {
 protected:
  void SetUp() override {
    // The director is shared by the whole process, so it is reset before and after each test to
    // keep one test's timers out of the next.
    engine::Director::getInstance().reset();
    ServicesTest::SetUp();
    auto launcher = std::make_unique<TableLauncher>();
    launcher_ = launcher.get();
    setAppToLaunch(std::move(launcher));
    gMgr().reset();
    // Listening starts before the manager exists, so that even a message sent during its init()
    // would be recorded.
    for (std::string_view name : {UserManager::kEventAttest, UserManager::kEventChangeName,
                                  UserManager::kEventVemoCashInfo, UserManager::kEventVemoBindInfo})
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
    user = make();
  }
  void TearDown() override {
    // The manager's hooks capture this fixture, so it is destroyed before the rest is taken down.
    user.reset();
    unregAllMsg(*this);
    setAppToLaunch(nullptr);
    ServicesTest::TearDown();
    engine::Director::getInstance().reset();
  }

  // Hooks are set before init(), so that loading already uses the fake clock and alert. In `user =
  // make()` the new manager is fully initialised before the old one is destroyed, so a restart
  // test must let a pending save finish first.
  std::unique_ptr<UserManager> make() {
    auto m = std::make_unique<UserManager>();
    UserManager::Hooks hooks;
    hooks.showDataErrorAlert = [this](std::string_view) { ++dataErrors; };
    hooks.clearUserCache = [this] { ++cacheClears; };
    hooks.now = [this] { return now; };
    hooks.send = [this](const Json& data, std::function<void(RequestBase&)> reply, std::string_view name) {
      sent.push_back({std::string(name), data, std::move(reply)});
      return true;
    };
    hooks.vemoDeviceInfo = [] { return std::string(R"({"tuid":"t1","tk":"k1"})"); };
    m->setHooks(std::move(hooks));
    m->init();
    return m;
  }

  // Answers the last request with code E and data D.
  void answer(int e, Json d = Json::object()) {
    // The answered request stays in `sent`, so its size counts what was sent, not what is still
    // open.
    ASSERT_FALSE(sent.empty());
    SentRequest& r = sent.back();
    RequestBase request(r.data, r.reply, r.name);
    request.handleResponse(Json{{"E", e}, {"F", r.name}, {"D", std::move(d)}});
  }

  static void step(double seconds) { engine::Director::getInstance().runFor(seconds); }
  // A login reply with the server's key names. Level 3 matches a table row, the registration lies
  // 60 seconds before kNow, and the empty `id_card` means no number is known.
  static Json player(std::int64_t pid) {
    return Json{{"pid", pid},       {"name", "小明"},   {"head_id", 3},        {"level", 3},
                {"exp", 320},       {"amount", 1234},   {"reg_tp", kNow - 60}, {"login_day_total", 2},
                {"sign_total", 1},  {"ad_total", 4},    {"add_amount_total", 50}, {"new_amount_flag", 0},
                {"group_tag", "b"}, {"sign_act_rec_list", Json::array({1})},    {"phone", "13800000000"},
                {"id_card", ""}};
  }
  // Bus entries carry upper-case names such as RESPONSEATTEST, so the name asked for is converted
  // before comparing.
  int count(std::string_view name) const {
    int n = 0;
    for (const auto& [msg, payload] : bus) n += msg == MsgManager::upperName(name);
    return n;
  }

  std::int64_t now = kNow;
  std::unique_ptr<UserManager> user;
  TableLauncher* launcher_ = nullptr;
  std::vector<SentRequest> sent;
  std::vector<std::string> toasts;
  std::vector<std::string> layerToasts;  // the request layer's own
  InFront<Toasts, LayerToastsApart> shownToasts{toasts, layerToasts};
  std::vector<std::pair<std::string, Json>> bus;
  int dataErrors = 0;
  int cacheClears = 0;
};

TEST_F(UserManagerTest, FirstRunValuesBeforeAnyLogin) {
  const UserData& d = user->getUserData();
  EXPECT_FALSE(d.pid);
  EXPECT_EQ(d.name, UserManager::kDefaultNickname);
  EXPECT_EQ(d.headId, 1);
  // The first-run level is 32, and the tier 2 and the title below come from that table row, not
  // from fixed defaults.
  EXPECT_EQ(d.level, 32);
  EXPECT_EQ(d.dw, 2);
  EXPECT_EQ(d.lv, "青铜四级");
  EXPECT_EQ(d.groupTag, "a");
  EXPECT_EQ(d.seatId, 1);
  EXPECT_EQ(d.userId, 10000001);
  EXPECT_FALSE(d.regTp);
  // "0" is the check value as long as no record has been saved; a login replaces it with a
  // computed one.
  EXPECT_EQ(user->integrityValue(), "0");
  // No record is stored until the first save of one.
  EXPECT_FALSE(user->storeData().contains(UserManager::kUserDataKey));
}

// One login is expected to reach three places: the record in the per-player store, the device-wide
// defaults (pid, phone, registration time) and the launcher's "uid".
TEST_F(UserManagerTest, LoginFillTakesThePlayerFields) {
  user->setUserData(player(1001));
  const UserData& d = user->getUserData();
  EXPECT_EQ(d.pid, 1001);
  EXPECT_EQ(d.name, "小明");
  EXPECT_EQ(d.headId, 3);
  EXPECT_EQ(d.level, 3);
  EXPECT_EQ(d.dw, 4);  // the tier of row 3
  EXPECT_EQ(d.exp, 320);
  EXPECT_EQ(d.amount, 1234);
  EXPECT_EQ(d.regTp, kNow - 60);
  EXPECT_EQ(d.loginDay, 2);
  EXPECT_EQ(d.signTotal, 1);
  EXPECT_EQ(d.adTotal, 4);
  // This total arrives under another name, `add_amount_total`.
  EXPECT_EQ(d.rdTotal, 50);
  EXPECT_EQ(d.groupTag, "b");
  EXPECT_EQ(d.signActRecDatas, Json::array({1}));
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(kPid), 1001);
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(kPhone), "13800000000");
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(kRegisterTime), kNow - 60);
  EXPECT_EQ(launcher_->storedValue("uid"), Json(1001));
  EXPECT_EQ(user->storeData().at(UserManager::kUserDataKey).at("name"), "小明");
  EXPECT_EQ(user->integrityValue(), user->computeIntegrity());
  EXPECT_NE(user->integrityValue(), "0");
}

// All cases log in the same pid on one manager, so each also checks that the login overwrites what
// the case before left. An id number accepted in one row must be gone again in "year not digits".
TEST_F(UserManagerTest, LoginFillDefaultsAndIdNumbers) {
  struct Case {
    const char* label;
    Json changes;
    int headId, level, dw;
    std::int64_t rdTotal;
    std::optional<std::string> idCard;
    bool adult;
  };
  // Characters 7 to 14 of an 18-character id are the birth date. Today is 2026-12-28, so 20081228
  // turns eighteen today and counts as adult, while 20081229 does not until tomorrow. A number
  // that is not accepted reads as no number, and a player without one counts as adult.
  const std::vector<Case> cases = {
      {"head 0, level 0", {{"head_id", 0}, {"level", 0}}, 1, 1, 1, 50, std::nullopt, true},
      {"head and level missing", {{"head_id", nullptr}, {"level", nullptr}}, 1, 1, 1, 50, std::nullopt, true},
      {"no total credited", {{"add_amount_total", nullptr}}, 3, 3, 4, 0, std::nullopt, true},
      {"15-character id", {{"id_card", "110105800101123"}}, 3, 3, 4, 50, std::nullopt, true},
      {"adult id", {{"id_card", "11010519800101123X"}}, 3, 3, 4, 50, "11010519800101123X", true},
      {"lower-case check character", {{"id_card", "11010519800101123x"}}, 3, 3, 4, 50, "11010519800101123x", true},
      {"17 years before this year", {{"id_card", "110105200901011234"}}, 3, 3, 4, 50, "110105200901011234", false},
      {"eighteen today", {{"id_card", "110105200812281234"}}, 3, 3, 4, 50, "110105200812281234", true},
      {"eighteen tomorrow", {{"id_card", "110105200812291234"}}, 3, 3, 4, 50, "110105200812291234", false},
      {"year not digits", {{"id_card", "110105ABCD01011234"}}, 3, 3, 4, 50, std::nullopt, true},
      {"id not text", {{"id_card", 110105198001011234}}, 3, 3, 4, 50, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Json p = player(1001);
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it) {
      // A null in `changes` removes the key from the reply instead of sending null, so "missing"
      // can be told from 0.
      if (it.value().is_null()) p.erase(it.key());
      else p[it.key()] = it.value();
    }
    user->setUserData(p);
    const UserData& d = user->getUserData();
    EXPECT_EQ(d.headId, c.headId);
    EXPECT_EQ(d.level, c.level);
    EXPECT_EQ(d.dw, c.dw);
    EXPECT_EQ(d.rdTotal, c.rdTotal);
    EXPECT_EQ(user->getPlayerIDCard(), c.idCard);
    EXPECT_EQ(user->isAdult(), c.adult);
  }
}

TEST_F(UserManagerTest, AnotherPlayerEmptiesThePerPlayerStoreAndTheSamePlayerKeepsIt) {
  // The first login on the device: nothing in the user store yet.
  user->setValueForKey(UserManager::kComplaceDataKey, Json::array({1, 2}));
  user->setUserData(player(1001));
  // With no earlier pid on record, the first login already counts as a change of player, so the
  // value stored just before it is wiped.
  EXPECT_EQ(cacheClears, 1);
  EXPECT_FALSE(user->storeData().contains(UserManager::kComplaceDataKey));

  int changes = 0;
  // Added after the first login, so the counter starts from a known player.
  user->addPlayerChangeListener([&] { ++changes; });
  user->setValueForKey(UserManager::kComplaceDataKey, Json::array({3}));
  user->setValueForKey(UserManager::kChangeNameTimeKey, 2);
  user->setOnceOpt(1);
  // The same pid again must leave the store alone. `onceOpt` is not part of the login reply, so it
  // survives only if the record is updated rather than rebuilt.
  user->setUserData(player(1001));
  EXPECT_EQ(cacheClears, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(user->getValueForKey(UserManager::kComplaceDataKey), Json::array({3}));
  EXPECT_EQ(user->getValueForKey(UserManager::kChangeNameTimeKey), 2);
  EXPECT_EQ(user->getUserData().onceOpt, 1);

  Json other = player(2002);
  other["name"] = "小红";
  // A different pid clears the cache once more, calls the listener once and empties the per-player
  // values before the new record is filled in.
  user->setUserData(other);
  EXPECT_EQ(cacheClears, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(user->getValueForKey(UserManager::kComplaceDataKey).is_null());
  EXPECT_EQ(user->getValueForKey(UserManager::kChangeNameTimeKey, 0), 0);
  EXPECT_EQ(user->getUserData().onceOpt, 0);  // back to the first-run value
  EXPECT_EQ(user->getUserData().name, "小红");
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(kPid), 2002);
}

TEST_F(UserManagerTest, ThePerPlayerFileSurvivesARestartAndAPendingSaveWritesTheEmptiedStore) {
  const std::string path = user->storeState()->getGameStatePath();
  EXPECT_EQ(path, writable.file(UserManager::storeFileName(launchGlobals().srvPath)));
  EXPECT_EQ(UserManager::storeFileName("dev"), "zq_uddev.data");
  // A name with path characters is not put into the file name; a fixed name is used in its place.
  EXPECT_EQ(UserManager::storeFileName("../x"), "zq_udpdenv.data");

  user->setUserData(player(1001));
  user->setValueForKey(UserManager::kComplaceDataKey, Json::array({9}));
  // Saves are delayed. Without this step the file would not yet hold the data when the next
  // manager loads it.
  step(0.2);
  user = make();
  EXPECT_EQ(user->getUserData().pid, 1001);
  EXPECT_EQ(user->getUserData().name, "小明");
  EXPECT_EQ(user->getValueForKey(UserManager::kComplaceDataKey), Json::array({9}));

  // Another player logs in while a save of the first one's data is still pending.
  user->setValueForKey(UserManager::kComplaceDataKey, Json::array({10}));
  // Guards the premise: if the save had already run, the rest would not test a login that
  // overtakes it.
  ASSERT_TRUE(user->storeState()->hasPendingSave());
  // The pending save must write the store as it is when the save runs, not as it was when
  // requested. Otherwise the 10 of player 1001 would turn up under player 2002 after the restart.
  user->setUserData(player(2002));
  step(0.2);
  user = make();
  EXPECT_EQ(user->getUserData().pid, 2002);
  EXPECT_TRUE(user->getValueForKey(UserManager::kComplaceDataKey).is_null());

  // A file that fails its checks gives an empty store and first-run values.
  user.reset();
  // The old manager is gone by now, so it cannot write its own store over this text before the new
  // one loads it.
  writeRaw(path, "not a save file");
  user = make();
  EXPECT_FALSE(user->getUserData().pid);
  EXPECT_TRUE(user->storeData().empty());
}

TEST_F(UserManagerTest, UpdUserPropertyAppliesItsFieldsAndSavesOnlyOnAChange) {
  user->setUserData(player(1001));
  // Lets the login's own save finish; otherwise hasPendingSave() would be true whatever the next
  // call did.
  step(0.2);
  user->updUserProperty(Json{{"unrelated", 5}});
  EXPECT_FALSE(user->storeState()->hasPendingSave());

  // The level is taken as sent and not worked out from `exp`: 700 is below the 900 of row 32, yet
  // the level becomes 32. The tier follows the new level, from 4 to 2.
  user->updUserProperty(Json{{"amount", 5000}, {"sign_total", 2}, {"ad_total", 9}, {"exp", 700}, {"level", 32}});
  const UserData& d = user->getUserData();
  EXPECT_EQ(d.amount, 5000);
  EXPECT_EQ(d.signTotal, 2);
  EXPECT_EQ(d.adTotal, 9);
  EXPECT_EQ(d.exp, 700);
  EXPECT_EQ(d.level, 32);
  EXPECT_EQ(d.dw, 2);
  EXPECT_TRUE(user->storeState()->hasPendingSave());
  EXPECT_EQ(user->storeData().at(UserManager::kUserDataKey).at("amount"), 5000);
  // Despite its name, true here means that the record still fits its check value.
  EXPECT_TRUE(user->checkDataChanged());

  // A balance changed behind the server's back no longer fits the check value.
  user->getUserData().amount = 999999;
  // getUserData() hands out a reference, so the write above bypasses updUserProperty(), which
  // keeps the check value in step. The mismatch returns false and raises the data error alert
  // once.
  EXPECT_FALSE(user->checkDataChanged());
  EXPECT_EQ(dataErrors, 1);
}

TEST_F(UserManagerTest, GroupsDaysAndTierPictures) {
  struct Case {
    std::optional<std::int64_t> pid;
    bool ab, at108, at104, elsewhere;
  };
  // The first flag is true for the even pids. The two positions go by the remainder of pid by 4: 6
  // leaves 2 and gets 104 only, 5 leaves 1 and gets 108 only, 4 leaves 0 and gets both, 7 leaves 3
  // and gets neither. Without a pid every answer is false.
  const Case cases[] = {
      {6, true, false, true, false}, {5, false, true, false, false}, {4, true, true, true, false},
      {7, false, false, false, false}, {std::nullopt, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid.value_or(-1));
    user->getUserData().pid = c.pid;
    EXPECT_EQ(user->getUserBoolABTester(), c.ab);
    EXPECT_EQ(user->getUserBoolCHBCTester(108), c.at108);
    EXPECT_EQ(user->getUserBoolCHBCTester(104), c.at104);
    EXPECT_EQ(user->getUserBoolCHBCTester(103), c.elsewhere);
  }

  struct Day {
    std::optional<std::int64_t> regTp;
    int flag;
    int registerDay, newRecv;
  };
  // The day of registration is day 1, also when the time is unknown, so a registration 86400
  // seconds ago gives day 2. The last column is 1 on day 2 only if the flag is set, but on day 3
  // even without it.
  const Day days[] = {
      {std::nullopt, 0, 1, 0}, {kNow, 0, 1, 0},  {kNow - 86400, 0, 2, 0},
      {kNow - 86400, 1, 2, 1}, {kNow - 2 * 86400, 0, 3, 1},
  };
  for (const Day& d : days) {
    user->getUserData().regTp = d.regTp;
    user->getUserData().newRdGotFlag = d.flag;
    EXPECT_EQ(user->getRegisterDay(), d.registerDay);
    EXPECT_EQ(user->getNewRecvRdFlag(), d.newRecv);
  }

  EXPECT_EQ(UserManager::getLevelBg(std::nullopt), "0");
  EXPECT_EQ(UserManager::getLevelBg(-1), "0");
  EXPECT_EQ(UserManager::getLevelBg(0), "0");
  // 6 is the last value used as it stands and 7 already gives "x"; a missing, negative or zero
  // level gives "0".
  EXPECT_EQ(UserManager::getLevelBg(6), "6");
  EXPECT_EQ(UserManager::getLevelBg(7), "x");
  ASSERT_NE(user->getLevelData(3), nullptr);
  EXPECT_EQ(user->getLevelData(3)->at("title"), "班长");
  // Rows are found by level, not by position: 3 is the second row of the table, and 2 gives null
  // although the table has three rows.
  EXPECT_EQ(user->getLevelData(2), nullptr);
  EXPECT_EQ(user->getLevelConfigs().size(), 3u);
}

// The cases share one player and build on each other. The rename count is 1 after the first
// success, stays 1 for the repeated name and the refusals, and reaches 2 only with the last name.
TEST_F(UserManagerTest, RenameReplies) {
  struct Case {
    int code;
    const char* sentName;
    const char* name;
    int count;
    std::optional<std::string> toast;
  };
  // Three codes have a text of their own, 52 falls to the general text that shows the code, and
  // 300 puts nothing in this list.
  const Case cases[] = {
      {200, "新名字", "新名字", 1, std::nullopt},
      {200, "新名字", "新名字", 1, std::nullopt},  // the same name again changes nothing
      {105, "别的", "新名字", 1, "昵称没有变化"},
      {106, "别的", "新名字", 1, "昵称修改次数超过限制"},
      {110, "别的", "新名字", 1, "该昵称已经存在"},
      {52, "别的", "新名字", 1, "昵称修改失败(code=52)"},
      {300, "别的", "新名字", 1, std::nullopt},
      {200, "第三", "第三", 2, std::nullopt},
  };
  user->setUserData(player(1001));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Cleared per case, so that exactly one broadcast can be expected for each reply, refusals
    // included.
    toasts.clear();
    bus.clear();
    ASSERT_TRUE(user->requestChangeName(c.sentName));
    EXPECT_EQ(sent.back().name, "ChangeName");
    EXPECT_EQ(sent.back().data, (Json{{"name", c.sentName}}));
    answer(c.code, {{"name", c.sentName}});
    EXPECT_EQ(user->getUserData().name, c.name);
    EXPECT_EQ(user->getValueForKey(UserManager::kChangeNameTimeKey, 0), c.count);
    // The stored record must follow the name in memory, also when a refusal leaves it unchanged.
    EXPECT_EQ(user->storeData().at(UserManager::kUserDataKey).at("name"), c.name);
    EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{*c.toast} : std::vector<std::string>{});
    ASSERT_EQ(count(UserManager::kEventChangeName), 1);
    EXPECT_EQ(bus.back().second.at("code"), c.code);
  }
}

TEST_F(UserManagerTest, AttestReplies) {
  struct Case {
    int code;
    std::optional<std::string> idCard;
    std::vector<std::string> toasts;
  };
  // The order matters: the success comes last, because the number it sets would still be there in
  // a later case. Code 521 shows a toast but does not take the number over.
  const Case cases[] = {
      {502, std::nullopt, {}},
      {521, std::nullopt, {"已经进行过实名认证"}},
      {200, "11010519800101123X", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    toasts.clear();
    ASSERT_TRUE(user->requestAttest("张三", "11010519800101123X"));
    EXPECT_EQ(sent.back().name, "AuthId");
    EXPECT_EQ(sent.back().data, (Json{{"name", "张三"}, {"id", "11010519800101123X"}}));
    answer(c.code);
    EXPECT_EQ(user->getPlayerIDCard(), c.idCard);
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(bus.back(), (std::pair<std::string, Json>{"RESPONSEATTEST", {{"code", c.code}}}));
  }
  // The number is never stored with the record.
  user->setUserData(player(1001));
  EXPECT_EQ(user->storeData().dump().find("11010519800101123X"), std::string::npos);
}

// Walks through three states: not fetched, request on its way, fetched. An unforced request goes
// out only in the first, and only a successful reply leads to the last.
TEST_F(UserManagerTest, PartnerCashInfoOnceARunUnlessForced) {
  EXPECT_EQ(user->getVemoDescInfo(), UserManager::kDefaultVemoDesc);
  EXPECT_FALSE(user->getVemoInfoBoolRequest());
  EXPECT_TRUE(user->requestVemoCashInfo(0));
  // While the request is on its way a second one is not sent, and nothing counts as fetched.
  EXPECT_FALSE(user->getVemoInfoBoolRequest());
  EXPECT_FALSE(user->requestVemoCashInfo(0));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "GetVemoWithdrawData");
  EXPECT_EQ(sent[0].data.at("force"), 0);
  EXPECT_TRUE(sent[0].data.at("app_id").is_string());
  // A failed reply leaves it unfetched, so the next need asks again.
  answer(502);
  EXPECT_FALSE(user->getVemoInfoBoolRequest());
  // The broadcast carries the code and an empty object, on success as well. Listeners have to read
  // the details from the manager.
  EXPECT_EQ(bus.back(), (std::pair<std::string, Json>{"RESPONSEVEMOCASHINFO", {{"code", 502}, {"data", Json::object()}}}));
  EXPECT_TRUE(user->requestVemoCashInfo(0));
  ASSERT_EQ(sent.size(), 2u);
  // `pay_method` mixes a number and a text on purpose; both forms must be recognised when asked
  // for by number.
  answer(200, {{"pay_title", "两小时到账"},
               {"is_bind_wx", 1},
               {"wx_nickname", "微信名"},
               {"is_bind_ali_pay", 0},
               {"alipay_nick_name", ""},
               {"pay_method", Json::array({20000, "20001"})}});
  EXPECT_TRUE(user->getVemoInfoBoolRequest());
  EXPECT_FALSE(user->requestVemoCashInfo(0));
  EXPECT_EQ(user->getVemoDescInfo(), "两小时到账");
  EXPECT_EQ(user->getVemoBindInfo().is_bind_wx, 1);
  EXPECT_EQ(user->getVemoBindInfo().wx_nickname, "微信名");
  EXPECT_TRUE(user->getVemoBoolSupportPayMethod(20000));
  EXPECT_TRUE(user->getVemoBoolSupportPayMethod(20001));
  EXPECT_FALSE(user->getVemoBoolSupportPayMethod(20002));
  EXPECT_EQ(bus.back(), (std::pair<std::string, Json>{"RESPONSEVEMOCASHINFO", {{"code", 200}, {"data", Json::object()}}}));
  // Kept for the next start.
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(UserManager::kVemoBindInfoKey).at("wx_nickname"), "微信名");
  user = make();
  EXPECT_EQ(user->getVemoBindInfo().wx_nickname, "微信名");

  EXPECT_TRUE(user->requestVemoCashInfo(1));
  EXPECT_EQ(sent.back().data.at("force"), 1);
  // A failure leaves the binding as it was.
  answer(300);
  EXPECT_EQ(user->getVemoBindInfo().wx_nickname, "微信名");
  // The hook returns JSON text, and the manager is expected to hand it out parsed.
  EXPECT_EQ(user->getVemoDeviceInfo(), (Json{{"tuid", "t1"}, {"tk", "k1"}}));
}

// The host reports a binding as a message whose `data` is itself JSON text, so it needs a second
// parse that may fail.
TEST_F(UserManagerTest, HostBindingResult) {
  struct Case {
    const char* label;
    Json msg;
    int wx, ali;
    std::vector<std::string> toasts;
    bool reask;
  };
  // The binding is carried from case to case, which is why the failing rows still expect 1 and 1.
  // Way 20000 sets the WeChat flag and 20001 the Alipay flag. The failure text is built from
  // `error` and `str`, either of which may be empty, so broken JSON gives "code=()" with nothing
  // after it. Code 200 without a way is a failure too.
  const Case cases[] = {
      {"WeChat bound", {{"code", 200}, {"data", R"({"way":20000,"str":"微信昵称"})"}}, 1, 0, {}, true},
      {"Alipay bound", {{"code", 200}, {"data", R"({"way":20001,"str":"支付宝昵称"})"}}, 1, 1, {}, true},
      {"refused", {{"code", 500}, {"data", R"({"way":20000,"str":"取消","error":"-2"})"}}, 1, 1,
       {"绑定失败:code=(-2)取消"}, false},
      {"no way", {{"code", 200}, {"data", R"({"str":"x"})"}}, 1, 1, {"绑定失败:code=()x"}, false},
      {"not JSON", {{"code", 200}, {"data", "{oops"}}, 1, 1, {"绑定失败:code=()"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    toasts.clear();
    sent.clear();
    sendMsg(UserManager::kEventCashBindFinished, c.msg);
    EXPECT_EQ(user->getVemoBindInfo().is_bind_wx, c.wx);
    EXPECT_EQ(user->getVemoBindInfo().is_bind_ali_pay, c.ali);
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(bus.back().first, "RESPONSEVEMOBINDINFO");
    // Even unreadable text must reach listeners as an object, so they can look up keys without
    // checking the type.
    EXPECT_TRUE(bus.back().second.at("data").is_object());
    // Stops 0.1 seconds before the repeat is due, then passes it by 0.1, which pins the delay from
    // both sides.
    step(UserManager::kBindReaskSeconds - 0.1);
    EXPECT_TRUE(sent.empty());
    step(0.2);
    // The request of the first case is never answered, so the second case also shows that a forced
    // request goes out while another is still open.
    ASSERT_EQ(sent.size(), c.reask ? 1u : 0u);
    if (c.reask) {
      EXPECT_EQ(sent[0].data.at("force"), 1);
    }
  }
  // The refused case carried a `str` as well, the reason for the refusal, and it must not have
  // replaced the nickname.
  EXPECT_EQ(user->getVemoBindInfo().wx_nickname, "微信昵称");
  EXPECT_EQ(user->getVemoBindInfo().alipay_nickname, "支付宝昵称");
}

// The registry's manager is separate from the fixture's `user`. The accessor and the lookup by
// path must give the same object, or callers would work on different player records.
TEST_F(UserManagerTest, RegistryMakesOneManager) {
  installUserManager(gMgr());
  UserManager& a = getUserManager();
  EXPECT_EQ(&a, &getUserManager());
  EXPECT_EQ(&a, gMgr().getManager<UserManager>(ManagerPath::kUser));
}

}  // namespace
}  // namespace app::testing
