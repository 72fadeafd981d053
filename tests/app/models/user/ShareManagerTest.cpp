// The invitation manager on fakes: invite-task groups by child total with the group fallback,
// their statuses from the server's lists, the 60 s spacing and in-flight marks, the answers to an
// entered code, the reward claim, friend pages, the share link's form, and the red point.
#include <gtest/gtest.h>

#include "src/app/models/user/ShareManager.h"
#include "src/app/utils/TodayManager.h"
#include "tests/app/models/user/PlayerManagerTestSupport.h"

namespace app::testing {
namespace {

Value inviteRow(int id, const char* group, int child, int match, int amount) {
  return {{"id", id}, {"group_tag", group}, {"child_total", child}, {"match_total", match}, {"amount", amount}};
}

// Within group "a" and child total 1 the row for 3 matches stands before the row for 1, so an
// expected {1, 3} shows that the manager sorts. Group "b" has no row for child total 1, which is
// what the fallback case rests on.
Value inviteTables() {
  return {{"invite_task", {inviteRow(2, "a", 1, 3, 200), inviteRow(1, "a", 1, 1, 100), inviteRow(3, "b", 5, 3, 500),
                           inviteRow(4, "a", 5, 10, 900)}}};
}

// Holds a ShareManager whose share-link traffic is kept apart from the socket requests: posts and
// shareReplies hold the posted parameters and their pending callbacks, and shared records what was
// handed on for sharing. httpOnline makes the post fail without touching online.
class ShareTest : public PlayerManagerFixture {
 protected:
  ShareManager& make(Value t = inviteTables()) {
    setTables(std::move(t));
    ShareServices s;
    fill(s);
    s.postShare = [this](const Value& params, ShareServices::Reply reply) {
      if (!httpOnline) return false;
      posts.push_back(params);
      shareReplies.push_back(std::move(reply));
      return true;
    };
    s.share = [this](const std::string& title, const std::string& desc, const std::string& icon,
                     const std::string& link) { shared.push_back({title, desc, icon, link}); };
    s.versionCode = [] { return 10203; };
    s.partnerAppId = [] { return std::string("app-7"); };
    s.resPath = [] { return std::string("http://res.test/static/"); };
    s.isRdOpen = [this] { return rdOpen; };
    sh = std::make_unique<ShareManager>(s);
    sh->init();
    return *sh;
  }
  void TearDown() override {
    sh.reset();
    PlayerManagerFixture::TearDown();
  }
  // {childTotal: [match_total, ...]}
  Value shape() {
    Value out = Value::object();
    for (const Value& g : sh->getInviteTaskDatas()) {
      Value totals = Value::array();
      for (const Value& row : g["taskCfgs"]) totals.push_back(row["match_total"]);
      out[std::to_string(g["childTotal"].get<int>())] = totals;
    }
    return out;
  }
  // One number per row, group after group, in the order of getInviteTaskDatas(); -1 marks a row
  // that has no status yet. In the tests below 0 is not reached, 1 claimable and 2 claimed.
  std::vector<int> statuses() {
    std::vector<int> out;
    for (const Value& g : sh->getInviteTaskDatas())
      for (const Value& row : g["taskCfgs"]) out.push_back(row.value("status", -1));
    return out;
  }

