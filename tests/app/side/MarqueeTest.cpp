// The marquee: batches taken from the queues, cash-out notices built safely from relayed text,
// the fetch that can go again after a send that failed or a socket that closed, and the strip's
// scroll from the right edge until the text has left on the left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/configs/EventConfig.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/models/marquee/MarqueeManager.h"
#include "src/app/uikit/marquee/MarqueeBox.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::testing {
namespace {

using json = nlohmann::ordered_json;
const std::string kGap = "\u3000\u3000\u3000\u3000\u3000";

class MarqueeTest : public views::testing::ViewsTest {
 protected:
  MarqueeServices fakeServices() {
    MarqueeServices s;
    s.send = [this](const json& data, RequestBase::Callback cb, std::string_view name, std::string* reason) {
      sent.push_back(std::string(name));
      EXPECT_EQ(data, json::object());
      if (!socketOpen) {
        if (reason) *reason = "网络未连接无法请求";
        return false;
      }
      pending = std::move(cb);
      return true;
    };
    s.configs = [](std::string_view) -> const json* { return nullptr; };
    s.userId = [] { return std::int64_t{7}; };
    return s;
  }
  void reply(int code, const json& model) {
    ASSERT_TRUE(pending);
    RequestBase request(json::object(), pending, "FetchPublicMsgList");
    auto cb = std::move(pending);
    pending = nullptr;
    request.handleResponse(json{{"E", code == 200 ? 0 : code}, {"F", "FetchPublicMsgList"}, {"D", model}});
  }

  std::vector<std::string> sent;
  RequestBase::Callback pending;
  bool socketOpen = true;
};

TEST_F(MarqueeTest, FiveSystemAndTwoCashoutTextsMakeThreeBatches) {
  MarqueeManager m(fakeServices());
  m.addSysInfo(json{"s1", "s2", "s3", "s4", "s5"});
  m.addInfo(json{"甲|3|1.00", "乙|5|2.50"});
  const std::string c1 = *cashoutNotice("甲|3|1.00");
  const std::string c2 = *cashoutNotice("乙|5|2.50");
  EXPECT_EQ(m.getMessage(), "s1" + kGap + "s2" + kGap + "s3");
  EXPECT_EQ(m.getMessage(), "s4" + kGap + "s5" + kGap + c1);
  EXPECT_EQ(m.getMessage(), c2);
  EXPECT_EQ(m.getMessage(), std::nullopt);
}

TEST_F(MarqueeTest, CashoutNoticesFromTheirFields) {
  struct Case {
    const char* source;
    std::optional<std::string> notice;
  };
  const Case cases[] = {
      {"小兵|3|1.00", "恭喜<div1 fontcolor=#00ff00>小兵</div1>升级到3级，兑换了<div1 fontcolor=#ff245d>1.00元</div1>红包"},
      {"小兵|3|1.00|more", "恭喜<div1 fontcolor=#00ff00>小兵</div1>升级到3级，兑换了<div1 fontcolor=#ff245d>1.00元</div1>红包"},
      {"小兵|3", std::nullopt},
      {"", std::nullopt},
      // A relayed name cannot open a run or a picture of its own.
      {"<img src=../../x.png/>|1|2",
       "恭喜<div1 fontcolor=#00ff00>\xEF\xBC\x9Cimg src=../../x.png/\xEF\xBC\x9E</div1>升级到1级，兑换了<div1 "
       "fontcolor=#ff245d>2元</div1>红包"},
      {"</div1><div1>x|1|2",
       "恭喜<div1 fontcolor=#00ff00>\xEF\xBC\x9C/div1\xEF\xBC\x9E\xEF\xBC\x9C" "div1\xEF\xBC\x9Ex</div1>"
       "升级到1级，兑换了<div1 fontcolor=#ff245d>2元</div1>红包"},
  };
  for (const Case& c : cases) EXPECT_EQ(cashoutNotice(c.source), c.notice) << c.source;

  // A long name is cut at whole characters.
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "长";
  const auto notice = cashoutNotice(longName + "|1|2");
  ASSERT_TRUE(notice);
  std::string capped;
  for (std::size_t i = 0; i < MarqueeManager::kNameCap; ++i) capped += "长";
  EXPECT_NE(notice->find(">" + capped + "</div1>"), std::string::npos);

  // The escaped notice parses as exactly the two runs of the template.
  uikit::RichLabel label;
  label.setDefaultLabelType(uikit::RichLabel::DEFAULT_TYPE_DIV1);
  label.setString(*cashoutNotice("<img src=x.png/>|1|2"));
  bool anyPicture = false;
  label.walkElements([&](engine::Node* element, int) {
    if (std::string(element->getClassName()).find("Sprite") != std::string::npos) anyPicture = true;
    return true;
  });
  EXPECT_FALSE(anyPicture);
}

TEST_F(MarqueeTest, ARefusedSendOrAClosedSocketLetsTheNextFetchGo) {
  MarqueeManager m(fakeServices());
  socketOpen = false;
  std::string reason;
  EXPECT_FALSE(m.requestMarqueeInfo(7, &reason));
  EXPECT_EQ(reason, "网络未连接无法请求");
  EXPECT_FALSE(m.isRequesting());
  socketOpen = true;
  EXPECT_TRUE(m.requestMarqueeInfo(7));
  // A second request before the reply sends nothing.
  EXPECT_FALSE(m.requestMarqueeInfo(7));
  EXPECT_EQ(sent.size(), 2u);
  // The socket closes: the reply will never come.
  m.init();
  sendMsg(EVENT_SOCKET_CLOSE, json::object());
  EXPECT_FALSE(m.isRequesting());
  EXPECT_TRUE(m.requestMarqueeInfo(7));
  EXPECT_EQ(sent.size(), 3u);
}

TEST_F(MarqueeTest, RepliesFillTheQueuesAndAreBroadcastWithTheirCode) {
  MarqueeManager m(fakeServices());
  std::vector<json> heard;
  MsgTarget listener;
  regMsg(listener, [&](const MsgEvent& e) { heard.push_back(e.msg()); }, "responseMarqueeInfo");

  ASSERT_TRUE(m.requestMarqueeInfo(7));
  reply(200, {{"sys", "公告"}, {"cashout", json{"甲|3|1.00", "乙|5"}}});
  EXPECT_EQ(m.getSysContentArr().size(), 1u);
  EXPECT_EQ(m.getContentArr().size(), 1u);
  ASSERT_TRUE(m.requestMarqueeInfo(7));
  reply(500, {{"sys", "不该加入"}});
  EXPECT_EQ(m.getSysContentArr().size(), 1u);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0]["code"], 200);
  EXPECT_EQ(heard[1]["code"], 500);
  unregAllMsg(listener);
}

