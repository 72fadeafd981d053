// The mail manager on fakes: the count of mails wanting attention before and after a list, the
// 300 s refresh rule with reading counted as a request, the list's order, claiming an
// attachment, and the feedback request.
#include <gtest/gtest.h>

#include "src/app/models/user/MailManager.h"
#include "tests/app/models/user/PlayerManagerTestSupport.h"

namespace app::testing {
namespace {

Value mail(int id, int status, int tp, Value attachment = Value::array()) {
  return {{"id", id}, {"t", 1}, {"status", status}, {"tp", tp}, {"title", "m"}, {"content", "c"},
          {"attachment", std::move(attachment)}};
}

Value cash(int count) { return Value::array({{{"id", 202}, {"count", count}}}); }

class MailTest : public PlayerManagerFixture {
 protected:
  MailManager& make() {
    MailServices s;
    fill(s);
    s.feedbackDevice = [] {
      return Value{{"pid", 6}, {"device", "pc"}, {"sysVer", "linux"}, {"channel", 997}, {"apn", "WIFI"},
                   {"operator", ""}, {"version", "1.0.100001"}};
    };
    mm = std::make_unique<MailManager>(s);
    mm->init();
    return *mm;
  }
  void TearDown() override {
    mm.reset();
    PlayerManagerFixture::TearDown();
  }
  std::vector<int> order() {
    std::vector<int> ids;
    for (const Value& m : *mm->getMailDatas()) ids.push_back(m["id"]);
    return ids;
  }
  int fetches() const {
    int n = 0;
    for (const SentRequest& r : sent) n += r.name == "FetchMails";
    return n;
  }

  std::unique_ptr<MailManager> mm;
};

TEST_F(MailTest, TheCountIsTheServersUntilAListArrivesThenTheListsOwn) {
  make();
  mm->takeLoginData({{"mail", Value::object()}});
  EXPECT_EQ(mm->getMailUnreadNum(), 0);
  mm->takeLoginData({{"mail", {{"red_dot_count", 3}}}});
  EXPECT_EQ(mm->getMailUnreadNum(), 3);
  // A failed fetch keeps the count.
  mm->requestPullMails();
  answer(2100);
  EXPECT_EQ(mm->getMailUnreadNum(), 3);
  // Unread, read with an unclaimed attachment, read, claimed.
  mm->requestPullMails();
  answer(0, {{"mails", {mail(1, 0, 5), mail(2, 1, 6, cash(10)), mail(3, 1, 7), mail(4, 2, 8, cash(5))}}});
  EXPECT_EQ(mm->getMailUnreadNum(), 2);
}

TEST_F(MailTest, TheListIsFetchedWhenMissingOrStaleAndReadingCountsAsARequest) {
  make();
  listen({"responsePullMails"});
  EXPECT_EQ(mm->getMailDatas(), nullptr);
  EXPECT_EQ(fetches(), 1);
  answer(0, {{"mails", {mail(1, 2, 1), mail(2, 0, 9), mail(3, 1, 3), mail(4, 0, 4)}}});
  ASSERT_EQ(bus.size(), 1u);
  EXPECT_EQ(bus[0].second["code"], 200);
  // Unread first, each part oldest first.
  EXPECT_EQ(order(), (std::vector<int>{4, 2, 1, 3}));
  now += 200;
  EXPECT_NE(mm->getMailDatas(), nullptr);
  mm->requestReadMail(3);
  EXPECT_EQ(sent.back().name, "ReadMail");
  EXPECT_EQ(sent.back().data, (Value{{"mail_id", 3}}));
  answer(0);
  EXPECT_EQ(bus.size(), 1u);  // reading is not broadcast
  now += 300;
  EXPECT_NE(mm->getMailDatas(), nullptr);
  EXPECT_TRUE(sent.empty());
  now += 1;
  EXPECT_EQ(mm->getMailDatas(), nullptr);
  EXPECT_EQ(fetches(), 1);
  // A failed fetch keeps the list.
  answer(2100);
  EXPECT_EQ(bus.back().second["code"], 2100);
  EXPECT_EQ(order().size(), 4u);
}

TEST_F(MailTest, AClaimedAttachmentCountsNoMoreAndListsItsItems) {
  make();
  mm->requestPullMails();
  answer(0, {{"mails", {mail(1, 1, 5, cash(50)), mail(2, 0, 6)}}});
  listen({"responseRCMailAttachment"});
  ASSERT_EQ(mm->getMailUnreadNum(), 2);

  mm->requestRCMailAttachment(1);
  EXPECT_EQ(sent.back().data, (Value{{"mail_id", 1}}));
  answer(2100);
  EXPECT_EQ(mm->getMailUnreadNum(), 2);
  EXPECT_EQ(user["amount"], 500);
  EXPECT_EQ(bus.back().second["code"], 2100);

  mm->requestRCMailAttachment(1);
  answer(0, {{"amount", 550}, {"add_amount", 50}});
  EXPECT_EQ(user["amount"], 550);
  EXPECT_EQ(mm->getMailUnreadNum(), 1);
  EXPECT_EQ(bus.back().second["code"], 200);
  EXPECT_EQ(bus.back().second["data"]["items"], cash(50));
  EXPECT_TRUE(toasts.empty());
}

TEST_F(MailTest, OpeningAnUnreadMailMarksItReadInTheListAtOnce) {
  make();
  EXPECT_FALSE(mm->markMailRead(1));  // no list yet
  mm->requestPullMails();
  answer(0, {{"mails", {mail(1, 0, 5), mail(2, 0, 6, cash(9)), mail(3, 2, 7, cash(4))}}});
  ASSERT_EQ(mm->getMailUnreadNum(), 2);
  sent.clear();
  struct Case {
    int id;
    bool changed;
    int unread;
  };
  // Read at once; a mail with an unclaimed attachment still counts; claimed or absent stay.
  for (const Case& c : {Case{1, true, 1}, Case{1, false, 1}, Case{2, true, 1}, Case{3, false, 1}, Case{9, false, 1}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(mm->markMailRead(c.id), c.changed);
    EXPECT_EQ(mm->getMailUnreadNum(), c.unread);
  }
  EXPECT_TRUE(sent.empty()) << "the dialog reports the reading itself";
  // The read ones now sort after the unread ones (there are none left).
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
}

TEST_F(MailTest, FeedbackSendsTheTextWithTheDevice) {
  make();
  listen({"responseFeedback"});
  mm->requestFeedback("卡住了");
  EXPECT_EQ(sent.back().name, "feedback");
  EXPECT_EQ(sent.back().data.dump(),
            Value({{"pid", 6}, {"content", "卡住了"}, {"device", "pc"}, {"sysVer", "linux"}, {"channel", 997},
                   {"apn", "WIFI"}, {"operator", ""}, {"version", "1.0.100001"}})
                .dump());
  answer(0);
  mm->requestFeedback("x");
  answer(502);
  mm->requestFeedback("y");
  answer(300);
  EXPECT_EQ(toasts, (std::vector<std::string>{"问题反馈提交成功", "问题反馈失败(code=502)"}));
  EXPECT_EQ(bus.size(), 3u);
}

}  // namespace
}  // namespace app::testing