  bool httpOnline = true;
  bool rdOpen = true;
  std::vector<Value> posts;
  std::vector<ShareServices::Reply> shareReplies;
  std::vector<std::vector<std::string>> shared;
  std::unique_ptr<ShareManager> sh;
};

TEST_F(ShareTest, EveryChildTotalMakesAGroupWithTheRowsOfThePlayersGroup) {
  struct Case {
    const char* group;
    Value shape;
  };
  const Case cases[] = {
      {"a", {{"1", {1, 3}}, {"5", {10}}}},
      // Group "b" has rows for 5 only; for 1 it takes group "a"'s.
      {"b", {{"1", {1, 3}}, {"5", {3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    user["groupTag"] = c.group;
    make();
    EXPECT_EQ(shape(), c.shape);
    for (const Value& g : sh->getInviteTaskDatas())
      for (const Value& row : g["taskCfgs"]) {
        EXPECT_EQ(row["task_total"], 0);
        EXPECT_FALSE(row.contains("status"));
      }
  }
}

TEST_F(ShareTest, TaskStatusesFollowTheServersLists) {
  make();
  EXPECT_EQ(sh->getInviteAchieveAwardNum(), 0);
  // Rows: child total 1 → match totals 1, 3; child total 5 → match total 10.
  sh->updInviteTaskDatas({{"match_total_list", {{{"match_total", 1}, {"child_total", 2}},
                                                {{"match_total", 3}, {"child_total", 1}},
                                                {{"match_total", 10}, {"child_total", 7}}}},
                          {"rc_task_rws", {{{"match_total", 1}, {"child_total", 5}},
                                           {{"match_total", 1}, {"child_total", 1}},  // the later entry counts
                                           {{"match_total", 10}, {"child_total", 4}}}}});
  // 1/1 paid up to 1: claimed; 1/3 one friend of one: claimable; 5/10 seven of five: claimable.
  EXPECT_EQ(statuses(), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(sh->getInviteAchieveAwardNum(), 2);
  EXPECT_EQ(sh->checkFinishTaskTotal(10), 7);
  EXPECT_EQ(sh->checkFinishTaskTotal(4), 0);

  listen({"responseRecInviteAchieve"});
  // The arguments are the match total, then the child total. The result has three states: true for
  // sent, false when sending failed, and an empty optional when the call was held back.
  ASSERT_EQ(sh->requestRecInviteAchieve(10, 5), true);
  EXPECT_EQ(sh->requestRecInviteAchieve(3, 1), std::nullopt);  // one claim at a time
  EXPECT_EQ(sent.back().data, (Value{{"match_total", 10}, {"child_total", 5}}));
  answer(0, {{"amount", 1400}, {"add_amount", 900}});
  // The reply's amount is the new balance, 500 + 900 = 1400, while add_amount is the gain that the
  // broadcast shows as the item count.
  EXPECT_EQ(user["amount"], 1400);
  EXPECT_EQ(bus.back().second, (Value{{"code", 200}, {"data", {{"items", {{{"id", 202}, {"count", 900}}}}}}}));
  // Claimed at once, before the next invite data.
  EXPECT_EQ(statuses(), (std::vector<int>{2, 1, 2}));
  EXPECT_TRUE(tasks.empty());
}

TEST_F(ShareTest, InviteDataIsAskedForOnceAMinuteAndOneAtATime) {
  make();
  listen({"responseGetInviteData", "responseGetInviteTaskData"});
  EXPECT_EQ(sh->requestGetInviteData(), true);
  EXPECT_EQ(sh->requestGetInviteData(), std::nullopt);
  answer(0, {{"code", "0000000A"}, {"parent_pid", 0}, {"match_total_list", {{{"match_total", 3}, {"child_total", 2}}}}});
  EXPECT_EQ((*sh->getInviteInfoData()), (Value{{"code", "0000000A"}, {"parentPid", 0}}));
  // 59 seconds after the first request its reply is already in, so it is the spacing alone that
  // holds the next call back.
  now += 59;
  EXPECT_EQ(sh->requestGetInviteData(), std::nullopt);
  // The cash-out centre's reading answers from the last list and asks for fresh data once.
  EXPECT_EQ(sh->getMatchTotalData(3), 2);
  EXPECT_EQ(sh->getMatchTotalData(3), 2);
  EXPECT_EQ(sh->getMatchTotalData(4), 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "FetchInviteTaskData");
  // A failure counts for the spacing too, and is toasted.
  answer(2100);
  EXPECT_EQ(toasts, std::vector<std::string>{"网络处理异常，请稍后再试(code=2100)"});
  EXPECT_EQ(sh->getMatchTotalData(3), 2);
  EXPECT_TRUE(sent.empty());
  // Now 60 seconds have passed since the invite data was asked for, but one second since the task
  // data was: the two requests keep separate times.
  now += 1;
  EXPECT_EQ(sh->requestGetInviteData(), true);
  // A lost connection frees the marks: the request can go again once its minute is over.
  sh->didDisconnectedSocket();
  sent.clear();
  now += 60;
  EXPECT_EQ(sh->requestGetInviteData(), true);
  EXPECT_EQ(bus.size(), 2u);
  // A request that did not go out leaves no mark behind.
  online = false;
  // The clock moves on far enough each time that spacing cannot be the cause: false means the send
  // failed, and the later true shows that no in-flight mark stayed.
  now += 60;
  EXPECT_EQ(sh->requestGetInviteTaskData(), false);
  online = true;
  now += 60;
  EXPECT_EQ(sh->requestGetInviteTaskData(), true);
}

TEST_F(ShareTest, AnEnteredCodeIsAnsweredCodeByCode) {
  struct Case {
    int e;
    Value reply;
    std::vector<std::string> toasts;
    Value info;  // the invite info afterwards; null: none
  };
  // An empty success reply leaves an invite info that exists but is an empty object, whereas a
  // refusal leaves none. Code 300 is refused without a toast, and 304, which has no text of its
  // own, shows a general one with its number.
  const Case cases[] = {
      {0, {{"code", "0000000B"}, {"parent_pid", 42}}, {}, {{"code", "0000000B"}, {"parentPid", 42}}},
      {0, Value::object(), {}, Value::object()},
      {302, {}, {"您已经被人邀请过了"}, nullptr},
      {305, {}, {"邀请码解析错误"}, nullptr},
      {303, {}, {"您进入游戏的时间已超过48小时"}, nullptr},
      {309, {}, {"对方是您邀请的人"}, nullptr},
      {300, {}, {}, nullptr},
      {304, {}, {"邀请码处理错误(code=304)"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e);
    make();
    toasts.clear();
    bus.clear();
    listen({"responseSetParentCode"});
    ASSERT_TRUE(sh->requestSetParentCode("0000001Z"));
    EXPECT_EQ(sent.back().data, (Value{{"invite_code", "0000001Z"}}));
    answer(c.e, c.reply.is_null() ? Value::object() : c.reply);
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(sh->getInviteInfoData().value_or(Value()), c.info);
    EXPECT_EQ(bus.back().second, (Value{{"code", c.e == 0 ? 200 : c.e}}));
    unregAllMsg(*this);
  }
}

TEST_F(ShareTest, ARefusedClaimChangesNothing) {
  const std::pair<int, const char*> cases[] = {
      {313, "当前任务条件未达成"}, {312, "该奖励已经领取"}, {300, nullptr}, {2100, "邀请任务奖励领取失败(code=2100)"}};
  for (const auto& [e, toast] : cases) {
    SCOPED_TRACE(e);
    make();
    // The previous pass ends with a claim left unanswered. answer() takes the oldest request, so
    // without this it would run the callback of the manager that make() has just replaced.
    sent.clear();
    sh->updInviteTaskDatas({{"match_total_list", {{{"match_total", 1}, {"child_total", 1}}}}});
    toasts.clear();
    bus.clear();
    listen({"responseRecInviteAchieve"});
    ASSERT_EQ(sh->requestRecInviteAchieve(1, 1), true);
    answer(e);
    // The first row stays claimable, having one friend of the one it needs; the other rows have no
    // friends listed and stay at 0.
    EXPECT_EQ(statuses(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(user["amount"], 500);
    EXPECT_EQ(toasts, toast ? std::vector<std::string>{toast} : std::vector<std::string>{});
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus.back().second, (Value{{"code", e}, {"data", Value::object()}}));
    // The mark is cleared by any reply.
    EXPECT_EQ(sh->requestRecInviteAchieve(1, 1), true);
    // Each pass listens anew; a handler left from the last one could record the same broadcast
    // twice and break the size check above.
    unregAllMsg(*this);
  }
}

TEST_F(ShareTest, FriendPagesAppendInOrderAndAFirstPageStartsOver) {
  make();
  listen({"responseGetFriends"});
  // Builds a page with the highest index first: page(1, 10) runs from 10 down to 1. An idx of 1 at
  // the front of datas therefore shows that the manager puts the page in ascending order.
  auto page = [](int from, int n) {
    Value list = Value::array();
    for (int i = from + n - 1; i >= from; --i) list.push_back({{"idx", i}, {"name", "f" + std::to_string(i)}});
    return list;
  };
  ASSERT_EQ(sh->requestGetFriends(), true);
  EXPECT_EQ(sh->requestGetFriends(11), std::nullopt);
  EXPECT_EQ(sh->getLastGetFriendsTime(), kNow);
  answer(0, {{"child_list", page(1, 10)}});
  EXPECT_EQ((*sh->getFriendDatas())["endIdx"], 10);
  // Ten entries count as a full page, so more may follow; the nine of the next page end the list.
  EXPECT_EQ((*sh->getFriendDatas())["hasMore"], true);
  EXPECT_EQ((*sh->getFriendDatas())["datas"][0]["idx"], 1);

  ASSERT_EQ(sh->requestGetFriends(11), true);
  EXPECT_EQ(sent.back().data, (Value{{"idx", 11}}));
  answer(0, {{"child_list", page(11, 9)}});
  EXPECT_EQ((*sh->getFriendDatas())["datas"].size(), 19u);
  EXPECT_EQ((*sh->getFriendDatas())["endIdx"], 19);
  EXPECT_EQ((*sh->getFriendDatas())["hasMore"], false);

  // The clock has not moved since the first page, so following pages are not spaced out in time.
  ASSERT_EQ(sh->requestGetFriends(20), true);
  answer(2100);
  EXPECT_EQ(toasts, std::vector<std::string>{"好友数据获取失败(code=2100)"});
  EXPECT_EQ((*sh->getFriendDatas())["datas"].size(), 19u);

  now += 61;
  ASSERT_EQ(sh->requestGetFriends(1), true);
  // Asking for the first page drops the old friends at once, not when the answer comes, so there
  // is nothing to read in between.
  EXPECT_FALSE(sh->getFriendDatas());
  answer(0, Value::object());  // no list: an empty page
  EXPECT_EQ((*sh->getFriendDatas())["datas"], Value::array());
  EXPECT_EQ((*sh->getFriendDatas())["hasMore"], false);
  EXPECT_EQ(sh->getLastGetFriendsTime(), kNow + 61);
  EXPECT_EQ(bus.size(), 4u);
}

TEST_F(ShareTest, TheShareLinkIsAskedForWithItsFixedFormAndTheCodeEncoded) {
  make();
  listen({"responseShareLink"});
  // The quote in the code must be escaped inside link_attach, which is itself JSON text held in a
  // string field.
  ASSERT_TRUE(sh->requestShareLink("AB\"C"));
  ASSERT_EQ(posts.size(), 1u);
  // Comparing dumped text also fixes the order of the fields, as Value keeps insertion order.
  EXPECT_EQ(posts[0].dump(), Value({{"app_id", "app-7"},
                                    {"dtu", "200"},
                                    {"extend_data", R"({"activity_id":"140","button_index":"jili_share"})"},
                                    {"lat", "3.141"},
                                    {"lon", "3.159"},
                                    {"network", "wifi"},
                                    {"os", "android"},
                                    {"version", "10203"},
                                    {"link_attach", R"({"code":"AB\"C"})"}})
                                 .dump());
  shareReplies[0](Value{{"data", {{"option", {{"title", "T"}, {"desc", "D"}, {"link", "https://x.test/i"}}}}}});
  ASSERT_EQ(shared.size(), 1u);
  // The icon is the resource path and the file name joined directly, so resPath must end in a
  // slash.
  EXPECT_EQ(shared[0], (std::vector<std::string>{"T", "D", "http://res.test/static/share_icon_tovri.png",
                                                 "https://x.test/i"}));
  EXPECT_EQ(bus.back().second, (Value{{"code", 200}}));

  // No reply at all, an option without desc and link, and an array where an object is expected:
  // each is reported as 207 and nothing is shared.
  const std::optional<Value> failures[] = {std::nullopt, Value{{"data", {{"option", {{"title", "T"}}}}}},
                                           Value::array()};
  for (const auto& reply : failures) {
    ASSERT_TRUE(sh->requestShareLink("X"));
    shareReplies.back()(reply);
    EXPECT_EQ(bus.back().second, (Value{{"code", 207}}));
  }
  httpOnline = false;
  EXPECT_FALSE(sh->requestShareLink("X"));
  EXPECT_EQ(bus.back().second, (Value{{"code", 207}}));
  EXPECT_EQ(toasts, std::vector<std::string>(4, "分享失败"));
  EXPECT_EQ(shared.size(), 1u);
}

TEST_F(ShareTest, TheInviteRedPointCountsTheDialogUntilOpenedTodayThenTheClaims) {
  make();
  sh->updInviteTaskDatas({{"match_total_list", {{{"match_total", 1}, {"child_total", 1}},
                                                {{"match_total", 3}, {"child_total", 1}}}}});
  // Both rows are claimable, yet the count is 1: the unopened dialog replaces the claims in the
  // count and is not added to them. TodayManager is a shared object, so this holds as long as
  // nothing has set the key for today beforehand.
  EXPECT_EQ(sh->getInviteUnreadNum(), 1);
  TodayManager::shared().setValueForKey(ShareManager::kShareAlertOpened, true);
  EXPECT_EQ(sh->getInviteUnreadNum(), 2);
  EXPECT_EQ(sh->getShareUnreadNum(), 2);
  rdOpen = false;
  EXPECT_EQ(sh->getShareUnreadNum(), 0);
}

TEST_F(ShareTest, AnOptionsInviteCountIsAskedForAtMostEveryFiveMinutes) {
  make();
  listen({"responseGetCwdFriendCount"});
  EXPECT_EQ(sh->requestRedPacketInviteCount(6), true);
  EXPECT_EQ(sh->requestRedPacketInviteCount(6), std::nullopt);
  // The spacing is kept per option: 6 is held back while 7 goes out at the same moment.
  EXPECT_EQ(sh->requestRedPacketInviteCount(7), true);
  answer(0, {{"count", 3}, {"optId", 6}});
  answer(532);
  EXPECT_EQ(*sh->getInviteLimit(6), (Value{{"curCount", 3}, {"freshTime", kNow + 300}}));
  EXPECT_EQ(sh->getInviteLimit(7), nullptr);
  EXPECT_EQ(toasts, std::vector<std::string>{"网络处理异常，请稍后再试(532)"});
  EXPECT_EQ(bus[0].second, (Value{{"code", 200}, {"optId", 6}}));
  // The failed reply names no option, so the 7 comes from the request that it answers.
  EXPECT_EQ(bus[1].second, (Value{{"code", 532}, {"optId", 7}}));
  now += 299;
  EXPECT_EQ(sh->requestRedPacketInviteCount(6), std::nullopt);
  // Option 7 failed and so has no stored limit: it may be asked for again while 6 still waits.
  EXPECT_EQ(sh->requestRedPacketInviteCount(7), true);
  // At exactly kNow + 300, the stored freshTime, option 6 is free again; the bound itself is
  // included.
  now += 1;
  EXPECT_EQ(sh->requestRedPacketInviteCount(6), true);
}

}  // namespace
}  // namespace app::testing
