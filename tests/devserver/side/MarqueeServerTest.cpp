// The marquee against the development server: "FetchPublicMsgList" goes out signed on the game
// socket, the server's notices fill the queues and come out in batches, and a fetch refused by a
// closed socket does not keep the next one from going once the player is back.
#include <gtest/gtest.h>

#include <fstream>

#include "src/app/models/marquee/MarqueeManager.h"
#include "src/app/uikit/marquee/MarqueeBox.h"
#include "tests/devserver/client/PlayerServerFixture.h"

namespace app::testing {
namespace {

class MarqueeServerTest : public PlayerServerFixture {
 protected:
  MarqueeServices marqueeServices() {
    MarqueeServices s;
    s.send = [this](const Value& data, RequestBase::Callback cb, std::string_view name, std::string* reason) {
      return socket().sendGameServer(data, std::move(cb), name, reason);
    };
    s.configs = [](std::string_view) -> const Value* { return nullptr; };
    return s;
  }
  // What the server keeps to answer with.
  static Value served() {
    std::ifstream in(std::string(JUNQI_SOURCE_DIR) + "/devserver/data/server.json");
    return Value::parse(in)["marquee"];
  }
};

TEST_F(MarqueeServerTest, TheServersNoticesComeOutInBatches) {
  login();
  listen({"responseMarqueeInfo"});
  MarqueeManager marquee(marqueeServices());
  const Value reply = await([&] { return marquee.requestMarqueeInfo(pid); });
  ASSERT_EQ(reply["code"], 200);

  const Value data = served();
  const std::vector<std::string> sys = marqueeTexts(data["sys"]);
  const std::vector<std::string> cashout = marqueeTexts(data["cashout"]);
  ASSERT_FALSE(sys.empty());
  ASSERT_FALSE(cashout.empty());
  EXPECT_EQ(std::vector<std::string>(marquee.getSysContentArr().begin(), marquee.getSysContentArr().end()), sys);
  std::vector<std::string> notices;
  for (const std::string& source : cashout)
    if (auto n = cashoutNotice(source)) notices.push_back(*n);
  EXPECT_EQ(std::vector<std::string>(marquee.getContentArr().begin(), marquee.getContentArr().end()), notices);

  // Every text comes out once, system texts first, three to a batch.
  std::vector<std::string> all = sys;
  all.insert(all.end(), notices.begin(), notices.end());
  std::size_t seen = 0;
  while (auto batch = marquee.getMessage()) {
    ASSERT_LT(seen, all.size());
    EXPECT_EQ(batch->find(all[seen]), 0u);
    seen += std::min<std::size_t>(3, all.size() - seen);
  }
  EXPECT_EQ(seen, all.size());

  // A strip fed by the manager scrolls the next batch the server gives.
  ASSERT_EQ(await([&] { return marquee.requestMarqueeInfo(pid); })["code"], 200);
  auto strip = std::make_shared<uikit::MarqueeBox>();
  strip->setMessageSource([&] { return marquee.getMessage(); });
  strip->showMessage();
  EXPECT_TRUE(strip->isScrolling());
  EXPECT_TRUE(strip->isShowing());
}

TEST_F(MarqueeServerTest, AFetchRefusedByAClosedSocketLetsTheNextOneGo) {
  login();
  listen({"responseMarqueeInfo"});
  MarqueeManager marquee(marqueeServices());
  socket().close(true);
  std::string reason;
  EXPECT_FALSE(marquee.requestMarqueeInfo(pid, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(marquee.isRequesting());
  login();
  EXPECT_EQ(await([&] { return marquee.requestMarqueeInfo(pid); })["code"], 200);
  EXPECT_GT(marquee.getMessageCount(), 0u);
}

}  // namespace
}  // namespace app::testing
