// The invitation manager against the development server: the invite code and its acceptance
// answers, the invite tasks paid once when their friends have played, the friend pages, and the
// limits the server keeps itself (the 48 hours, the 20 matches, the 300 s count of an option).
#include <gtest/gtest.h>

#include "src/app/models/user/ShareManager.h"
#include "tests/devserver/client/PlayerServerFixture.h"

namespace app::testing {
namespace {

class ShareServerTest : public PlayerServerFixture {
 protected:
  void TearDown() override {
    sh.reset();
    PlayerServerFixture::TearDown();
  }
  void start() {
    login();
    ShareServices s;
    fill(s);
    sh = std::make_unique<ShareManager>(s);
    sh->init();
    listen({"responseGetInviteData", "responseGetInviteTaskData", "responseSetParentCode", "responseRecInviteAchieve",
            "responseGetFriends"});
    ASSERT_EQ(await([&] { return sh->requestGetInviteData().value_or(false); })["code"], 200);
    ASSERT_TRUE(sh->getInviteInfoData());
    myCode = (*sh->getInviteInfoData())["code"];
  }
  // A new player who enters the code on a connection of their own; the answer's code.
  SocketClient& invitee(const std::string& udid, const std::string& code, int expected = NetCode::OK) {
    otherPlayer(udid);
    auto a = ask(*others.back(), "AcceptInvite", {{"invite_code", code}});
    EXPECT_TRUE(a && a->code == expected) << udid << " " << (a ? a->code : -1);
    return *others.back();
  }
  std::string codeOf(SocketClient& client) {
    auto a = ask(client, "FetchInviteData");
    return a ? a->data.value("code", std::string()) : std::string();
  }
  Value row(std::int64_t childTotal, std::int64_t matchTotal) {
    for (const Value& g : sh->getInviteTaskDatas())
      if (g["childTotal"] == childTotal)
        for (const Value& r : g["taskCfgs"])
          if (r["match_total"] == matchTotal) return r;
    return nullptr;
  }

