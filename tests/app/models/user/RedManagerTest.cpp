// The red-packet manager's own rules, on fakes: tiers and their advance, box and wheel state,
// the compensation plan and the piece draw, the reject counter and the no-threshold activity.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "src/app/models/game/GameRandom.h"
#include "src/app/utils/TodayManager.h"
#include "tests/app/models/user/RedManagerTestSupport.h"

namespace app::testing {
namespace {

// Builds one table row for the n-th withdrawal of an option. Fields in extra are merged last, so
// they add to the defaults or replace them.
Value tier(const std::string& group, int opt, int n, int amount, Value extra = Value::object()) {
  Value row = {{"group_tag", group}, {"opt_id", opt}, {"wd_total", n}, {"amount", amount}, {"level_limit", 2}};
  row.update(extra);
  return row;
}

// Amounts tell a test which row it got: option 3 has 300 + n, so 302 is the row of the second
// withdrawal. Groups "b" and "d" are deliberately sparse, to show what is not filled up from "a".
Value tierTables() {
  Value rows = Value::array();
  for (int n = 1; n <= 3; ++n) rows.push_back(tier("a", 1, n, 100 * n));
  rows.push_back(tier("a", 2, 1, 200, {{"invite_limit", {{"child_total", 2}, {"match_total", 3}}}}));
  rows.push_back(tier("a", 2, 2, 250));  // no invite requirement on the second withdrawal
  for (int n = 1; n <= 3; ++n) rows.push_back(tier("a", 3, n, 300 + n));
  rows.push_back(tier("a", 99, 1, 30));
  rows.push_back(tier("a", 97, 1, 400));
  rows.push_back(tier("b", 2, 1, 222));
  rows.push_back(tier("d", 1, 1, 1));
  rows.push_back(tier("d", 1, 1, 11));  // the same key again: the later row holds
  return {{"withdraw_opt", rows}};
}

std::vector<int> optionsOf(const std::vector<Value>& records) {
  std::vector<int> out;
  for (const Value& r : records) out.push_back(r["opt_id"]);
  return out;
}

using RedTiers = RedManagerFixture;

// The manager holds one record for each option, in the order of the table (99 before 97),
// beginning with the row of the first withdrawal. The fallback to "a" is decided for the group as
// a whole, not option by option.
TEST_F(RedTiers, TierRecordsComeFromThePlayersGroupElseFromGroupA) {
  struct Case {
    const char* group;
    std::vector<int> options;
    int firstAmount;
  };
  const Case cases[] = {
      {"c", {1, 2, 3, 99, 97}, 100},  // no rows: group "a"
      {"a", {1, 2, 3, 99, 97}, 100},
      {"b", {2}, 222},                // one row of its own, though "a" has five options
      {"d", {1}, 11},                 // a repeated key keeps the later row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // The group is set before make(), so the manager is built for it.
    user["groupTag"] = c.group;
    make(tierTables());
    EXPECT_EQ(optionsOf(red->getCwdDatas()), c.options);
    EXPECT_EQ(red->getCwdDatas().front()["amount"], c.firstAmount);
  }
  // Without a table the list is empty rather than an error.
  make(Value::object());
  EXPECT_TRUE(red->getCwdDatas().empty());
}

// wd_total counts withdrawals already made, so the row wanted is wd_total + 1: with 2 made, option
// 3 moves to row 3, amount 303. With 3 made there is no row 4; the record then keeps its present
// contents and only level_limit becomes -1. Entries apply in list order, so 1 and then 3 for
// option 1 first moves to 200 and then marks that record.
TEST_F(RedTiers, ProgressMovesEachTierToItsNextRowOrMarksItUsedUp) {
  struct Case {
    const char* what;
    Value progress;
    int opt;
    int amount;
    int levelLimit;
    bool hasInviteLimit;
  };
  const Case cases[] = {
      {"no withdrawal yet", {{{"opt_id", 3}, {"wd_total", 0}}}, 3, 301, 2, false},
      {"two made of three", {{{"opt_id", 3}, {"wd_total", 2}}}, 3, 303, 2, false},
      {"all three made", {{{"opt_id", 3}, {"wd_total", 3}}}, 3, 301, -1, false},
      {"used up keeps the last row held", {{{"opt_id", 1}, {"wd_total", 1}}, {{"opt_id", 1}, {"wd_total", 3}}}, 1, 200, -1, false},
      {"next row replaces, requirements too", {{{"opt_id", 2}, {"wd_total", 1}}}, 2, 250, 2, false},
      {"first row keeps its requirement", Value::array(), 2, 200, 2, true},
      {"used up, then a count with a next row", {{{"opt_id", 3}, {"wd_total", 5}}, {{"opt_id", 3}, {"wd_total", 1}}}, 3, 302, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new manager for each case, because progress changes the records it holds.
    make(tierTables());
    red->updCwdDatas(c.progress);
    const Value* record = red->getCwdData(c.opt);
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["amount"], c.amount);
    EXPECT_EQ((*record)["level_limit"], c.levelLimit);
    EXPECT_EQ(record->contains("invite_limit"), c.hasInviteLimit);
  }
  // The configuration rows stay as read.
  EXPECT_EQ((*red->getRdRmbData("a_3_1"))["amount"], 301);
  EXPECT_EQ(red->getRdRmbData("a_3_9"), nullptr);
}

// onceOpt follows the count for option 99 straight from the progress list, so it is set even
// though group "b" has no such record. Option 8, which has no record either, is passed over.
TEST_F(RedTiers, NewUserTierWithdrawalSetsOnceOptEvenWithoutItsRecord) {
  user["groupTag"] = "b";  // no option 99 among the tiers
  make(tierTables());
  red->updCwdDatas(Value{{{"opt_id", 99}, {"wd_total", 0}}, {{"opt_id", 8}, {"wd_total", 4}}});
  EXPECT_EQ(user["onceOpt"], 0);
  red->updCwdDatas(Value{{{"opt_id", 99}, {"wd_total", 1}}});
  EXPECT_EQ(user["onceOpt"], 1);
  // A null value is not an empty list of progress: the records stay as they were.
  red->updCwdDatas(Value());  // no list: nothing
  EXPECT_EQ(optionsOf(red->getCwdDatas()), (std::vector<int>{2}));
}

TEST_F(RedTiers, AnotherPlayerGetsTiersOfHisOwnGroup) {
  make(tierTables());
  red->updCwdDatas(Value{{{"opt_id", 1}, {"wd_total", 1}}});
  EXPECT_EQ((*red->getCwdData(1))["amount"], 200);
  // There is no make() in between: the same manager has to drop the tiers it built for the former
  // player when it is next asked.
  user["pid"] = 7;
  user["groupTag"] = "b";
  EXPECT_EQ(optionsOf(red->getCwdDatas()), (std::vector<int>{2}));
}

// ---------------------------------------------------------------- box and wheel

using RedBoxWheel = RedManagerFixture;

// An opening comes back only if none is left, the recovery time has passed and the activity has
// not ended; end_time -1 means no end. With no setting, one hour is too short and three are
// enough. Just one opening returns however long the wait, and a count of 3 is left alone.
TEST_F(RedBoxWheel, LoginDataGiveOneOpeningBackAfterTheRecoveryTime) {
  const std::int64_t hour = 3600;
  struct Case {
    const char* what;
    Value record;
    int count;
  };
  // The absent record has to stay last: the checks after the loop read the manager as that case
  // left it.
  const Case cases[] = {
      {"three hours cooled, no end", {{"rem_count", 0}, {"rec_time", kNow - 3 * hour}, {"end_time", -1}}, 1},
      {"one hour cooled", {{"rem_count", 0}, {"rec_time", kNow - hour}, {"end_time", -1}}, 0},
      {"activity over", {{"rem_count", 0}, {"rec_time", kNow - 30 * hour}, {"end_time", kNow - 1}}, 0},
      {"activity running", {{"rem_count", 0}, {"rec_time", kNow - 3 * hour}, {"end_time", kNow + 1}}, 1},
      {"openings left", {{"rem_count", 3}, {"rec_time", kNow - 3 * hour}, {"end_time", -1}}, 3},
      {"absent", Value(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(Value::object());
    red->setRdBoxData(c.record);
    red->setRdDrawData(c.record);
    ASSERT_TRUE(red->getRdBoxData());
    EXPECT_EQ((*red->getRdBoxData())["count"], c.count);
    EXPECT_EQ(red->getRdDrawData()["count"], c.count);
  }
  // Absent fields: the activity ends at the login; the box recovers "now", the wheel at 0.
  EXPECT_EQ((*red->getRdBoxData())["endTp"], kNow);
  EXPECT_EQ((*red->getRdBoxData())["rcEndTp"], kNow);
  EXPECT_EQ((*red->getRdBoxData())["recoverTime"], kNow);
  EXPECT_EQ((*red->getRdBoxData())["maxAmount"], 0);
  EXPECT_EQ(red->getRdDrawData()["recoverTime"], 0);
  EXPECT_FALSE(red->getRdDrawData().contains("maxAmount"));
}

TEST_F(RedBoxWheel, RecoveryTimeIsTheSettingAndRepliesAreTakenAsSent) {
  make({{"setting", {settingRow("amount_box", {{"recover_time", 600}})}}});
  EXPECT_EQ(red->getRecoverTime(), 600);
  // 601 s have passed against a setting of 600, so login data give the opening back.
  red->setRdBoxData({{"rem_count", 0}, {"rec_time", kNow - 601}, {"end_time", -1}});
  EXPECT_EQ((*red->getRdBoxData())["count"], 1);

  // The data request takes no recovery step.
  listen({"responseGetRdBoxData", "responseGetRdDrawData"});
  ASSERT_TRUE(red->requestGetRdBoxData());
  // The same situation in a reply, 9000 s after rec_time, leaves the count at 0: the recovery step
  // belongs to login data alone.
  answer(0, {{"rem_count", 0}, {"rec_time", kNow - 9000}, {"end_time", -1}, {"max_amount", 88}, {"recover_time", kNow + 5}});
  EXPECT_EQ((*red->getRdBoxData())["count"], 0);
  EXPECT_EQ((*red->getRdBoxData())["maxAmount"], 88);
  EXPECT_EQ((*red->getRdBoxData())["recoverTime"], kNow + 5);
  ASSERT_TRUE(red->requestGetRdDrawData());
  answer(0, {{"rem_count", 0}, {"rec_time", kNow - 9000}, {"end_time", kNow + 99}, {"recover_time", 7}});
  EXPECT_EQ(red->getRdDrawData()["count"], 0);
  EXPECT_EQ(red->getRdDrawData()["endTp"], kNow + 99);
  ASSERT_EQ(bus.size(), 2u);

  // A field a reply lacks is gone, not kept from before and not defaulted.
  ASSERT_TRUE(red->requestGetRdBoxData());
  // A null field is treated like a missing one, so max_amount leaves no trace and the 88 from the
  // earlier reply is gone too.
  answer(0, {{"rem_count", 3}, {"max_amount", nullptr}});
  EXPECT_EQ(*red->getRdBoxData(), (Value{{"count", 3}}));
  ASSERT_TRUE(red->requestGetRdDrawData());
  answer(0, {{"rem_count", 2}, {"end_time", -1}});
  EXPECT_EQ(red->getRdDrawData(), (Value{{"count", 2}, {"endTp", -1}}));
}

// The rows are entered as 3, 1, 2 to show that they are not sorted by index. Group "z" has none
// and falls back to "a"; the later change of player is picked up without a new manager.
TEST_F(RedBoxWheel, WheelRowsAreThePlayersGroupInTableOrder) {
  Value rows = Value::array();
  for (int i : {3, 1, 2}) rows.push_back({{"group_tag", "a"}, {"index", i}, {"reward_list", {{{"id", 202}, {"count", i}}}}});
  rows.push_back({{"group_tag", "b"}, {"index", 8}, {"reward_list", Value::array()}});
  user["groupTag"] = "z";
  make({{"luck_draw", rows}});
  std::vector<int> indexes;
  for (const Value& r : red->getRdDrawConfig()) indexes.push_back(r["index"]);
  EXPECT_EQ(indexes, (std::vector<int>{3, 1, 2}));
  user["pid"] = 99;
  user["groupTag"] = "b";
  ASSERT_EQ(red->getRdDrawConfig().size(), 1u);
}

// ---------------------------------------------------------------- compensation plan and pieces

using RedDraws = RedManagerFixture;

// The two-element lists are ranges with both ends included, from which the plan draws its values.
// dayLimit is the number of compensations a player may receive in a day.
Value delayTables(int dayLimit) {
  Value conf = {{"match_total", 3},     {"d_max_count", 2},     {"trigger_rate", 30},  {"trigger_count", {2, 4}},
                {"move_num", {10, 30}}, {"think_time", {3, 8}}, {"delay_time", {5, 10}}, {"show_time", {3, 5}}};
  return {{"delay_config", {conf}}, {"setting", {settingRow("match", {{"d_rc_delay_amount_max_total", dayLimit}})}}};
}

// The checks run from left to right and stop at the first that fails: matches below 3, received at
// the limit, shown at d_max_count. A limit of 0 therefore refuses at once, as 0 received already
// meets it. Then one draw is compared with the rate of 30: 30 passes and 31 fails. Only after that
// come the five values, in the order tgTotal 4, moveNum 10, thkTime 8, aftTime 5, shwTime 3.
TEST_F(RedDraws, CompensationPlanChecksInOrderAndDrawsEachRange) {
  struct Case {
    const char* what;
    int dayLimit, matches, got, shown;
    std::vector<int> script;
    bool plan;
  };
  const Case cases[] = {
      {"too few matches", 3, 2, 0, 0, {}, false},
      {"received today's limit", 3, 3, 3, 0, {}, false},
      {"limit at its default 0", 0, 9, 0, 0, {}, false},
      {"shown often enough", 3, 3, 0, 2, {}, false},
      {"the draw misses the rate", 3, 3, 0, 0, {31}, false},
      {"the draw meets the rate", 3, 3, 0, 0, {30, 4, 10, 8, 5, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(delayTables(c.dayLimit));
    matchTotal = c.matches;
    red->setDelayAmountGotCount(c.got);
    TodayManager::shared().setValueForKey(RedManager::kDelayRedShowCount, c.shown);
    random->script.assign(c.script.begin(), c.script.end());
    std::optional<Value> plan = red->getMatchDelayData();
    EXPECT_EQ(plan.has_value(), c.plan);
    // The script must be used up exactly: a missed rate takes one number and a plan six. Adding,
    // dropping or moving a draw in the manager breaks this or the values below.
    EXPECT_TRUE(random->script.empty());
    if (plan) {
      EXPECT_EQ(*plan, (Value{{"tgCount", 0}, {"tgTotal", 4}, {"moveNum", 10}, {"thkTime", 8}, {"aftTime", 5}, {"shwTime", 3}}));
    }
  }
  make(Value::object());
  matchTotal = 99;
  EXPECT_FALSE(red->getMatchDelayData());  // no table, no plan
}

// limit is the number of pieces a player may receive in a day, counts the range for the number
// drawn at once, and mTotal the matches needed first. The weights map a piece kind to its share.
Value chessTables(int limit, Value weights, Value counts = Value::array({1, 2}), int mTotal = 2) {
  return {{"setting", {settingRow("match", {{"d_rc_amount_chess_max_total", limit}, {"amount_chess_a_counts", counts}})}},
          {"client_param", {settingRow("rdchess", {{"weights", weights}, {"match_total", mTotal}})}}};
}

// The manager draws a count, cuts it to what is left of the day's limit, then draws r against the
// running sum of the weights. With 10, 30 and 60, r up to 10 gives kind 1, 11 to 40 kind 4, and
// above that kind 9. The id is 16 plus the kind.
TEST_F(RedDraws, PiecesAreDrawnByWeightWithoutReplacementUpToTheDayLimit) {
  const Value weights = {{"1", 10}, {"4", 30}, {"9", 60}};
  struct Case {
    const char* what;
    int limit, got, matches;
    Value weights;
    std::vector<int> script;  // the count, then r for each draw
    std::vector<int> ids;
  };
  // In the cut case 2 are drawn but 3 - 2 = 1 is left, so only r 40 is used. With two kinds and
  // three asked, r 2 takes kind 7, kind 3 follows as the only one left, and the draw ends there.
  // Empty or zero weights still use up the number for the count.
  const Case cases[] = {
      {"too few matches", 3, 0, 1, weights, {}, {}},
      {"limit reached", 3, 3, 5, weights, {}, {}},
      {"cut to what is left today", 3, 2, 5, weights, {2, 40}, {16 + 4}},
      {"r in the second band", 3, 0, 5, weights, {1, 11}, {16 + 4}},
      {"r at the first band's end", 3, 0, 5, weights, {1, 10}, {16 + 1}},
      // After 9 (60) leaves, the sum is 40: r 11 falls to kind 4.
      {"drawn kind leaves the map", 3, 0, 5, weights, {2, 41, 11}, {16 + 9, 16 + 4}},
      {"two kinds, three asked", 5, 0, 5, Value{{"3", 1}, {"7", 1}}, {3, 2}, {16 + 7, 16 + 3}},
      {"no weights", 3, 0, 5, Value::object(), {2}, {}},
      {"weights of 0", 3, 0, 5, Value{{"2", 0}}, {2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(chessTables(c.limit, c.weights, Value::array({1, 3})));
    matchTotal = c.matches;
    red->setAmountChessGotCount(c.got);
    random->script.assign(c.script.begin(), c.script.end());
    EXPECT_EQ(red->getAmountChessIds(), c.ids);
    EXPECT_TRUE(random->script.empty());
    EXPECT_EQ(TodayManager::shared().getValueForKey(RedManager::kAmountRedGotCount, 0), c.got);  // no state change
  }
  make(chessTables(3, weights));
  EXPECT_EQ(red->getRedChessData(),
            (Value{{"redChessLimit", 3}, {"redChessNums", {1, 2}}, {"redChessWeights", weights}, {"redChessMTotal", 2}}));
}

// Uses a real seeded generator instead of the script, so it checks properties and not fixed ids.
// Ten kinds are enough for the largest count of 6, hence no draw comes out short.
TEST_F(RedDraws, ASeedGivesTheSameDrawsAndNoKindTwice) {
  Value weights = Value::object();
  for (int k = 1; k <= 10; ++k) weights[std::to_string(k)] = k;
  // Builds its own manager, since the scripted random source has to be replaced before
  // construction. The 50 draws may exceed the limit of 100 in total: drawing does not count as
  // receiving, so each call starts from the same allowance.
  auto run = [&](std::uint32_t seed) {
    launcher_->tables = chessTables(100, weights, Value::array({4, 6}), 0);
    gMgr().reset();
    RedServices s = fakes();
    s.random = std::make_shared<game::SeededGameRandom>(seed);
    RedManager m(s);
    m.init();
    std::vector<std::vector<int>> draws;
    for (int i = 0; i < 50; ++i) draws.push_back(m.getAmountChessIds());
    return draws;
  };
  auto first = run(7);
  EXPECT_EQ(first, run(7));
  // Guards against a generator that ignores its seed, which the comparison above would not notice.
  EXPECT_NE(first, run(8));
  for (const auto& ids : first) {
    EXPECT_GE(ids.size(), 4u);
    EXPECT_LE(ids.size(), 6u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
  }
}

// Position 108 stands for pieces and 104 for compensation; other positions, such as 101, have no
// counter. While open_ch or open_bc is 1, the player id decides, and ids 4, 6, 5 and 3 cover the
// four combinations. Otherwise the model flag decides: player 3 gets the pieces counter through
// rd_ch_model 1, though his id alone gives neither.
TEST_F(RedDraws, RejectCounterAppliesByTestGroupOrByModel) {
  struct Case {
    int pid;
    Value chbc;
    bool pieces, compensation;
  };
  const Value open = {{"open_ch", 1}, {"open_bc", 1}};
  const Case cases[] = {
      {4, open, true, true},
      {6, open, false, true},
      {5, open, true, false},
      {3, open, false, false},
      {3, {{"rd_ch_model", 1}, {"rd_bc_model", 0}}, true, false},
      {4, {{"open_ch", 0}, {"rd_ch_model", 0}, {"rd_bc_model", 1}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    user["pid"] = c.pid;
    make({{"client_param", {settingRow("rdforce", {{"chbc", c.chbc}})}}});
    EXPECT_EQ(red->boolRejectCounterModelOpen(108), c.pieces);
    EXPECT_EQ(red->boolRejectCounterModelOpen(104), c.compensation);
    EXPECT_FALSE(red->boolRejectCounterModelOpen(101));
  }
}

TEST_F(RedDraws, TwoGiveUpsHideTheGiveUpButtonUnlessAVideoStartedBetween) {
  user["pid"] = 4;
  make({{"client_param", {settingRow("rdforce", {{"chbc", {{"open_ch", 1}, {"open_bc", 1}}}})}}});
  // The shared count goes 1, 0, 1 here and reaches the limit of 2 with the next give-up. Clearing
  // through 104 wipes what 108 added, because both positions use the same number.
  red->addRejectRedTotalTime(108);
  red->clearRejectRedTotalTime(104);  // a video started: the count starts again
  red->addRejectRedTotalTime(104);
  EXPECT_FALSE(red->boolLimitRejectRedState(108));
  red->addRejectRedTotalTime(108);
  EXPECT_TRUE(red->boolLimitRejectRedState(108));
  EXPECT_TRUE(red->boolLimitRejectRedState(104));  // one count for both positions
  EXPECT_FALSE(red->boolLimitRejectRedState(101));
  user["pid"] = 3;  // in neither group: nothing counts
  // Player 3 has no counter, so clearing is ignored as well and the stored 2 remains.
  red->clearRejectRedTotalTime(108);
  EXPECT_EQ(TodayManager::shared().getValueForKey(RedManager::kDelayRejectRedTotalTimes, 0), 2);
}

// ---------------------------------------------------------------- no-threshold activity

using RedActivity = RedManagerFixture;

// The id spells out group and step: 32 is step 2 of group 3, with condition 20. endSetting is a
// point in time, not a duration, and serves as the end of the activity until a reply brings
// another.
Value activityTables(std::int64_t endSetting) {
  Value rows = Value::array();
  for (int group : {5, 3, 2})
    for (int lv = 1; lv <= 3; ++lv)
      rows.push_back({{"group_tag", "a"}, {"id", group * 10 + lv}, {"group", group}, {"lv", lv},
                      {"condition", lv * 10}, {"desc", "X"}});
  Value tables = tierTables();
  tables["wd_free_task"] = rows;
  // Value::array: a braced list of one value is that value itself under clang, an array under GCC.
  tables["setting"] = Value::array({settingRow("wd_free_task", {{"activity_tger_expire_sec", endSetting}})});
  return tables;
}

// Sorted, so that tests compare which rows are shown and not their order; the groups enter the
// table as 5, 3, 2.
std::vector<int> idsOf(std::vector<Value> rows) {
  std::vector<int> ids;
  for (const Value& r : rows) ids.push_back(r["id"]);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// With the end at 0 the time left is 0, not negative. An end in the settings already counts before
// the first reply, giving 50 s here.
TEST_F(RedActivity, BeforeTheFirstReplyNothingShows) {
  make(activityTables(0));
  EXPECT_EQ(red->getLeftTimeOfActivity(), 0);
  EXPECT_EQ(red->getWumkSecondRdUnreadNum(), 0);
  EXPECT_EQ(red->getWumkSecondRdAmount(), 0);
  make(activityTables(kNow + 50));
  EXPECT_EQ(red->getLeftTimeOfActivity(), 50);
}

TEST_F(RedActivity, EachGroupShowsItsNextStepAndCountsWhatIsReached) {
  make(activityTables(0));
  listen({"responseFetchWumkSecondTask", "responseGetWumkSecondReward"});
  EXPECT_EQ(idsOf(red->loadWumkSecondRdConfi()), (std::vector<int>{21, 31, 51}));
  ASSERT_TRUE(red->requestFetchWumkSecondModelTaskPro());
  // lv is the last step claimed. Group 5 at 3 has no further row and disappears, group 3 at 1
  // moves on to row 32, and group 2, missing from the list, stays at row 21.
  answer(0, {{"amount", 120}, {"end_tp", kNow + 600}, {"wd_tl", 0},
             {"free_task_list", {{{"group", 5}, {"lv", 3}}, {{"group", 3}, {"lv", 1}}}}});
  EXPECT_EQ(red->getLeftTimeOfActivity(), 600);
  EXPECT_EQ(red->getWumkSecondRdAmount(), 120);
  EXPECT_EQ(idsOf(red->loadWumkSecondRdConfi()), (std::vector<int>{21, 32}));  // group 5 done
  ASSERT_EQ(bus.size(), 1u);

  // 30 matches reach step 3's condition, but group 3 is still at step 1 (its row needs 20).
  matchTotal = 30;
  // One below the 10 that row 21 asks for, so only row 32 is counted.
  user["adTotal"] = 9;
  EXPECT_EQ(red->getWumkSecondRdUnreadNum(), 1);
  ASSERT_TRUE(red->requestGetWumkTaskReward(3));
  answer(0, {{"amount", 170}, {"group", 3}, {"lv", 2}, {"add_amount", 50}});
  // Claiming step 2 brings up row 33, whose 30 is met by the 30 matches, so the count stays at 1.
  EXPECT_EQ(idsOf(red->loadWumkSecondRdConfi()), (std::vector<int>{21, 33}));
  EXPECT_EQ(red->getWumkSecondRdUnreadNum(), 1);
  // The reply has no mul; the broadcast fills in 1.
  EXPECT_EQ(bus.back().second, (Value{{"code", 200}, {"data", {{"mul", 1}, {"add_amount", 50}, {"group", 3}}}}));
  EXPECT_EQ(user["amount"], 500);  // the activity's amount is not the balance
  // 400 is the largest amount among the tiers of group "a", that of option 97.
  EXPECT_EQ(red->getWumkSecondRdMaxTX(), 400);
}

TEST_F(RedActivity, AReplyWithAnEndInThePastIsStoredButNotAnnounced) {
  make(activityTables(kNow + 100));
  listen({"responseFetchWumkSecondTask"});
  ASSERT_TRUE(red->requestFetchWumkSecondModelTaskPro());
  answer(0, {{"amount", 7}, {"end_tp", kNow - 1}, {"wd_tl", 1}, {"free_task_list", Value::array()}});
  EXPECT_EQ(red->getWumkSecondRdAmount(), 7);
  EXPECT_EQ(red->getWumkSecondRdState(), 1);
  EXPECT_TRUE(bus.empty());
  // Nor a failure once the activity is over.
  ASSERT_TRUE(red->requestFetchWumkSecondModelTaskPro());
  answer(715);
  EXPECT_TRUE(bus.empty());
  EXPECT_TRUE(toasts.empty());
}

// An item is 0 while out of reach, 1 when it can be claimed and 2 once claimed. Both its day and
// its condition must be met; row 2 needs one invited player and three matches together. An id
// without a row gives 0.
TEST_F(RedActivity, FirstFormRowsByRegistrationDayAndClaimedBits) {
  Value tables = activityTables(kNow + 100);
  tables["withdraw_activity_task"] = {
      {{"group_tag", "a"}, {"id", 1}, {"day", 1}, {"group", 3}, {"condition", {{"total", 3}}}},
      {{"group_tag", "a"}, {"id", 2}, {"day", 2}, {"group", 9}, {"condition", {{"child_total", 1}, {"match_total", 3}}}},
      {{"group_tag", "a"}, {"id", 3}, {"day", 3}, {"group", 1}, {"condition", {{"total", 500}}}}};
  make(tables);
  EXPECT_EQ(red->loadWumkRdConfi().second, 3);
  matchTotal = 3;
  registerDay = 2;
  invited = 1;
  EXPECT_EQ(red->getWumkOneItemStateWith(1), 1);
  EXPECT_EQ(red->getWumkOneItemStateWith(2), 1);
  EXPECT_EQ(red->getWumkOneItemStateWith(3), 0);  // day 3 not reached
  EXPECT_EQ(red->getWumkOneItemStateWith(42), 0);
  // Two items can be claimed by now, but the count stays 0 until the server has said which were
  // claimed already.
  EXPECT_EQ(red->getWumkRdUnreadNum(), 0);  // before the first reply

  listen({"responseFetchWumkInfo", "responseFetchWumkAward"});
  ASSERT_TRUE(red->requestFetchWumkInfo());
  answer(0, {{"wd_act_amount", 40}, {"rc_task_rws", {{{"group", 3}, {"day_byte", 1}}}},
             {"task_total_list", {{{"group", 5}, {"total", 8}}, {{"group", 3}, {"total", 4}}, {{"group", 1}, {"total", 77}}}},
             {"wd_total", 0}});
  // The reply's totals replace the local ones by group: 5 goes to signTotal, 1 to rdTotal and 3 to
  // the match total.
  EXPECT_EQ(user["signTotal"], 8);
  EXPECT_EQ(user["rdTotal"], 77);
  EXPECT_EQ(matchTotal, 4);
  // Bits count days from 1: day_byte 1 is day 1, and the 2 in the later claim reply is day 2 of
  // group 9. Row 1 is thereby claimed, which leaves row 2 as the only one counted.
  EXPECT_EQ(red->getWumkOneItemStateWith(1), 2);  // bit 0 of group 3
  EXPECT_EQ(red->getWumkRdUnreadNum(), 1);
  EXPECT_EQ(red->getWumkRdUnreadNumWithDay(2), 1);
  ASSERT_TRUE(red->requestFetchWumkAward(9, 2));
  answer(0, {{"wd_act_amount", 90}, {"rc_task_rw", {{"group", 9}, {"day_byte", 2}}}, {"add_wd_act_amount", 50}});
  EXPECT_EQ(red->getWumkOneItemStateWith(2), 2);
  EXPECT_EQ(bus.back().second, (Value{{"code", 200}, {"data", {{"amount", 90}, {"addActAmount", 50}}}}));

  // The end itself already counts as over: at exactly kNow + 100 the request is refused.
  now = kNow + 100;  // over: nothing is sent
  EXPECT_FALSE(red->requestFetchWumkInfo());
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace app::testing
