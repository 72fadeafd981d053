// The mail manager against the development server: the welcome mails counted from the login,
// the list in its order, reading, and attachments that credit once on both sides.
#include <gtest/gtest.h>

#include "src/app/models/user/MailManager.h"
#include "tests/devserver/client/PlayerServerFixture.h"

namespace app::testing {
namespace {

class MailServerTest : public PlayerServerFixture {
 protected:
  void TearDown() override {
    mm.reset();
    PlayerServerFixture::TearDown();
  }
  // The list as a screen gets it: asked for, and asked again once the fetch it sent is answered.
  const std::vector<Value>& mails() {
    bus.clear();
    const std::vector<Value>* list = mm->getMailDatas();
    if (!list) {
      EXPECT_TRUE(engine::net::runUntil([&] { return !bus.empty(); }, kWait));
      EXPECT_EQ(bus.empty() ? Value() : bus.back().second["code"], 200);
      list = mm->getMailDatas();
    }
    static const std::vector<Value> none;
    return list ? *list : none;
  }
  std::vector<std::int64_t> ids() {
    std::vector<std::int64_t> out;
    for (const Value& m : mails()) out.push_back(m["id"]);
    return out;
  }
  std::int64_t addMail(int status, std::int64_t tp, std::string attachment) {
    devserver::Mail m;
    m.t = 2;
    m.status = status;
    m.tp = tp;
    m.title = "t";
    m.content = "c";
    m.attachment = std::move(attachment);
    return *server->store().addMail(pid, m);
  }

  std::unique_ptr<MailManager> mm;
};

TEST_F(MailServerTest, MailsAreListedReadAndTheirAttachmentsCreditOnce) {
  Value data = login();
  MailServices s;
  fill(s);
  mm = std::make_unique<MailManager>(s);
  mm->init();
  mm->takeLoginData(data);
  listen({"responsePullMails", "responseRCMailAttachment"});
  // The packaged welcome mails: a notice with 50 fen and a customer-service mail.
  ASSERT_EQ(mm->getMailUnreadNum(), 2);

  const std::int64_t older = addMail(0, now - 100, R"([{"id":202,"count":7}])");
  const std::int64_t claimed = addMail(2, now - 200, R"([{"id":202,"count":9}])");
  ASSERT_EQ(mails().size(), 4u);
  // Unread ones first, each part oldest first.
  EXPECT_EQ(ids().front(), older);
  EXPECT_EQ(ids().back(), claimed);
  EXPECT_EQ(mm->getMailUnreadNum(), 3);
  // Asked again within 300 s, the list comes from memory.
  bus.clear();
  EXPECT_NE(mm->getMailDatas(), nullptr);
  EXPECT_TRUE(bus.empty());

  std::int64_t welcome = 0, service = 0;
  for (const Value& m : mails()) {
    if (m["t"] == 2 && m["status"] == 0 && m["id"] != older) welcome = m["id"];
    if (m["t"] == 1) service = m["id"];
  }
  ASSERT_NE(welcome, 0);
  ASSERT_NE(service, 0);

  // Reading is reported, and counts as a request for the refresh rule.
  mm->requestReadMail(welcome);
  mm->requestReadMail(service);
  engine::net::runUntil([&] { return server->store().mail(pid, service)->status == 1; }, kWait);
  now += 301;
  ASSERT_EQ(mails().size(), 4u);
  // The read notice still counts: its attachment is not claimed.
  EXPECT_EQ(mm->getMailUnreadNum(), 2);

  struct Claim {
    std::int64_t id;
    int code;
    std::int64_t credited;
  };
  const Claim claims[] = {{welcome, 200, 50}, {welcome, 401, 0}, {older, 200, 7}, {claimed, 401, 0}, {service, 402, 0}};
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.id);
    const std::int64_t before = clientBalance();
    Value reply = await([&] { mm->requestRCMailAttachment(c.id); return true; });
    EXPECT_EQ(reply["code"], c.code);
    if (c.code == 200) {
      ASSERT_EQ(reply["data"]["items"].size(), 1u);
      EXPECT_EQ(reply["data"]["items"][0]["id"], 202);
      EXPECT_EQ(reply["data"]["items"][0]["count"], c.credited);
    }
    EXPECT_EQ(clientBalance(), before + c.credited);
    EXPECT_EQ(clientBalance(), serverBalance());
  }
  EXPECT_EQ(mm->getMailUnreadNum(), 0);
  EXPECT_EQ(server->store().ledgerSum(pid), serverBalance());
}

}  // namespace
}  // namespace app::testing