  std::string myCode;
  std::unique_ptr<ShareManager> sh;
};

TEST_F(ShareServerTest, AnEnteredCodeIsAcceptedOnceAndRefusedWithItsReason) {
  start();
  EXPECT_GE(myCode.size(), 8u);  // the dialog takes codes of 8 to 20 bytes
  EXPECT_LE(myCode.size(), 20u);
  EXPECT_EQ((*sh->getInviteInfoData())["parentPid"], 0);

  SocketClient& friend1 = invitee("share-friend-1", myCode);
  SocketClient& inviter = *(otherPlayer("share-inviter"), others.back());
  const std::string inviterCode = codeOf(inviter);
  struct Case {
    std::string code;
    int expected;
    std::vector<std::string> toasts;
  };
  const Case cases[] = {
      {"ZZZZZZZZZZ", 305, {"邀请码解析错误"}},
      {codeOf(friend1), 309, {"对方是您邀请的人"}},
      {myCode, 306, {"邀请码处理错误(code=306)"}},
      {inviterCode, 200, {}},
      {inviterCode, 302, {"您已经被人邀请过了"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    toasts.clear();
    EXPECT_EQ(await([&] { return sh->requestSetParentCode(c.code); })["code"], c.expected);
    EXPECT_EQ(toasts, c.toasts);
  }
  // The inviter is known at once from the reply.
  EXPECT_EQ((*sh->getInviteInfoData())["parentPid"], server->store().account(pid)->parentPid);
  EXPECT_NE((*sh->getInviteInfoData())["parentPid"], 0);

  // The server holds the entry window itself: more than 20 matches, or 48 hours after registration.
  SocketClient& player = *(otherPlayer("share-many-matches"), others.back());
  for (int i = 0; i < 21; ++i) playMatch(0, &player);
  auto late = ask(player, "AcceptInvite", {{"invite_code", myCode}});
  EXPECT_EQ(late ? late->code : -1, 304);
  otherPlayer("share-late");
  now += 172800;
  auto tooLate = ask(*others.back(), "AcceptInvite", {{"invite_code", myCode}});
  EXPECT_EQ(tooLate ? tooLate->code : -1, 303);
}

TEST_F(ShareServerTest, InviteTasksArePaidOnceWhenTheirFriendsHavePlayed) {
  start();
  // The packaged tasks: one friend of 3 matches (100 fen), three of 3 (300), five of 10 (500).
  SocketClient& friend1 = invitee("share-task-friend", myCode);
  for (int i = 0; i < 2; ++i) playMatch(1, &friend1);
  ASSERT_EQ(await([&] { return sh->requestGetInviteTaskData().value_or(false); })["code"], 200);
  EXPECT_EQ(row(1, 3)["status"], 0);
  EXPECT_EQ(sh->getMatchTotalData(3), 0);
  toasts.clear();
  EXPECT_EQ(await([&] { return sh->requestRecInviteAchieve(3, 1).value_or(false); })["code"], 313);
  EXPECT_EQ(toasts, std::vector<std::string>{"当前任务条件未达成"});

  playMatch(1, &friend1);
  // Asked again within the minute: nothing goes out; a minute later the friend counts.
  EXPECT_EQ(sh->requestGetInviteTaskData(), std::nullopt);
  now += 60;
  ASSERT_EQ(await([&] { return sh->requestGetInviteTaskData().value_or(false); })["code"], 200);
  EXPECT_EQ(row(1, 3)["status"], 1);
  EXPECT_EQ(row(3, 3)["status"], 0);
  EXPECT_EQ(sh->checkFinishTaskTotal(3), 1);
  EXPECT_EQ(sh->getInviteAchieveAwardNum(), 1);

  const std::int64_t before = clientBalance();
  Value paid = await([&] { return sh->requestRecInviteAchieve(3, 1).value_or(false); });
  ASSERT_EQ(paid["code"], 200);
  EXPECT_EQ(paid["data"]["items"][0]["count"], 100);
  EXPECT_EQ(clientBalance(), before + 100);
  EXPECT_EQ(clientBalance(), serverBalance());
  EXPECT_EQ(row(1, 3)["status"], 2);

  toasts.clear();
  EXPECT_EQ(await([&] { return sh->requestRecInviteAchieve(3, 1).value_or(false); })["code"], 312);
  EXPECT_EQ(toasts, std::vector<std::string>{"该奖励已经领取"});
  EXPECT_EQ(clientBalance(), serverBalance());
  // The server's lists say the same after a restart of the manager's data.
  now += 60;
  ASSERT_EQ(await([&] { return sh->requestGetInviteData().value_or(false); })["code"], 200);
  EXPECT_EQ(row(1, 3)["status"], 2);
  EXPECT_EQ(row(1, 3)["rwed_total"], 1);
}

TEST_F(ShareServerTest, ALargerTaskClaimedFirstAlsoPaysTheSmallerOnesOfItsMatchTotal) {
  start();
  // Three friends of 3 matches reach both tasks of that match total: one friend (100 fen) and
  // three friends (300). The server keeps a match total paid "up to" a child total, so paying
  // the three-friend task alone would mark the one-friend task paid without a fen for it.
  for (int i = 0; i < 3; ++i) {
    SocketClient& f = invitee("share-order-" + std::to_string(i), myCode);
    for (int m = 0; m < 3; ++m) playMatch(1, &f);
  }
  ASSERT_EQ(await([&] { return sh->requestGetInviteTaskData().value_or(false); })["code"], 200);
  ASSERT_EQ(row(1, 3)["status"], 1);
  ASSERT_EQ(row(3, 3)["status"], 1);

  const std::int64_t before = clientBalance();
  Value paid = await([&] { return sh->requestRecInviteAchieve(3, 3).value_or(false); });
  ASSERT_EQ(paid["code"], 200);
  EXPECT_EQ(paid["data"]["items"][0]["count"], 100 + 300);
  EXPECT_EQ(clientBalance(), before + 400);
  EXPECT_EQ(clientBalance(), serverBalance());
  EXPECT_EQ(server->store().ledgerSum(pid), serverBalance());

  // The smaller one is paid with it: asked for now, it is refused and nothing moves.
  toasts.clear();
  EXPECT_EQ(await([&] { return sh->requestRecInviteAchieve(3, 1).value_or(false); })["code"], 312);
  EXPECT_EQ(toasts, std::vector<std::string>{"该奖励已经领取"});
  EXPECT_EQ(clientBalance(), before + 400);
  now += 60;
  ASSERT_EQ(await([&] { return sh->requestGetInviteTaskData().value_or(false); })["code"], 200);
  EXPECT_EQ(row(1, 3)["status"], 2);
  EXPECT_EQ(row(3, 3)["status"], 2);
}

TEST_F(ShareServerTest, FriendsComePageByPage) {
  start();
  for (int i = 0; i < 11; ++i) invitee("share-page-" + std::to_string(i), myCode);
  Value first = await([&] { return sh->requestGetFriends(1).value_or(false); });
  ASSERT_EQ(first["code"], 200);
  const Value& list = *sh->getFriendDatas();
  EXPECT_EQ(list["datas"].size(), 10u);
  EXPECT_EQ(list["hasMore"], true);
  for (std::size_t i = 0; i < list["datas"].size(); ++i) {
    EXPECT_EQ(list["datas"][i]["idx"], static_cast<int>(i) + 1);
    EXPECT_EQ(list["datas"][i]["invite_tp"], now);
  }
  const std::int64_t next = list["endIdx"].get<std::int64_t>() + 1;
  ASSERT_EQ(await([&] { return sh->requestGetFriends(next).value_or(false); })["code"], 200);
  EXPECT_EQ((*sh->getFriendDatas())["datas"].size(), 11u);
  EXPECT_EQ((*sh->getFriendDatas())["hasMore"], false);
  EXPECT_EQ((*sh->getFriendDatas())["endIdx"], 11);
}

TEST_F(ShareServerTest, AnOptionsFriendCountIsAnsweredOnceEveryFiveMinutes) {
  start();
  invitee("share-count-friend", myCode);
  struct Step {
    std::int64_t wait;
    std::int64_t optId;
    int code;
  };
  const Step steps[] = {{0, 1, 200}, {0, 1, 532}, {0, 2, 200}, {299, 1, 532}, {1, 1, 200}};
  for (const Step& s : steps) {
    now += s.wait;
    auto a = ask("getRedPacketInviteCount", {{"optId", s.optId}});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, s.code) << s.optId << " at +" << s.wait;
    if (a->code == 200) {
      EXPECT_EQ(a->data["count"], 1);
    }
  }
}

}  // namespace
}  // namespace app::testing