TEST_F(MarqueeTest, ClientTextsHoldTheTickBackAndExpireOnePerMinute) {
  MarqueeManager m(fakeServices());
  m.init();
  m.addClientInfo(json{"a", "b"});
  EXPECT_EQ(m.getMessage(), std::nullopt);  // never shown
  step(MarqueeManager::kFetchInterval - 1);  // four expiries: two texts gone, timer stopped
  EXPECT_TRUE(m.getClientContentArr().empty());
  EXPECT_TRUE(sent.empty());
  step(2);  // the tick finds nothing queued
  EXPECT_EQ(sent.size(), 1u);
  m.clear();
}

TEST_F(MarqueeTest, TheStripScrollsUntilTheTextHasLeftThenChecksAgain) {
  ex::setRandomSource([](std::int64_t lo, std::int64_t) { return lo; });
  std::vector<std::string> batches = {"跑马灯"};
  auto box = std::make_shared<uikit::MarqueeBox>(uikit::MarqueeBoxOptions{2.0f, engine::Size{400, 32}});
  box->setMessageSource([&]() -> std::optional<std::string> {
    if (batches.empty()) return std::nullopt;
    std::string b = batches.front();
    batches.erase(batches.begin());
    return b;
  });
  scene->addChild(box);
  step(0.1);
  EXPECT_FALSE(box->isShowing());
  box->showMessage();
  ASSERT_TRUE(box->isScrolling());
  EXPECT_TRUE(box->isShowing());
  EXPECT_FLOAT_EQ(box->getContent()->getPosition().x, 400);
  const float width = 400 - box->getNextPosX();
  ASSERT_GT(width, 0);
  // A second call while scrolling changes nothing.
  box->showMessage();
  EXPECT_EQ(box->getContent()->getChildrenCount(), 1u);

  float last = 400;
  int frames = 0;
  while (box->isScrolling() && frames < 10000) {
    last = box->getContent()->getPosition().x;
    engine::Director::getInstance().runFrames(1);
    ++frames;
  }
  ASSERT_FALSE(box->isScrolling());
  // It stopped on the first frame at which the text's right end was 10 px past the left edge.
  EXPECT_LE(last, -width - 10);
  EXPECT_GT(last, -width - 10 - 2 * 2);
  EXPECT_FALSE(box->isShowing());
  EXPECT_FLOAT_EQ(box->getContent()->getPosition().x, 400);
  EXPECT_EQ(box->getContent()->getChildrenCount(), 0u);
  EXPECT_TRUE(box->isChecking());
  // Nothing left: it stays hidden and checks again 5 s later.
  step(5.05);
  EXPECT_FALSE(box->isShowing());
  EXPECT_TRUE(box->isChecking());
  ex::setRandomSource({});
}

}  // namespace
}  // namespace app::testing
